#pragma once

#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The name of the chain family the chain engine recognised, such as "Cycle" or a lazy walk with
// its holding probability. A fractional holding probability also comes as LaTeX with the rest of
// the text as suffix, so the screen can typeset it.
struct NativeSimulationFamilyLabel {
  std::string text;  // empty when no family applies
  std::optional<std::string> probabilityLatex;
  std::optional<std::string> suffix;

  // The label of a structural profile (the canonical result of "analysis.buildStructuralProfile").
  // Throws the codec's decoding error and the rational reader's errors.
  static NativeSimulationFamilyLabel fromProfile(const EngineJSON& profile);

  // Reads {"text", "probabilityLatex", "suffix"}; throws EngineJSON::DecodingError.
  static NativeSimulationFamilyLabel decode(const EngineJSON& value);

  friend bool operator==(const NativeSimulationFamilyLabel&, const NativeSimulationFamilyLabel&) = default;
};

} // namespace zelvora
