#pragma once
// The worker's first planarity decision: one step of a fresh run, which always decides.

#include <optional>

#include "graph.hpp"
#include "planarity/planarity.hpp"

namespace Vannic::Worker_api {

struct planarity_decision {
  std::optional<Planarity::embedding> embedding;         // the graph is planar
  std::optional<Kuratowski::obstruction> obstruction;  // the graph is not
};

planarity_decision check_planarity(const Graph::t& graph);

// The embedding of a planar graph; a non-planar one is refused with "Untangle requires a planar
// graph" (Invalid_argument).
Planarity::embedding require_planar_embedding(const Graph::t& graph);

}  // namespace Vannic::Worker_api
