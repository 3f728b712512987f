#pragma once
// What Kruskal's and Prim's minimum spanning forests share: the total edge order, the result
// built from the selected edges, the events and the run document.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "exact.hpp"
#include "huge_pages.hpp"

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

// The result from the selected edges: checks that they form a forest, sums their weights and
// groups the vertices into components.
Result result(const Graph::t& graph, Kind kind, std::optional<std::string> start_id, std::vector<int> selected);

// The run with its whole trace. `compute` (a function of an event sink, returning the
// selected edges) is the algorithm. Given the longest trace the run can make, the trace has
// room for it from the start, so that it is not moved as it grows (pages not written are not
// touched).
template <class Compute>
Run run(const Graph::t& graph, Kind kind, const std::optional<std::string>& start_id, Compute&& compute, std::size_t longest_trace = 0) {
  std::vector<Event_t> trace;
  Huge_pages::reserve(trace, longest_trace);
  std::vector<int> selected = compute([&](Event_t&& event) { trace.push_back(std::move(event)); });
  return Algorithm_run::make(kind == Kind::prim ? "mst.prim" : "mst.kruskal", Algorithm_run::Graph_input<Parameters>{&graph, {start_id}},
                             result(graph, kind, start_id, std::move(selected)), std::move(trace));
}

// The trace is refused past this (it grows as the edges do, so only a graph far past what a
// request carries reaches it).
std::string trace_refusal(Kind kind);

// The run with its trace written as it is made; input and result are made in `allocator`.
// `compute` must make the same events every time (it is run twice).
Algorithm_run::Streamed stream(const Graph::t& graph, Kind kind, const std::optional<std::string>& start_id,
                               std::function<std::vector<int>(const Algorithm_run::Emit<Event_t>&)> compute, Json::Allocator& allocator,
                               std::uint64_t limit = Algorithm_run::max_trace_bytes);

Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Mst
