#pragma once

#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Tools/ChainExactMass.hpp"

namespace zelvora {

// The starting distribution while it is being edited: one entry per state, the exact total and
// whether the masses may be applied.
struct ChainStartingDraft {
  struct Entry {
    std::string stateId;
    std::string stateName;
    // The mass text as typed.
    std::string latex;
    // No mass of its own, or the text is exactly "0": a mass input for it starts empty.
    bool implicitZero = false;
    // The mass belongs to a state that is not in the graph.
    bool missing = false;
    // The text evaluated to an exact value from 0 to 1.
    bool valid = false;
    std::string numerator;
    std::string denominator;
    std::string fractionLatex;
    // The mass as the nearest double, for drawing its bar.
    double visualMass = 0;

    const std::string& id() const { return stateId; }

    EngineJSON jsonValue() const;
    // Throws EngineJSON::DecodingError naming the member's path below path.
    static Entry fromJSON(const EngineJSON& value, const std::string& path = "");

    friend bool operator==(const Entry&, const Entry&) = default;
  };

  std::vector<Entry> entries;
  ChainExactMass total;
  std::string totalLatex;
  bool committable = false;
  // The total is exactly one.
  bool normalized = false;
  // Committable and normalised.
  bool consumerReady = false;

  // Throws EngineJSON::EncodingError for a mass that is not finite.
  EngineJSON jsonValue() const;
  // Throws EngineJSON::DecodingError.
  static ChainStartingDraft fromJSON(const EngineJSON& value);

  friend bool operator==(const ChainStartingDraft&, const ChainStartingDraft&) = default;
};

} // namespace zelvora
