#pragma once

#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// An exact rational carried as two decimal integer texts, never parsed here.
struct ChainExactMass {
  std::string numerator;
  std::string denominator;

  EngineJSON jsonValue() const;
  // Throws EngineJSON::DecodingError naming the member's path below path.
  static ChainExactMass fromJSON(const EngineJSON& value, const std::string& path = "");

  friend bool operator==(const ChainExactMass&, const ChainExactMass&) = default;
};

} // namespace zelvora
