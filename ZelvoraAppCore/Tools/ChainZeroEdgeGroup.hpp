#pragma once

#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// One group of zero-probability edges offered for removal, with the label naming its states.
struct ChainZeroEdgeGroup {
  std::vector<std::string> edgeIDs;
  std::string label;

  // The edge ids joined by U+0000; the label takes no part.
  std::string id() const;

  EngineJSON jsonValue() const;
  // Throws EngineJSON::DecodingError.
  static ChainZeroEdgeGroup fromJSON(const EngineJSON& value);

  friend bool operator==(const ChainZeroEdgeGroup&, const ChainZeroEdgeGroup&) = default;
};

} // namespace zelvora
