/*
 * Builds birth-death certificates in two stages: a linear order of the states is recovered from
 * the support, then the order is checked against every transition and the weights are read along
 * it. A caller with its own order enters at the second stage. Stationary weights are computed only
 * when each neighbouring pair moves both ways, and their presence is what later allows the
 * irreducible certificate. A one-state chain has no recovered order, yet the supplied order {0} is
 * accepted.
 */
#include "analysis/birth_death_certificate.hpp"

#include <array>
#include <cstdlib>
#include <span>
#include <utility>

#include "analysis/certificate_checks.hpp"

namespace Structural_certificate {

namespace {

using Q = Exact_rational::t;

}  // namespace

std::optional<std::vector<int>> weak_path_order(const Validated_chain::t& chain) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  if (n < 2) return std::nullopt;
  const auto& p = Validated_chain::matrix(chain);
  const auto& topology = Validated_chain::topology(chain);
  // A path has at most two neighbours a state, the latest first.
  std::vector<std::array<int, 2>> neighbors(n);
  std::vector<int> degree(n, 0);
  int edges = 0;
  bool ok = true;
  auto add_edge = [&](int i, int j) {
    // A third neighbour or an n-th edge already rules out a path. Stopping here also keeps each
    // neighbour list within its two slots.
    if (degree[i] == 2 || degree[j] == 2 || edges == n - 1) {
      ok = false;
      return;
    }
    for (auto [v, w] : {std::pair{i, j}, std::pair{j, i}}) {
      neighbors[v][1] = neighbors[v][0];
      neighbors[v][0] = w;
      ++degree[v];
    }
    ++edges;
  };
  for (int i = 0; i < n && ok; ++i) {
    for (std::size_t target : Topology::out_neighbors(topology, i)) {
      if (!ok) break;
      const int j = static_cast<int>(target);
      if (j == i) continue;
      // Adds each undirected edge once. A two-way link is added from its smaller index; a link
      // only from 3 to 1 is added while row 3 is read, since p[1][3] is zero.
      if (i < j || Exact_rational::is_zero(p[j][i])) add_edge(i, j);
    }
  }
  if (!ok || edges != n - 1) return std::nullopt;
  std::vector<int> ends;
  for (int v = 0; v < n; ++v) {
    if (degree[v] != 1 && degree[v] != 2) return std::nullopt;
    if (degree[v] == 1) ends.push_back(v);
  }
  if (ends.size() != 2) return std::nullopt;

  std::vector<int> order(n);
  std::vector<bool> visited(n, false);
  std::optional<int> current = ends[0];
  int previous = -1;
  // Edge count and degrees alone do not prove a path: the edge 0-1 beside the triangle 2-3-4 has
  // five states, four edges and two ends. The walk exposes it, running out of states after 1.
  for (int k = 0; k < n; ++k) {
    if (!current || visited[*current]) return std::nullopt;
    const int v = *current;
    order[k] = v;
    visited[v] = true;
    current.reset();
    for (int w : std::span(neighbors[v]).first(static_cast<std::size_t>(degree[v]))) {
      if (w != previous) {
        current = w;
        break;
      }
    }
    previous = v;
  }
  if (current) return std::nullopt;
  return order;
}

std::optional<birth_death_certificate> birth_death_for_order(const Validated_chain::t& chain,
                                                             const std::vector<int>& order) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  // Checked first because the code below uses the entries of the order as indices.
  if (!index_permutation(n, order)) return std::nullopt;
  const auto& p = Validated_chain::matrix(chain);
  const auto& topology = Validated_chain::topology(chain);
  std::vector<int> position(n);
  for (int k = 0; k < n; ++k) position[order[k]] = k;
  for (int i = 0; i < n; ++i) {
    for (std::size_t target : Topology::out_neighbors(topology, i)) {
      const int j = static_cast<int>(target);
      if (j != i && std::abs(position[i] - position[j]) != 1) return std::nullopt;
    }
  }
  // Neighbours in the order need a transition in at least one direction. A one-way link passes,
  // but leaves the certificate without stationary weights.
  for (int k = 0; k + 1 < n; ++k) {
    const int a = order[k], b = order[k + 1];
    if (Exact_rational::is_zero(p[a][b]) && Exact_rational::is_zero(p[b][a])) return std::nullopt;
  }
  std::vector<Q> lower(n), holding(n), upper(n);
  for (int k = 0; k < n; ++k) {
    const int s = order[k];
    holding[k] = p[s][s];
    if (k >= 1) lower[k] = p[s][order[k - 1]];
    if (k + 1 < n) upper[k] = p[s][order[k + 1]];
  }
  bool irreducible = true;
  for (int k = 0; k + 1 < n; ++k) {
    if (Exact_rational::sign(upper[k]) <= 0 || Exact_rational::sign(lower[k + 1]) <= 0) {
      irreducible = false;
    }
  }
  std::optional<std::vector<Q>> stationary;
  if (irreducible) {
    std::vector<Q> w(n);
    w[0] = Exact_rational::one();
    // Balances the flow across each link: w[k] * lower[k] = w[k - 1] * upper[k - 1]. With upper
    // 1/2 and lower 1/4 the weights 1, 2 normalize to 1/3, 2/3. The irreducible test keeps the
    // divisor above zero.
    for (int k = 1; k < n; ++k) w[k] = *Exact_rational::div(w[k - 1] * upper[k - 1], lower[k]);
    if (auto normal = normalized(w)) {
      stationary.emplace(n);
      // The weights were built by position; the certificate stores them by state.
      for (int k = 0; k < n; ++k) (*stationary)[order[k]] = (*normal)[k];
    }
  }
  return birth_death_certificate{chain, order, std::move(position), std::move(lower),
                                 std::move(holding), std::move(upper), std::move(stationary)};
}

std::optional<birth_death_certificate> prove_birth_death(const Validated_chain::t& chain) {
  auto order = weak_path_order(chain);
  if (!order) return std::nullopt;
  return birth_death_for_order(chain, *order);
}

std::optional<birth_death_certificate> validate_birth_death_order(const Validated_chain::t& chain,
                                                                  const std::vector<int>& order) {
  return birth_death_for_order(chain, order);
}

std::optional<irreducible_birth_death_certificate> irreducible_birth_death(
    const birth_death_certificate& certificate) {
  if (!certificate.stationary) return std::nullopt;
  return irreducible_birth_death_certificate{certificate.chain, *certificate.stationary};
}

}  // namespace Structural_certificate
