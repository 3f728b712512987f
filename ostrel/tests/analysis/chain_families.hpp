#pragma once
// Chains of the recognised families for the planner, structure and spectral tests, with the
// hypercube hint a structural profile would carry.

#include <string>
#include <utility>
#include <vector>

#include "analysis/archetypes.hpp"
#include "analysis/structural_context.hpp"
#include "fixtures.hpp"

namespace families {

using fixtures::Rows;

// The deterministic walk around n states, state i moving to i + 1.
inline Rows cycle_rows(int n) {
  Rows p(n, std::vector<Exact_rational::t>(n));
  for (int i = 0; i < n; ++i) p[i][(i + 1) % n] = fixtures::q("1");
  return p;
}

// The walk on a path of n states holding with 1/2 at both ends, moving with 1/2 either way.
inline Rows path_rows(int n) {
  Rows p(n, std::vector<Exact_rational::t>(n));
  for (int i = 0; i < n; ++i) {
    if (i > 0) p[i][i - 1] = fixtures::q("1/2");
    if (i + 1 < n) p[i][i + 1] = fixtures::q("1/2");
    if (i == 0 || i + 1 == n) p[i][i] = fixtures::q(n == 1 ? "1" : "1/2");
  }
  return p;
}

// Labels of the d-cube whose state i (id numbered_ids) is vertex i, character k being bit k.
inline Archetypes::Hypercube cube_record(int d) {
  Archetypes::Hypercube h;
  h.dimension = d;
  const auto names = fixtures::numbered_ids(1 << d);
  for (int v = 0; v < (1 << d); ++v) {
    std::string label;
    for (int k = 0; k < d; ++k) label.push_back(((v >> k) & 1) ? '1' : '0');
    h.labels.emplace_back(names[v], label);
  }
  for (int k = 0; k < d; ++k) h.origin_neighbors.push_back(1 << k);
  h.edge_count = d * (1 << d) / 2;
  return h;
}

inline Validated_chain::t cube_chain(int d, const std::string& h) {
  return fixtures::chain(fixtures::walk_rows(fixtures::hypercube_graph(d), h));
}

inline Structural_context::options cube_hint(int d, const std::string& h) {
  Structural_context::options o;
  o.hypercube_hint = std::make_pair(cube_record(d), fixtures::q(h));
  return o;
}

// A context of the hypercube walk carrying the hint that proves it.
inline Structural_context::t cube_context(int d, const std::string& h) {
  return Structural_context::create(cube_chain(d, h), cube_hint(d, h));
}

}  // namespace families
