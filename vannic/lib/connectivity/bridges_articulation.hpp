#pragma once
// Bridges and articulation points of an undirected graph: one depth-first search per
// connected component with discovery numbers and low-links, on an explicit frame stack. Edge
// weights are never read.

#include <optional>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "connectivity/low_link.hpp"
#include "path.hpp"

namespace Vannic::Bridges_articulation {

// A vertex's state at the moment it is taken.
struct Vertex {
  int vertex;
  int index, low_link;
  std::optional<Path::Parent> parent;
};

struct Result {
  std::vector<int> bridges;       // edge positions, input order
  std::vector<int> articulation;  // vertex positions, vertex order
  std::vector<Vertex> vertices;   // vertex order
};

namespace Event {
struct Discover { Vertex vertex; };
struct Enter_dfs { int vertex; };
struct Examine_edge { int edge, from, to; };
struct Skip_parent_edge { int edge, vertex; };
struct Exit_dfs { int vertex; };
struct Check_bridge { int edge, parent, child, parent_index, child_low_link; bool is_bridge; };
struct Check_root { int vertex, child_count; bool is_articulation; };
struct Check_child { int vertex, child, edge, vertex_index, child_low_link; bool is_articulation; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Discover, Event::Enter_dfs, Event::Examine_edge, Event::Skip_parent_edge, Low_link::Update,
                             Event::Exit_dfs, Event::Check_bridge, Event::Check_root, Event::Check_child, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Algorithm_run::No_parameters>, Result, Event_t>;

// Refuses a directed graph.
Run run(const Graph::t& graph);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Bridges_articulation
