// Seeded random chains: every proved certificate's claim re-checked from scratch, and the
// recognisers, certificates and solvers checked against one another.

#include <gtest/gtest.h>

#include <random>

#include "analysis/archetypes.hpp"
#include "analysis/certificate_set.hpp"
#include "analysis/hypercube_walk_certificate.hpp"
#include "analysis/reversibility.hpp"
#include "analysis/stationary.hpp"
#include "fixtures.hpp"

namespace certificate_properties_test {
namespace {

using namespace fixtures;

// Rows of n states with a random support: each row keeps a random subset of states (at least
// one) and spreads random integer weights over it.
Rows random_rows(std::mt19937& rng, int n, int density_percent) {
  Rows p(n, std::vector<Exact_rational::t>(n));
  // The values a distribution draws from a seeded generator are left to the library, so another
  // standard library may produce other chains. The checks must hold for any of them.
  std::uniform_int_distribution<int> percent(0, 99), weight(1, 4), state(0, n - 1);
  for (int i = 0; i < n; ++i) {
    std::vector<long> w(n, 0);
    for (int j = 0; j < n; ++j) {
      // At a density of 0 this never holds, and the row is left to the line after the loop.
      if (percent(rng) < density_percent) w[j] = weight(rng);
    }
    // This added weight keeps the total positive, so the division below is defined. At density 0
    // it is the row's only entry and the state moves to one successor with probability 1.
    w[state(rng)] += weight(rng);
    long total = 0;
    for (long x : w) total += x;
    for (int j = 0; j < n; ++j) p[i][j] = Exact_rational::make_exn(w[j], total);
  }
  return p;
}

// Symmetric random graphs with uniform walks (a common holding), sometimes of a special shape.
Rows random_walk(std::mt19937& rng, int n) {
  // Shapes 4 and 5 fall through to the general random graph.
  std::uniform_int_distribution<int> shape(0, 5), percent(0, 99);
  const char* holdings[] = {"0", "1/2", "1/3"};
  std::string h = holdings[percent(rng) % 3];
  switch (shape(rng)) {
    // Here n only selects a dimension from 1 to 3, so the chain may have more or fewer states than
    // n. The grid below likewise has 2 rows and 2 to 4 columns.
    case 0: return walk_rows(hypercube_graph(n % 3 + 1), h);
    case 1: return walk_rows(grid_graph(2, n % 3 + 2), h);
    case 2: {
      std::vector<std::vector<int>> complete(n);
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          if (i != j) complete[i].push_back(j);
        }
      }
      return walk_rows(complete, h);
    }
    case 3: {
      std::vector<std::vector<int>> cycle(n + 2);
      // Adding n + 1 modulo n + 2 steps back by one without a negative remainder. With n at least
      // 2 the cycle has four or more vertices, so the two neighbours differ.
      for (int i = 0; i < n + 2; ++i) cycle[i] = {(i + n + 1) % (n + 2), (i + 1) % (n + 2)};
      for (auto& list : cycle) std::sort(list.begin(), list.end());
      return walk_rows(cycle, h);
    }
    default: break;
  }
  std::vector<std::vector<int>> a(n);
  for (int i = 1; i < n; ++i) {
    std::uniform_int_distribution<int> earlier(0, i - 1);
    int j = earlier(rng);  // a spanning tree keeps the graph connected
    a[i].push_back(j);
    a[j].push_back(i);
  }
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      // The pair may already be joined by the tree; adding it again would list the neighbour
      // twice.
      bool present = std::find(a[i].begin(), a[i].end(), j) != a[i].end();
      if (!present && percent(rng) < 25) {
        a[i].push_back(j);
        a[j].push_back(i);
      }
    }
  }
  for (auto& list : a) std::sort(list.begin(), list.end());
  return walk_rows(a, h);
}

