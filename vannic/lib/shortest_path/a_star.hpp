#pragma once
// A* shortest path from a start to a target over nonnegative exact weights, guided by a
// caller-supplied estimate per vertex. The estimates are checked first (finite, nonnegative,
// zero at the target, consistent on every edge), so every settled vertex holds its exact
// shortest distance. The search is Dijkstra's with the frontier keyed by g + h.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shortest_path/dijkstra.hpp"

namespace Vannic::A_star {

// One element of the request's "heuristics", as read: the estimate may still be non-finite.
struct Heuristic {
  std::string vertex_id;
  Exact::Parsed estimate;
};

struct Parameters {
  std::string start_id;
  std::string target_id;
  Dijkstra::Values estimates;  // the estimate of vertex position v is value v
};

// Distances and events are Dijkstra's; g is the distance, h and f come from the estimates.
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Parameters>, Dijkstra::Result, Dijkstra::Event_t>;

// Reads the request's "heuristics" array (Invalid_argument on a malformed element).
std::vector<Heuristic> heuristics_of_json(const Json::Value* heuristics);

Run run(const Graph::t& graph, const std::string& start_id, const std::string& target_id, const std::vector<Heuristic>& heuristics);
// The same run with its trace written as it is made; input and result are made in `allocator`.
Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& start_id, const std::string& target_id,
                               const std::vector<Heuristic>& heuristics, Json::Allocator& allocator,
                               std::uint64_t limit = Algorithm_run::max_trace_bytes);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::A_star
