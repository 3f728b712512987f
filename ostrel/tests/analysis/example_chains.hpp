/*
 * Builds small chains whose exact answers can be worked out by hand, and the hypercube hints that
 * two of them can carry. Some spell out their rows, while others build neighbour lists and let
 * fixtures::walk_rows turn them into holding and moving probabilities. Both routes end in
 * fixtures::chain, which drops zero entries and throws std::logic_error for an invalid chain. A
 * hint repeats the state numbers, ids and holding probability of the chain it is named after, so
 * the two have to change together.
 */
#pragma once
// The named example chains of the quantity analyses (the application's catalogue chains among
// them), as validated chains with letter ids in state order.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/structural_context.hpp"
#include "chain_families.hpp"
#include "fixtures.hpp"

namespace examples {

using fixtures::chain;
using fixtures::ids;
using fixtures::rows;

// Stationary law (1/3, 2/3) and second eigenvalue 1/4, so the distance to that law shrinks
// fourfold at each step.
inline Validated_chain::t c2() { return chain(ids({"a", "b"}), rows({{"1/2", "1/2"}, {"1/4", "3/4"}})); }
inline Validated_chain::t fl() { return chain(ids({"a", "b"}), rows({{"0", "1"}, {"1", "0"}})); }
// Both l and r are absorbing, which gives two closed classes and no unique stationary law.
inline Validated_chain::t gr() {
  return chain(ids({"l", "m", "r"}), rows({{"1", "0", "0"}, {"1/2", "0", "1/2"}, {"0", "0", "1"}}));
}
inline Validated_chain::t bd3() {
  return chain(ids({"a", "b", "c"}), rows({{"1/2", "1/2", "0"}, {"1/4", "1/2", "1/4"}, {"0", "1/2", "1/2"}}));
}
inline Validated_chain::t k3() {
  return chain(ids({"a", "b", "c"}), rows({{"0", "1/2", "1/2"}, {"1/2", "0", "1/2"}, {"1/2", "1/2", "0"}}));
}
// Returns to s take 2 steps through a, or 4 through a, b and c, so the period is 2.
inline Validated_chain::t rt() {
  return chain(ids({"s", "a", "b", "c"}),
               rows({{"0", "1", "0", "0"}, {"1/2", "0", "1/2", "0"}, {"0", "0", "0", "1"}, {"1", "0", "0", "0"}}));
}
// Only C is closed; s, A and B are transient and hold no stationary mass.
inline Validated_chain::t ht() {
  return chain(ids({"s", "A", "B", "C"}),
               rows({{"0", "1", "0", "0"}, {"1/2", "0", "1/2", "0"}, {"0", "1/2", "0", "1/2"}, {"0", "0", "0", "1"}}));
}
// The walk on the edges a–c, b–c, b–d and c–d: degrees 1, 2, 3, 2 give the stationary weights 1/8,
// 1/4, 3/8, 1/4.
inline Validated_chain::t kc() {
  return chain(ids({"a", "b", "c", "d"}), rows({{"0", "0", "1", "0"},
                                                {"0", "0", "1/2", "1/2"},
                                                {"1/3", "1/3", "0", "1/3"},
                                                {"0", "1/2", "1/2", "0"}}));
}
inline Validated_chain::t one_state() { return chain(ids({"a"}), rows({{"1"}})); }
inline Validated_chain::t e4() {
  return chain(ids({"a", "b", "c", "d"}), rows({{"7/8", "1/8", "0", "0"},
                                                {"1/8", "3/8", "1/2", "0"},
                                                {"0", "1/2", "3/8", "1/8"},
                                                {"0", "0", "1/8", "7/8"}}));
}

// a → b → … → a.
inline Validated_chain::t deterministic_cycle(int n) {
  std::vector<std::string> names;
  // The ids are letters up to n = 26; beyond that the characters run past z.
  for (int i = 0; i < n; ++i) names.push_back(std::string(1, static_cast<char>('a' + i)));
  return chain(names, families::cycle_rows(n));
}

// The lazy walk on the square a–b–c–d–a, and its hypercube labels.
inline Validated_chain::t q2() {
  return chain(ids({"a", "b", "c", "d"}), rows({{"1/2", "1/4", "0", "1/4"},
                                                {"1/4", "1/2", "1/4", "0"},
                                                {"0", "1/4", "1/2", "1/4"},
                                                {"1/4", "0", "1/4", "1/2"}}));
}
inline Structural_context::options q2_hint() {
  Archetypes::Hypercube cube;
  cube.dimension = 2;
  // In this order b (state 1) flips the first label character and d (state 3) the second.
  cube.origin_neighbors = {1, 3};
  cube.labels = {{"a", "00"}, {"b", "10"}, {"c", "11"}, {"d", "01"}};
  cube.edge_count = 4;
  Structural_context::options o;
  o.hypercube_hint = std::make_pair(cube, fixtures::q("1/2"));
  return o;
}

// The lazy 3-cube walk whose ids are its labels 000 … 111 (character k is coordinate k).
inline Validated_chain::t q3() {
  const auto adjacency = fixtures::hypercube_graph(3);
  std::vector<std::string> names;
  for (int v = 0; v < 8; ++v) {
    std::string label;
    // The lowest bit comes first, so state 1 is 100 and state 6 is 011.
    for (int k = 0; k < 3; ++k) label.push_back(((v >> k) & 1) ? '1' : '0');
    names.push_back(label);
  }
  return chain(names, fixtures::walk_rows(adjacency, "1/3"));
}
inline Structural_context::options q3_hint() {
  Archetypes::Hypercube cube;
  cube.dimension = 3;
  cube.origin_neighbors = {1, 2, 4};
  for (int v = 0; v < 8; ++v) {
    std::string label;
    for (int k = 0; k < 3; ++k) label.push_back(((v >> k) & 1) ? '1' : '0');
    cube.labels.emplace_back(label, label);
  }
  cube.edge_count = 12;
  Structural_context::options o;
  o.hypercube_hint = std::make_pair(cube, fixtures::q("1/3"));
  return o;
}

// Needs n of at least 3: with two states both neighbours coincide, walk_rows would write the same
// 1/4 twice, and the row would sum to 3/4.
inline Validated_chain::t lazy_cycle(int n) {
  std::vector<std::vector<int>> adjacency(n);
  for (int i = 0; i < n; ++i) {
    adjacency[i] = {(i + n - 1) % n, (i + 1) % n};
    std::sort(adjacency[i].begin(), adjacency[i].end());
  }
  return chain(fixtures::walk_rows(adjacency, "1/2"));
}
// State 0 is the centre and moves to each leaf with 1/(2·leaves), 1/14 for seven; a leaf returns
// with 1/2. At least one leaf is needed, as walk_rows divides by the number of neighbours.
inline Validated_chain::t lazy_star(int leaves) {
  std::vector<std::vector<int>> adjacency(leaves + 1);
  for (int leaf = 1; leaf <= leaves; ++leaf) {
    adjacency[0].push_back(leaf);
    adjacency[leaf].push_back(0);
  }
  return chain(fixtures::walk_rows(adjacency, "1/2"));
}
inline Validated_chain::t lazy_path(int n) {
  std::vector<std::vector<int>> adjacency(n);
  for (int i = 0; i + 1 < n; ++i) {
    adjacency[i].push_back(i + 1);
    adjacency[i + 1].push_back(i);
  }
  for (auto& a : adjacency) std::sort(a.begin(), a.end());
  return chain(fixtures::walk_rows(adjacency, "1/2"));
}

// The catalogue's conductance chain: the uniform walk on the complete graphs on a–e and f–i
// joined by the bridge a–f.
inline Validated_chain::t cd() {
  const int n = 9;
  std::vector<std::vector<int>> adjacency(n);
  auto join = [&](int x, int y) {
    adjacency[x].push_back(y);
    adjacency[y].push_back(x);
  };
  for (int x = 0; x < 5; ++x)
    for (int y = x + 1; y < 5; ++y) join(x, y);
  for (int x = 5; x < 9; ++x)
    for (int y = x + 1; y < 9; ++y) join(x, y);
  join(0, 5);
  // The bridge is joined last, so the list of f reads g, h, i, a until it is sorted.
  for (auto& a : adjacency) std::sort(a.begin(), a.end());
  return chain(ids({"a", "b", "c", "d", "e", "f", "g", "h", "i"}), fixtures::walk_rows(adjacency, "0"));
}

}  // namespace examples
