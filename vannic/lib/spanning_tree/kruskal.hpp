#pragma once
// Minimum spanning forest by Kruskal's algorithm: every edge in the shared edge order, kept
// when it joins two trees of a disjoint set.

#include "spanning_tree/mst.hpp"

namespace Vannic::Kruskal {

// Refuses a directed graph.
Mst::Run run(const Graph::t& graph);
// The same run with its trace written as it is made.
Algorithm_run::Streamed stream(const Graph::t& graph, Json::Allocator& allocator, std::uint64_t limit = Algorithm_run::max_trace_bytes);
inline Json::Value to_json(const Mst::Run& run, Json::Allocator& allocator) { return Mst::to_json(run, allocator); }

}  // namespace Vannic::Kruskal
