#pragma once

#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The rapid-edge menu of the graphs workspace as an undo step carries it.
struct GraphsRapidEdgeHistory {
  bool open = false;
  // The node new edges start from.
  std::optional<std::string> sourceID;
  // The next chosen node replaces the source.
  bool replacingSource = false;
  std::string error;

  // "sourceID" may be missing or null; the rest is required. Throws EngineJSON::DecodingError.
  static GraphsRapidEdgeHistory fromJSON(const EngineJSON& value, const std::string& path = "");
  EngineJSON jsonValue() const;

  friend bool operator==(const GraphsRapidEdgeHistory&, const GraphsRapidEdgeHistory&) = default;
};

} // namespace zelvora
