#pragma once
// Maximum matching of an undirected bipartite graph whose sides the caller names, by
// Hopcroft-Karp: phases of a breadth-first layering from the free left vertices, then
// depth-first searches for vertex-disjoint shortest augmenting paths.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"

namespace Vannic::Hopcroft_karp {

struct Parameters {
  std::vector<int> left, right;  // vertex order
};

struct Pair {
  int left, right, edge;
};

struct Result {
  std::vector<Pair> pairs;      // by left vertex, vertex order
  std::vector<int> unmatched;   // vertex order
};

namespace Event {
struct Begin_phase { int phase; };
struct Level { int vertex; std::optional<int> before, after; };
struct Enqueue { int vertex; };
struct Dequeue { int vertex; };
struct Examine_edge { bool augmenting_stage; int edge, from, to; bool eligible; };
struct End_levels { std::optional<int> shortest; };
struct Push { int vertex; };
struct Pop { int vertex; };
// The augmenting path as its vertices and edges in turn: vertex, edge, vertex, ..., vertex. Its
// edges at even places along it enter the matching, those at odd places leave it. One list
// keeps every event of a long trace small.
struct Augment { std::vector<int> path; };
struct End_phase { int phase, augmentations; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Begin_phase, Event::Level, Event::Enqueue, Event::Dequeue, Event::Examine_edge, Event::End_levels,
                             Event::Push, Event::Pop, Event::Augment, Event::End_phase, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Parameters>, Result, Event_t>;

// The trace passes over every edge twice a phase, and there are up to about the square root of
// the vertices' number of phases: a streamed run writes it as the run makes it and refuses it
// once it passes the bound.
std::string trace_refusal();

// Refuses a directed graph, unknown or repeated partition identifiers, a vertex on no side and
// an edge within one side.
Run run(const Graph::t& graph, const std::vector<std::string>& left_ids, const std::vector<std::string>& right_ids);
// The run with its trace written as it is made (the same refusals first); input and result are
// made in `allocator`.
Algorithm_run::Streamed stream(const Graph::t& graph, const std::vector<std::string>& left_ids, const std::vector<std::string>& right_ids,
                               Json::Allocator& allocator, std::uint64_t limit = Algorithm_run::max_trace_bytes);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Hopcroft_karp
