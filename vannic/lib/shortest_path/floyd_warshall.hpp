#pragma once
// Floyd-Warshall all-pairs shortest paths over exact weights of any sign, with the paths
// themselves and negative-cycle detection. The trace records every table initialisation,
// every relaxation considered (improving or not), the passes over intermediate vertices and
// every check of the diagonal.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "exact.hpp"
#include "path.hpp"

namespace Vannic::Floyd_warshall {

// Largest graph accepted: the trace holds n³ relaxation events.
inline constexpr int max_vertices = 64;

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

Run run(const Graph::t& graph);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Floyd_warshall