void check_certificates(const Validated_chain::t& c) {
  using namespace Structural_certificate;
  // Each certificate is optional, so the checks below apply only to those the chain has; the
  // agreement with the recognisers is checked for every chain.
  const auto set = certify(c);
  const int n = static_cast<int>(set.state_count);
  const auto& p = Validated_chain::matrix(c);
  // A birth-death certificate may come without a stationary distribution.
  if (set.birth_death && set.birth_death->stationary) {
    EXPECT_TRUE(Stationary::is_stationary(c, *set.birth_death->stationary));
  }
  if (set.reversible_random_walk) {
    EXPECT_TRUE(Stationary::is_stationary(c, set.reversible_random_walk->stationary));
  }
  if (set.rank_one_refresh) {
    EXPECT_TRUE(Stationary::is_stationary(c, set.rank_one_refresh->stationary));
  }
  if (set.deterministic_permutation) {
    const auto& perm = *set.deterministic_permutation;
    for (int s = 0; s < n; ++s) {
      EXPECT_TRUE(Exact_rational::is_one(p[s][perm.successor[s]]));
      // Successor and predecessor must be inverse maps, and cycle_index with offset must lead back
      // to the same state.
      EXPECT_EQ(perm.predecessor[perm.successor[s]], s);
      EXPECT_EQ(perm.cycles[perm.cycle_index[s]][perm.offset[s]], s);
    }
    EXPECT_TRUE(validate_deterministic_permutation_cycles(c, perm.cycles));
  }
  if (set.birth_death) {
    EXPECT_TRUE(validate_birth_death_order(c, set.birth_death->order));
    auto reversed = set.birth_death->order;
    std::reverse(reversed.begin(), reversed.end());
    // Reading the line from its other end exchanges up and down, and the order remains valid.
    EXPECT_TRUE(validate_birth_death_order(c, reversed));
  }
  if (set.reversible_random_walk) {
    EXPECT_TRUE(validate_reversible_random_walk_holding(c, set.reversible_random_walk->holding));
  }
  // Families chosen from the matches pass their own exact checks, except a birth-death order,
  // whose check also asks for moves in both directions.
  if (const auto& family = set.conductance_structure.family) {
    if (!std::holds_alternative<Conductance_birth_death>(*family) && n >= 2) {
      EXPECT_TRUE(validate_conductance_family(c, *family));
    }
  }

  // Recognition agrees with the certificates.
  const auto matches = Archetypes::recognize(c);
  // The flags start as false, so a chain without any match must also have no certificate.
  bool connected_undirected_walk = false;
  std::optional<Archetypes::Hypercube> cube;
  std::optional<Exact_rational::t> cube_holding;
  bool birth_death_match = false;
  bool permutation_match = false;
  for (const auto& m : matches) {
    if (auto* w = std::get_if<Archetypes::Simple_random_walk>(&m)) {
      auto a = Archetypes::positive_adjacency(Validated_chain::matrix(c), false);
      // A simple random walk is also matched on a one-way or disconnected support, while the
      // certificate requires both properties.
      connected_undirected_walk = w->undirected && Archetypes::connected(a);
    }
    if (auto* h = std::get_if<Archetypes::Hypercube_support>(&m)) cube = h->hypercube;
    if (auto* w = std::get_if<Archetypes::Hypercube_random_walk>(&m)) cube_holding = w->holding_probability;
    if (std::holds_alternative<Archetypes::Birth_death_chain>(m)) birth_death_match = true;
    if (std::holds_alternative<Archetypes::Deterministic_permutation>(m)) permutation_match = true;
  }
  EXPECT_EQ(connected_undirected_walk, set.reversible_random_walk.has_value());
  // A single state matches as a birth-death chain but gets no certificate, hence the size
  // condition.
  EXPECT_EQ(birth_death_match && n >= 2, set.birth_death.has_value());
  EXPECT_EQ(permutation_match, set.deterministic_permutation.has_value());
  // The labels come from the support match and the holding from the walk match; the validation
  // needs both.
  if (cube && cube_holding) {
    EXPECT_TRUE(validate_hypercube(c, *cube, *cube_holding));
  }
}

void check_closed_classes(const Validated_chain::t& c) {
  for (const auto& component : Topology::closed_components(Validated_chain::topology(c))) {
    std::vector<int> members(component.begin(), component.end());
    const auto solved = Stationary::solve_closed_class(c, members);
    // ASSERT leaves only this function, so the remaining rounds still run.
    ASSERT_TRUE(solved.ok());
    const auto classified = Reversibility::classify_closed_class(c, members);
    // Detailed balance is tested on the solved distribution, independently of the classification
    // above, and the two must agree for each closed class.
    const bool balanced = !Reversibility::first_violation(c, solved.value(), members);
    if (auto* reversible = std::get_if<Reversibility::Reversible>(&classified)) {
      // A closed class has exactly one stationary distribution, so two exact methods must give
      // equal values.
      EXPECT_EQ(reversible->pi, solved.value());
      EXPECT_TRUE(balanced);
    } else {
      EXPECT_FALSE(balanced);
    }
  }
}

TEST(CertificateProperties, RandomChains) {
  std::mt19937 rng(20261217);
  for (int round = 0; round < 120; ++round) {
    // Sizes repeat every 7 rounds and kinds every 3. These have no common factor, so each size
    // meets each kind within 21 rounds.
    const int n = 1 + round % 7;
    Rows p;
    switch (round % 3) {
      case 0: p = random_rows(rng, n, 30); break;
      case 1: p = random_rows(rng, n, 0); break;  // one successor per state, often a permutation
      // One more than n, so the walk is built for at least two vertices and each has a neighbour.
      default: p = random_walk(rng, n + 1); break;
    }
    const auto c = chain(p);
    // All rounds share one test, so the round number is attached to failures reported from the
    // helpers.
    SCOPED_TRACE(::testing::Message() << "round " << round);
    check_certificates(c);
    check_closed_classes(c);
  }
}

}  // namespace
}  // namespace certificate_properties_test
