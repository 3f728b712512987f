#pragma once
// What Kruskal's and Prim's minimum spanning forests share: the total edge order, the result
// built from the selected edges, the events and the run document.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "exact.hpp"

namespace Vannic::Mst {

enum class Kind { prim, kruskal };

struct Parameters {
  std::optional<std::string> start_id;  // Prim only
};

struct Component {
  std::vector<int> vertices;  // vertex order
  std::vector<int> edges;     // selection order
};

struct Result {
  Kind kind;
  std::optional<std::string> start_id;
  std::vector<int> selected;  // edge positions, selection order
  Exact::t total_weight;
  std::vector<Component> components;  // by first vertex in vertex order
};

namespace Event {
struct Start_component { int vertex; };
struct Visit_vertex { int vertex; };
struct Candidate_edge { int edge, from, to; };
struct Consider_edge { int edge; };
struct Accept_edge { int edge; };
struct Reject_edge { int edge; const char* reason; };  // "self-loop" or "cycle"
struct Finish_component { int vertex; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Start_component, Event::Visit_vertex, Event::Candidate_edge, Event::Consider_edge,
                             Event::Accept_edge, Event::Reject_edge, Event::Finish_component, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Parameters>, Result, Event_t>;

// Both algorithms refuse a directed graph with this.
void require_undirected(const Graph::t& graph);

// Edge order: by exact weight, then by the pair of endpoint names (smaller name first in each
// pair), then by edge position. Total.
bool compare_edges(const Graph::t& graph, int i, int j);
// Every edge position in that order.
std::vector<int> sorted_edges(const Graph::t& graph);
// Each vertex position's place among the names in order, equal names sharing one: the pair of
// an edge's ends ordered by these is ordered as the pair of their names.
std::vector<int> name_ranks(const Graph::t& graph);

// The run from the selected edges: checks that they form a forest, sums their weights and
// groups the vertices into components.
Run result(const Graph::t& graph, Kind kind, std::optional<std::string> start_id, std::vector<int> selected,
           std::vector<Event_t> trace);

Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Mst
