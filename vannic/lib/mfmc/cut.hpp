#pragma once
// A global cut as the two minimum-cut algorithms report it: the side holding the first vertex
// of the vertex order first, both sides in vertex order, the crossing edges in edge order.

#include <vector>

#include "exact.hpp"
#include "graph.hpp"
#include "json.hpp"
#include "path.hpp"

namespace Vannic::Cut {

struct t {
  std::vector<int> first, second;  // vertex positions, vertex order
  std::vector<int> edges;          // edge positions whose ends lie on different sides, edge order
  Exact::t value;
};

// The cut between the vertices marked in `side` and the others.
t of_side(const Graph::t& graph, const std::vector<bool>& side, Exact::t value);
// The same cut when its crossing edges are known already, in edge order.
t of_side(const Graph::t& graph, const std::vector<bool>& side, Exact::t value, std::vector<int> edges);

// {"firstVertexIds", "secondVertexIds", "edgeIds", "value"}, written to a JSON handler.
template <class Handler>
void write(Handler& handler, const Graph::t& graph, const t& cut) {
  Json::Sax::object(handler, "firstVertexIds", [&] { Path::write_vertex_ids(handler, graph, cut.first); }, "secondVertexIds",
                    [&] { Path::write_vertex_ids(handler, graph, cut.second); }, "edgeIds",
                    [&] { Path::write_edge_ids(handler, graph, cut.edges); }, "value", Exact::value(handler, cut.value));
}

// The same object as a value.
Json::Value to_json(const Graph::t& graph, const t& cut, Json::Allocator& allocator);

}  // namespace Vannic::Cut
