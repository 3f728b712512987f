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

// The events hold their exact values either themselves (std::optional<Exact::t>), in a trace that
// is kept, or as pointers into the run's tables (null when absent), valid while the event is
// handed on: a run makes n³ of them, and copying their numbers would cost more than the run.
namespace Event {
template <class Number>
struct Initialize_of { int from, to; Number distance; };
template <class Number>
struct Consider_of {
  int from, to;
  std::optional<int> via, edge;
  Number left, right, before, candidate, after;
  std::optional<int> first_edge;
  bool improved;
};
struct Begin_intermediate { int vertex; };
struct End_intermediate { int vertex; };
template <class Number>
struct Check_diagonal_of { int vertex; Number distance; bool negative; };  // the distance is always there
struct Negative_cycle_detected { std::vector<int> witness; };
struct Stop {};
using Initialize = Initialize_of<std::optional<Exact::t>>;
using Consider = Consider_of<std::optional<Exact::t>>;
using Check_diagonal = Check_diagonal_of<std::optional<Exact::t>>;
}  // namespace Event

template <class Number>
using Event_of = std::variant<Event::Initialize_of<Number>, Event::Consider_of<Number>, Event::Begin_intermediate,
                              Event::End_intermediate, Event::Check_diagonal_of<Number>, Event::Negative_cycle_detected, Event::Stop>;
using Event_t = Event_of<std::optional<Exact::t>>;
using Event_view = Event_of<const Exact::t*>;
struct No_parameters {};
using Run = Algorithm_run::t<Algorithm_run::Graph_input<No_parameters>, Result, Event_t>;

// The trace holds n² initialisations and n³ relaxation events of about two hundred bytes each: a
// graph whose trace must pass `Algorithm_run::max_trace_bytes` is refused before the work (its
// initialisations alone, or every pass when no negative weight can cut them short), any other
// once its trace reaches the bound.
std::string trace_refusal();
// The least size of the graph's trace, counting each identifier and at least two bytes per
// value: with `every_pass`, when no negative cycle stops the passes; otherwise the n²
// initialisations alone, which every run writes.
std::uint64_t least_trace_bytes(const Graph::t& graph, bool every_pass);

// The run with its whole trace, for callers that keep it.
Run run(const Graph::t& graph);
// The run with its trace written as it is made; input and result are made in `allocator`.
Algorithm_run::Streamed stream(const Graph::t& graph, Json::Allocator& allocator, std::uint64_t limit = Algorithm_run::max_trace_bytes);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Floyd_warshall
