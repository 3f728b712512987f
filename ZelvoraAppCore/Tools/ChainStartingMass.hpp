#pragma once

#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The starting mass of one state as a chain keeps it: the text the user typed and the decimal
// integer texts of its exact value.
struct ChainStartingMass {
  std::string stateId;
  std::string latex;
  std::string numerator;
  std::string denominator;

  const std::string& id() const { return stateId; }

  // The canonical object {stateId, probability} an engine takes; the typed text is left out.
  EngineJSON engineValue() const;

  EngineJSON jsonValue() const;
  // Throws EngineJSON::DecodingError.
  static ChainStartingMass fromJSON(const EngineJSON& value);

  friend bool operator==(const ChainStartingMass&, const ChainStartingMass&) = default;
};

} // namespace zelvora
