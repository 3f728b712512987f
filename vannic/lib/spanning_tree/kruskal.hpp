#pragma once
// Minimum spanning forest by Kruskal's algorithm: every edge in the shared edge order, kept
// when it joins two trees of a disjoint set.

#include "spanning_tree/mst.hpp"

namespace Vannic::Kruskal {

// Refuses a directed graph.
Mst::Run run(const Graph::t& graph);
inline Json::Value to_json(const Mst::Run& run, Json::Allocator& allocator) { return Mst::to_json(run, allocator); }

}  // namespace Vannic::Kruskal
