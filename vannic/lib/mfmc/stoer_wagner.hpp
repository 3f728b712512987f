#pragma once
// Global minimum cut of a connected undirected graph with nonnegative exact weights by
// Stoer-Wagner: phases of maximum-adjacency order over groups of merged vertices, each giving
// the cut around its last group, the lightest kept; the last two groups then merge.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "mfmc/cut.hpp"

namespace Vannic::Stoer_wagner {

struct Group {
  int representative;
  std::vector<int> members;  // vertex order
};

struct Result {
  Cut::t cut;
  int winning_phase;
};

namespace Event {
struct Start_phase { int phase; std::vector<Group> groups; int start_group; };
struct Select_group { int phase, group; Exact::t strength; };
struct Update_strength { int phase, from_group, group; Exact::t before, after; std::vector<int> edges; };
struct Finish_phase { int phase; Cut::t cut; bool improves_best; };
struct Merge { int phase, retained, removed; std::vector<int> members; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Start_phase, Event::Select_group, Event::Update_strength, Event::Finish_phase, Event::Merge, Event::Stop>;

struct Run : Algorithm_run::t<Algorithm_run::Graph_input<Algorithm_run::No_parameters>, Result, Event_t> {
  std::vector<int> ignored_self_loops;  // edge order; listed in every start-phase event
};

// Every one of the n − 1 phases lists every vertex twice (in its groups and in its cut), selects
// each of its groups once and lists every edge between two of them, so the trace grows at least
// with the square of the vertices, and on most graphs with vertices × edges: a graph whose least
// trace passes `Algorithm_run::max_trace_bytes` is refused before the work, any other once its
// trace, counted while the run is made, reaches the bound.
std::string trace_refusal();
// The least size of the graph's trace: each identifier where it must be written, and at least
// one byte for each number.
std::uint64_t least_trace_bytes(const Graph::t& graph);

// Both refuse, in this order, a directed graph, fewer than two vertices, a negative weight and a
// disconnected graph; the stream then a trace beyond `limit`.
// The run with its whole trace, for callers that keep it.
Run run(const Graph::t& graph);
// The run with its trace written as it is made; input and result are made in `allocator`.
Algorithm_run::Streamed stream(const Graph::t& graph, Json::Allocator& allocator, std::uint64_t limit = Algorithm_run::max_trace_bytes);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Stoer_wagner
