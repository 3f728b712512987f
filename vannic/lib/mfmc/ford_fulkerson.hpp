#pragma once
// Maximum flow and minimum cut by Ford-Fulkerson, with augmenting paths found breadth-first or
// depth-first as asked.

#include <string>

#include "mfmc/flow_core.hpp"

namespace Vannic::Ford_fulkerson {

Flow_core::Run run(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Flow_core::Strategy strategy);
// The run with its trace written as it is made (Flow_core::stream).
Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Flow_core::Strategy strategy,
                               Json::Allocator& allocator);
inline Json::Value to_json(const Flow_core::Run& run, Json::Allocator& allocator) { return Flow_core::to_json(run, allocator); }

}  // namespace Vannic::Ford_fulkerson
