#pragma once

#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"
#include "Tools/NativeMathPresentation.hpp"

namespace zelvora {

// A matrix of the chain (the transition matrix or one of its powers) ready to display.
struct ChainMatrixPresentation {
  std::string latex;
  // The line naming the order of the rows and columns.
  std::string stateOrderLatex;
  // In fraction display, some entry is shown as an approximation rather than its exact value.
  bool approximate = false;
  // The structured form for the formula display.
  std::optional<NativeMathPresentation> nativeMath;

  EngineJSON jsonValue() const;
  // Throws EngineJSON::DecodingError.
  static ChainMatrixPresentation fromJSON(const EngineJSON& value);

  friend bool operator==(const ChainMatrixPresentation&, const ChainMatrixPresentation&) = default;
};

} // namespace zelvora
