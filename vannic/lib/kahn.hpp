#pragma once
// Topological order of a directed graph by Kahn's in-degree method. Among the waiting vertices
// the one first in the vertex order is always taken next; on a directed cycle the run still
// completes, with the vertices it could emit and those it left blocked.

#include <variant>
#include <vector>

#include "algorithm_run.hpp"

namespace Vannic::Kahn {

struct Indegree {
  int vertex;
  int indegree;
};

struct Result {
  bool cycle_detected;
  std::vector<int> emitted;            // emission order
  std::vector<int> blocked;            // vertex order
  std::vector<Indegree> indegrees;     // at the end, vertex order
};

namespace Event {
struct Initialize_indegrees { std::vector<Indegree> indegrees; };
struct Add_frontier { int vertex; };
struct Remove_frontier { int vertex; };
struct Emit_vertex { int vertex; };
struct Decrement_indegree { int edge, from, to, before, after; };
struct Stop { bool cycle_detected; };
}  // namespace Event

using Event_t = std::variant<Event::Initialize_indegrees, Event::Add_frontier, Event::Remove_frontier, Event::Emit_vertex,
                             Event::Decrement_indegree, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Algorithm_run::No_parameters>, Result, Event_t>;

// Refuses an undirected graph.
Run run(const Graph::t& graph);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Kahn
