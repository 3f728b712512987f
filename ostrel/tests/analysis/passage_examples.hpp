#pragma once
// The named chains of the passage examples beyond the shared ones in example_chains.hpp, and the
// hypercube hints a structural profile would give Q2 and Q3.

#include <string>
#include <utility>
#include <vector>

#include "analysis/structural_context.hpp"
#include "example_chains.hpp"
#include "fixtures.hpp"

namespace passage_examples {

using examples::bd3;
using examples::c2;
using examples::fl;
using examples::gr;
using examples::ht;
using examples::q2;
using examples::rt;
using fixtures::chain;
using fixtures::ids;
using fixtures::rows;

inline Validated_chain::t g4() {
  return chain(ids({"g0", "g1", "g2", "g3"}),
               rows({{"1", "0", "0", "0"}, {"1/3", "0", "2/3", "0"}, {"0", "1/3", "0", "2/3"}, {"0", "0", "0", "1"}}));
}
inline Validated_chain::t dc4() { return examples::deterministic_cycle(4); }
inline Validated_chain::t es() {
  return chain(ids({"A", "B", "C", "T"}),
               rows({{"0", "1", "0", "0"}, {"0", "0", "1", "0"}, {"1/2", "0", "0", "1/2"}, {"0", "0", "0", "1"}}));
}

// Q3 with the ids 000 … 111 in counting order (the last character is the lowest bit).
inline std::vector<std::string> q3_ids() { return ids({"000", "001", "010", "011", "100", "101", "110", "111"}); }

inline Validated_chain::t q3() {
  const auto names = q3_ids();
  fixtures::Rows p(8, std::vector<Exact_rational::t>(8));
  for (int u = 0; u < 8; ++u) {
    for (int v = 0; v < 8; ++v) {
      const int differing = __builtin_popcount(static_cast<unsigned>(u ^ v));
      if (differing == 0) p[u][v] = fixtures::q("1/3");
      if (differing == 1) p[u][v] = fixtures::q("2/9");
    }
  }
  return chain(names, p);
}

// A hypercube hint with the given (id, label) pairs in id order.
inline Structural_context::options cube_hint(int d, std::vector<std::pair<std::string, std::string>> labels,
                                             const std::string& h) {
  Archetypes::Hypercube cube;
  cube.dimension = d;
  cube.labels = std::move(labels);
  cube.edge_count = d * (1 << d) / 2;
  Structural_context::options o;
  o.hypercube_hint = std::make_pair(cube, fixtures::q(h));
  return o;
}

inline Structural_context::t q2_hinted() {
  return Structural_context::create(q2(), cube_hint(2, {{"a", "00"}, {"b", "10"}, {"c", "11"}, {"d", "01"}}, "1/2"));
}

inline Structural_context::t q3_hinted() {
  std::vector<std::pair<std::string, std::string>> labels;
  for (const auto& id : q3_ids()) labels.emplace_back(id, id);
  return Structural_context::create(q3(), cube_hint(3, labels, "1/3"));
}

}  // namespace passage_examples
