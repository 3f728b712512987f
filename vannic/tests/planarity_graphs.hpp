#pragma once
// Small graph builders for the planarity and drawing tests: named graphs, complete and
// complete bipartite graphs, and seeded generators of planar and non-planar graphs.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graph.hpp"
#include "json.hpp"
#include "planarity/planarity.hpp"

namespace Vannic::Planarity_graphs {

using edge_list = std::vector<std::pair<int, int>>;

// A graph whose vertex i has ID and name names[i] and whose edge k has ID "e<k>".
Graph::t make(const std::vector<std::string>& names, const edge_list& edges, bool directed = false);
// The graph of a {"mode", "nodes", "edges"} text.
Graph::t graph_of(std::string_view text);
// Vertices "v0", "v1", ... (names padded so that the vertex order is the index order).
Graph::t make(int vertex_count, const edge_list& edges, bool directed = false);

// The embedding the planarity run finds for a planar graph (std::logic_error for another graph).
Planarity::embedding embed(const Graph::t& graph);

edge_list complete(int n);
edge_list complete_bipartite(int a, int b);  // vertices 0..a-1 and a..a+b-1

// A random planar multigraph: a random stacked triangulation on n vertices thinned to
// `keep` of its edges, with parallel edges and self-loops sprinkled in.
edge_list random_planar(std::mt19937_64& random, int n, double keep);
// A random non-planar graph: a K5 or K3,3 with subdivided edges inside a random planar graph
// and extra random edges. Vertices counted in `vertex_count`.
edge_list random_nonplanar(std::mt19937_64& random, int& vertex_count);

}  // namespace Vannic::Planarity_graphs
