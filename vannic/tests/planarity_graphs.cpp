/*
 * Builds graphs whose planarity is known from how they are made. The generators return edge lists
 * over vertices numbered from 0, and make turns such a list into graph JSON that graph_of parses.
 * The random generators draw from the caller's engine, so their output depends on its state and on
 * the order of calls.
 */
#include "planarity_graphs.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "support.hpp"

namespace Vannic::Planarity_graphs {

// Edge k gets the id "e" plus k, which keeps parallel edges distinct. Each end must be a valid
// index into names, as it is not checked.
Graph::t make(const std::vector<std::string>& names, const edge_list& edges, bool directed) {
  std::vector<Support::Node> nodes(names.begin(), names.end());
  std::vector<Support::Edge> edge_inputs;
  for (std::size_t k = 0; k < edges.size(); ++k)
    edge_inputs.push_back({"e" + std::to_string(k), names[edges[k].first], names[edges[k].second], "1"});
  return graph_of(Support::graph(directed ? "directed" : "undirected", std::move(nodes), std::move(edge_inputs)));
}

Graph::t graph_of(std::string_view text) {
  auto parsed = Json::parse(text);
  if (!std::holds_alternative<Json::Document>(parsed)) throw std::logic_error("test graph JSON");
  return Graph::of_json(std::get<Json::Document>(parsed));
}

Graph::t make(int vertex_count, const edge_list& edges, bool directed) {
  std::vector<std::string> names;
  for (int i = 0; i < vertex_count; ++i) {
    std::string digits = std::to_string(i);
    // Padding to four digits, 7 to v0007 and 12 to v0012, makes text order match number order
    // below 10000. The min keeps the unsigned subtraction from wrapping for longer numbers.
    names.push_back("v" + std::string(4 - std::min<std::size_t>(4, digits.size()), '0') + digits);
  }
  return make(names, edges, directed);
}

Planarity::embedding embed(const Graph::t& graph) {
  auto run = Planarity::run(graph);
  if (!run.result.embedding) throw std::logic_error("test graph is not planar");
  return *run.result.embedding;
}

edge_list complete(int n) {
  edge_list out;
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) out.emplace_back(a, b);
  return out;
}

edge_list complete_bipartite(int a, int b) {
  edge_list out;
  for (int x = 0; x < a; ++x)
    for (int y = 0; y < b; ++y) out.emplace_back(x, a + y);
  return out;
}

// Each new vertex goes inside one triangular face and is joined to its corners, which keeps the
// graph planar: n = 5 gives 3 + 2 * 3 = 9 edges. Dropping edges or adding loops and parallel edges
// cannot change that.
edge_list random_planar(std::mt19937_64& random, int n, double keep) {
  edge_list edges;
  if (n >= 2) edges.emplace_back(0, 1);
  if (n >= 3) {
    edges.emplace_back(1, 2);
    edges.emplace_back(0, 2);
  }
  std::vector<std::array<int, 3>> faces{{0, 1, 2}, {0, 2, 1}};
  for (int v = 3; v < n; ++v) {
    std::uniform_int_distribution<std::size_t> pick(0, faces.size() - 1);
    const std::size_t f = pick(random);
    // The corners are copied, since faces[f] is overwritten and the vector may reallocate below.
    const auto [a, b, c] = faces[f];
    edges.emplace_back(v, a);
    edges.emplace_back(b, v);
    edges.emplace_back(v, c);
    faces[f] = {a, b, v};
    faces.push_back({b, c, v});
    faces.push_back({c, a, v});
  }
  std::bernoulli_distribution kept(keep);
  edge_list out;
  for (const auto& e : edges)
    if (kept(random)) out.push_back(e);
  if (n >= 1) {
    std::uniform_int_distribution<int> vertex(0, n - 1);
    std::uniform_int_distribution<int> extras(0, 3);
    for (int i = extras(random); i > 0; --i) {
      const int v = vertex(random);
      out.emplace_back(v, v);
    }
    for (int i = extras(random); i > 0 && !out.empty(); --i) {
      std::uniform_int_distribution<std::size_t> which(0, out.size() - 1);
      const auto e = out[which(random)];
      out.emplace_back(e.second, e.first);
    }
  }
  std::shuffle(out.begin(), out.end(), random);
  return out;
}

// Adds a subdivided K5 or K3,3 beside a planar part, so by Kuratowski's theorem the result is not
// planar, whatever edges are added later. The total number of vertices is returned through
// vertex_count.
edge_list random_nonplanar(std::mt19937_64& random, int& vertex_count) {
  std::uniform_int_distribution<int> size(0, 12);
  const int base = size(random);
  edge_list out = random_planar(random, base, 0.7);
  int next = base;
  const bool k5 = std::bernoulli_distribution(0.5)(random);
  const edge_list core = k5 ? complete(5) : complete_bipartite(3, 3);
  const int core_size = k5 ? 5 : 6;
  std::vector<int> branch;
  for (int i = 0; i < core_size; ++i) branch.push_back(next++);
  std::uniform_int_distribution<int> subdivisions(0, 2);
  for (const auto& [a, b] : core) {
    int from = branch[a];
    // With 2 subdivisions the edge becomes a path of three edges through two new vertices.
    for (int s = subdivisions(random); s > 0; --s) {
      out.emplace_back(from, next);
      from = next++;
    }
    out.emplace_back(from, branch[b]);
  }
  std::uniform_int_distribution<int> vertex(0, next - 1);
  std::uniform_int_distribution<int> extras(0, 6);
  for (int i = extras(random); i > 0; --i) out.emplace_back(vertex(random), vertex(random));
  std::shuffle(out.begin(), out.end(), random);
  vertex_count = next;
  return out;
}

}  // namespace Vannic::Planarity_graphs
