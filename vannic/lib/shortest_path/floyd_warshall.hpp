#pragma once
// Floyd-Warshall all-pairs shortest paths over exact weights of any sign, with the paths
// themselves and negative-cycle detection. The trace records every table initialisation,
// every relaxation considered (improving or not), the passes over intermediate vertices and
// every check of the diagonal.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "exact.hpp"
#include "path.hpp"

namespace Vannic::Floyd_warshall {

struct Pair {
  int from, to;
  std::optional<Exact::t> distance;
  std::optional<Path::t> path;
};

struct Result {
  std::optional<std::vector<int>> witness;  // vertices with a negative diagonal, vertex order
  bool complete;
  std::vector<Pair> pairs;  // from-major, both in input order
};

namespace Event {
struct Initialize { int from, to; std::optional<Exact::t> distance; };
struct Consider {
  int from, to;
  std::optional<int> via, edge;
  std::optional<Exact::t> left, right, before, candidate, after;
  std::optional<int> first_edge;
  bool improved;
};
struct Begin_intermediate { int vertex; };
struct End_intermediate { int vertex; };
struct Check_diagonal { int vertex; Exact::t distance; bool negative; };
struct Negative_cycle_detected { std::vector<int> witness; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Initialize, Event::Consider, Event::Begin_intermediate, Event::End_intermediate,
                             Event::Check_diagonal, Event::Negative_cycle_detected, Event::Stop>;
struct No_parameters {};
using Run = Algorithm_run::t<Algorithm_run::Graph_input<No_parameters>, Result, Event_t>;

// The trace holds n³ relaxation events, each about two hundred bytes: a graph whose trace must
// pass `Algorithm_run::max_trace_bytes` is refused before the work (when no negative weight can
// cut the passes short), any other at the bound.
std::string trace_refusal();
// The trace's size when every pass runs, counting each identifier and at least two bytes per
// value: no trace of the graph is shorter unless a negative cycle stops the passes.
std::uint64_t least_trace_bytes(const Graph::t& graph);

// The run with its whole trace, for callers that keep it.
Run run(const Graph::t& graph);
// The run with its trace written as it is made; input and result are made in `allocator`.
Algorithm_run::Streamed stream(const Graph::t& graph, Json::Allocator& allocator, std::uint64_t limit = Algorithm_run::max_trace_bytes);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Floyd_warshall
