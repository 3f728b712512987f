#pragma once
// Minimum spanning forest by Prim's algorithm: a tree grown from the start vertex over the
// lightest frontier edge, then one more tree from every vertex not yet reached, in vertex
// order.

#include <string>

#include "spanning_tree/mst.hpp"

namespace Vannic::Prim {

// Refuses a directed graph, then a start identifier that names no vertex.
Mst::Run run(const Graph::t& graph, const std::string& start_id);
// The same run with its trace written as it is made.
Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& start_id, Json::Allocator& allocator,
                               std::uint64_t limit = Algorithm_run::max_trace_bytes);
inline Json::Value to_json(const Mst::Run& run, Json::Allocator& allocator) { return Mst::to_json(run, allocator); }

}  // namespace Vannic::Prim
