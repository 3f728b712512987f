/*
 * Turns a tool route into its text id and compares optional routes through that text, so the node
 * order and the batch flag count for a repair and for no other kind.
 */
#include "ChainWorkspace/NativeChainToolRoute.hpp"

std::string NativeChainToolRoute::id() const {
  switch (kind) {
  case Kind::zeroEdges: return "zero-edges";
  case Kind::matrix: return "matrix";
  case Kind::startingDistribution: return "starting-distribution";
  case Kind::analysis: return "analysis";
  case Kind::settings: return "settings";
  case Kind::colors: return "colors";
  case Kind::interactions: return "interactions";
  case Kind::export_: return "export";
  case Kind::repair: break;
  }
  // A batch repair of "a" and "b" gives "repair:true:a,b"; without nodes the id ends after the
  // second colon, as in "repair:false:".
  std::string id = "repair:";
  id += isBatch ? "true" : "false";
  id += ':';
  for (std::size_t index = 0; index < nodeIDs.size(); ++index) {
    if (index > 0) id += ',';
    id += nodeIDs[index];
  }
  return id;
}

bool sameRoute(const std::optional<NativeChainToolRoute>& lhs, const std::optional<NativeChainToolRoute>& rhs) {
  if (!lhs || !rhs) return !lhs && !rhs;
  return lhs->id() == rhs->id();
}

bool routeHasID(const std::optional<NativeChainToolRoute>& route, std::string_view id) { return route && route->id() == id; }
