#pragma once
// Global minimum cut of a connected undirected graph with nonnegative exact weights by
// Stoer-Wagner: phases of maximum-adjacency order over groups of merged vertices, each giving
// the cut around its last group, the lightest kept; the last two groups then merge.

#include <cstddef>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "mfmc/cut.hpp"

namespace Vannic::Stoer_wagner {

// Largest graph accepted: the run keeps vertices × vertices tables and its trace lists every
// edge between two groups once per phase.
inline constexpr int max_vertices = 128;
inline constexpr int max_edges = 10000;
// Each phase prints a strength for about every pair of groups, and a strength is as long as
// `Weight_size::words`: vertices × vertices × those words may not pass this.
inline constexpr std::size_t max_strength_words = 4'000'000;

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

// Refuses a directed graph, fewer than two vertices, a negative weight, a disconnected graph,
// then a graph beyond the size bounds, then weights too long for its size.
Run run(const Graph::t& graph);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Stoer_wagner
