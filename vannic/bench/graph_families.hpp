#pragma once
// Seeded graphs of the benchmarks, built twice alike: as Vannic's graph model and as a Boost
// Graph adjacency list with the same vertices, edges (in the same order) and weights (as
// doubles), so that each operation runs beside its Boost counterpart on the very same graph.

#include <boost/graph/adjacency_list.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graph.hpp"

namespace Vannic::Graph_families {

using Boost_directed = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                             boost::property<boost::edge_weight_t, double>>;
using Boost_undirected =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                          boost::property<boost::edge_weight_t, double, boost::property<boost::edge_index_t, int>>>;

enum class Family {
  random_directed,    // m edges between random ends, m / 4 vertices: average degree 8
  random_undirected,  // the same, undirected
  acyclic,            // random edges from lower to higher positions
  bipartite,          // m / 8 left and m / 8 right vertices, random edges between the sides
  eulerian,           // a random closed walk of m edges over m / 4 vertices
  grid,               // the largest square grid with at most m edges, planar
};

struct Shape {
  int vertices = 0;
  std::vector<std::pair<int, int>> ends;
  std::vector<std::pair<int, int>> weights;  // numerator, denominator
  bool directed = true;
};

// SplitMix64.
struct Rng {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

inline Shape shape(Family family, int m) {
  Rng rng{static_cast<std::uint64_t>(m) * 31 + static_cast<std::uint64_t>(family)};
  Shape s;
  s.directed = family == Family::random_directed || family == Family::acyclic;
  auto edge = [&](int a, int b) {
    s.ends.push_back({a, b});
    s.weights.push_back({1 + rng.below(9), 1 + rng.below(4)});
  };
  switch (family) {
    case Family::random_directed:
    case Family::random_undirected:
      s.vertices = m / 4;
      for (int e = 0; e < m; ++e) edge(rng.below(s.vertices), rng.below(s.vertices));
      break;
    case Family::acyclic:
      s.vertices = m / 4;
      for (int e = 0; e < m; ++e) {
        const int a = rng.below(s.vertices - 1);
        edge(a, a + 1 + rng.below(s.vertices - 1 - a));
      }
      break;
    case Family::bipartite:
      s.vertices = 2 * (m / 8);
      for (int e = 0; e < m; ++e) edge(rng.below(m / 8), m / 8 + rng.below(m / 8));
      break;
    case Family::eulerian: {
      s.vertices = m / 4;
      const int first = rng.below(s.vertices);
      int at = first;
      for (int e = 0; e + 1 < m; ++e) {
        const int next = rng.below(s.vertices);
        edge(at, next);
        at = next;
      }
      edge(at, first);
      break;
    }
    case Family::grid: {
      int side = 1;
      while (2 * (side + 1) * side <= m) ++side;
      s.vertices = side * side;
      for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
          if (c + 1 < side) edge(r * side + c, r * side + c + 1);
          if (r + 1 < side) edge(r * side + c, (r + 1) * side + c);
        }
      break;
    }
  }
  return s;
}

inline std::string vertex_id(int v) { return "v" + std::to_string(v); }

inline Graph::t vannic_graph(const Shape& s) {
  std::vector<Graph::Vertex> vertices;
  vertices.reserve(static_cast<std::size_t>(s.vertices));
  for (int v = 0; v < s.vertices; ++v) vertices.push_back({vertex_id(v), vertex_id(v)});
  std::vector<Graph::Edge_input> edges;
  edges.reserve(s.ends.size());
  for (std::size_t e = 0; e < s.ends.size(); ++e) {
    Exact::t weight(s.weights[e].first, s.weights[e].second);
    weight.canonicalize();
    edges.push_back({"e" + std::to_string(e), vertex_id(s.ends[e].first), vertex_id(s.ends[e].second), std::move(weight)});
  }
  return Graph::create(s.directed ? Graph::Mode::directed : Graph::Mode::undirected, std::move(vertices), std::move(edges));
}

template <class Boost_graph>
Boost_graph boost_graph(const Shape& s) {
  Boost_graph g(static_cast<std::size_t>(s.vertices));
  for (std::size_t e = 0; e < s.ends.size(); ++e) {
    const double weight = static_cast<double>(s.weights[e].first) / s.weights[e].second;
    boost::add_edge(static_cast<std::size_t>(s.ends[e].first), static_cast<std::size_t>(s.ends[e].second), weight, g);
  }
  if constexpr (std::is_same_v<Boost_graph, Boost_undirected>) {
    int index = 0;
    for (auto [it, end] = boost::edges(g); it != end; ++it) boost::put(boost::edge_index, g, *it, index++);
  }
  return g;
}

// The graph of the family and size last asked for, in both forms; asking for another replaces
// it, so that a benchmark of a million edges holds one such graph at a time.
struct Pair {
  Family family;
  int m;
  Shape shape;
  Graph::t vannic;
  Boost_directed boost_directed;
  Boost_undirected boost_undirected;
};

inline const Pair& graphs(Family family, int m) {
  static std::unique_ptr<Pair> current;
  if (!current || current->family != family || current->m != m) {
    current.reset();
    Shape s = shape(family, m);
    Graph::t vannic = vannic_graph(s);
    Boost_directed directed = s.directed ? boost_graph<Boost_directed>(s) : Boost_directed();
    Boost_undirected undirected = s.directed ? Boost_undirected() : boost_graph<Boost_undirected>(s);
    current = std::make_unique<Pair>(Pair{family, m, std::move(s), std::move(vannic), std::move(directed), std::move(undirected)});
  }
  return *current;
}

}  // namespace Vannic::Graph_families
