#pragma once
// Maximum flow and minimum cut by Edmonds-Karp: augmenting paths found breadth-first.

#include <string>

#include "mfmc/flow_core.hpp"

namespace Vannic::Edmonds_karp {

Flow_core::Run run(const Graph::t& graph, const std::string& source_id, const std::string& sink_id);
// The run with its trace written as it is made (Flow_core::stream).
Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Json::Allocator& allocator);
inline Json::Value to_json(const Flow_core::Run& run, Json::Allocator& allocator) { return Flow_core::to_json(run, allocator); }

}  // namespace Vannic::Edmonds_karp
