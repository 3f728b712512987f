#pragma once
// Small builders for the analysis tests: rationals and rows from text, undirected supports from
// edge lists.

#include <gmpxx.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"

namespace fixtures {

inline Exact_rational::t q(const std::string& text) {
  mpq_class v(text);
  v.canonicalize();
  return Exact_rational::t::of_canonical(v);
}

inline std::vector<Exact_rational::t> vec(std::initializer_list<const char*> entries) {
  std::vector<Exact_rational::t> v;
  for (const char* e : entries) v.push_back(q(e));
  return v;
}

using Rows = std::vector<std::vector<Exact_rational::t>>;

inline Rows rows(std::initializer_list<std::initializer_list<const char*>> entries) {
  Rows r;
  for (auto row : entries) r.push_back(vec(row));
  return r;
}

// Increasing neighbour lists of an undirected graph on n vertices.
inline std::vector<std::vector<int>> undirected(int n, std::initializer_list<std::pair<int, int>> edges) {
  std::vector<std::vector<bool>> joined(n, std::vector<bool>(n, false));
  for (auto [a, b] : edges) joined[a][b] = joined[b][a] = true;
  std::vector<std::vector<int>> adjacency(n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (joined[i][j]) adjacency[i].push_back(j);
    }
  }
  return adjacency;
}

// The d-dimensional hypercube with vertex v joined to v xor 2^k.
inline std::vector<std::vector<int>> hypercube_graph(int d) {
  const int n = 1 << d;
  std::vector<std::vector<int>> adjacency(n);
  for (int v = 0; v < n; ++v) {
    for (int k = 0; k < d; ++k) adjacency[v].push_back(v ^ (1 << k));
    std::sort(adjacency[v].begin(), adjacency[v].end());
  }
  return adjacency;
}

// The h x w grid with vertex r*w + c.
inline std::vector<std::vector<int>> grid_graph(int h, int w) {
  std::vector<std::vector<int>> adjacency(h * w);
  for (int v = 0; v < h * w; ++v) {
    for (int u = 0; u < h * w; ++u) {
      int dr = v / w - u / w, dc = v % w - u % w;
      if (dr * dr + dc * dc == 1) adjacency[v].push_back(u);
    }
  }
  return adjacency;
}

inline std::vector<std::string> ids(std::initializer_list<const char*> names) {
  return {names.begin(), names.end()};
}

// "s00000", "s00001", ...: the id order is the state order.
inline std::vector<std::string> numbered_ids(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    std::string digits = std::to_string(i);
    out.push_back("s" + std::string(5 - digits.size(), '0') + digits);
  }
  return out;
}

// One transition of a chain given by its edges: from, to, probability.
struct transition {
  std::size_t from, to;
  Exact_rational::t probability;
};

// A validated chain with the given ids and one edge per transition.
inline Validated_chain::t chain_of_transitions(const std::vector<std::string>& names,
                                               const std::vector<transition>& transitions) {
  std::vector<Raw_graph::node> nodes;
  for (const auto& name : names) nodes.push_back({State_id::of_string_exn(name), {}, false});
  std::vector<Raw_graph::edge> edges;
  for (const auto& [i, j, p] : transitions)
    edges.push_back({{}, nodes[i].id, nodes[j].id, Exact_rational::to_weight_text(p), p});
  auto built = Validated_chain::create(Raw_graph::create(nodes, edges, Raw_graph::mode::directed()));
  if (!built) throw std::logic_error("fixture chain is invalid: " + built.error());
  return built.value();
}

// A validated chain with the given ids and rows (one edge per nonzero entry).
inline Validated_chain::t chain(const std::vector<std::string>& names, const Rows& p) {
  std::vector<transition> transitions;
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = 0; j < p[i].size(); ++j) {
      if (!Exact_rational::is_zero(p[i][j])) transitions.push_back({i, j, p[i][j]});
    }
  }
  return chain_of_transitions(names, transitions);
}

inline Validated_chain::t chain(const Rows& p) { return chain(numbered_ids(static_cast<int>(p.size())), p); }

// The simple random walk with holding h on an undirected graph.
inline Rows walk_rows(const std::vector<std::vector<int>>& adjacency, const std::string& h) {
  const int n = static_cast<int>(adjacency.size());
  Rows p(n, std::vector<Exact_rational::t>(n));
  for (int i = 0; i < n; ++i) {
    p[i][i] = q(h);
    mpq_class move = (1 - q(h).gmp()) / static_cast<long>(adjacency[i].size());
    for (int j : adjacency[i]) p[i][j] = Exact_rational::t::of_canonical(move);
  }
  return p;
}

}  // namespace fixtures
