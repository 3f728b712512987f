#pragma once
// Strongly connected components of a directed graph by Tarjan's algorithm, on an explicit
// frame stack. Components are numbered in completion order, so a component is numbered
// before every component that can reach it.

#include <optional>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "connectivity/low_link.hpp"
#include "path.hpp"

namespace Vannic::Tarjan {

struct Vertex_row {
  int vertex;
  int index, low_link, component_id;
};

struct Component {
  int component_id;
  std::vector<int> vertices;  // vertex order
};

struct Result {
  std::vector<Vertex_row> vertices;  // vertex order
  std::vector<Component> components;  // completion order
};

namespace Event {
struct Discover { int vertex, index, low_link; };
struct Enter_dfs { int vertex; };
struct Push_scc { int vertex; };
struct Examine_edge { int edge, from, to; };
struct Exit_dfs { int vertex; };
struct Check_component_root { int vertex, index, low_link; bool is_root; };
struct Pop_scc { int vertex; };
struct Emit_component { Component component; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Discover, Event::Enter_dfs, Event::Push_scc, Event::Examine_edge, Low_link::Update,
                             Event::Exit_dfs, Event::Check_component_root, Event::Pop_scc, Event::Emit_component, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Algorithm_run::No_parameters>, Result, Event_t>;

// Refuses an undirected graph.
Run run(const Graph::t& graph);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Tarjan
