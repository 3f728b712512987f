// Every dedicated passage solver against the generic exact path on a table of chains, and seeded
// random chains against the equations that define the quantities.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/hitting.hpp"
#include "analysis/splitting.hpp"
#include "analysis/visits.hpp"
#include "chain_families.hpp"
#include "fixtures.hpp"
#include "passage_examples.hpp"

namespace passage_solvers_test {
namespace {

namespace ex = passage_examples;
using fixtures::Rows;
using Query_planner::mode;
using Query_planner::solver;

Exact_rational::t ratio(long num, long den) { return Exact_rational::make_exn(num, den); }

// A permutation of n states with the given number of fixed points, drawn from the generator.
Rows random_permutation(int n, int fixed, std::mt19937& random) {
  // The shuffle decides which states stay fixed: the first `fixed` entries map to themselves, and
  // the rest are permuted among themselves below. `fixed` must lie between 0 and n, since it also
  // offsets the iterator that cuts this vector.
  std::vector<int> moving(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) moving[static_cast<std::size_t>(i)] = i;
  std::shuffle(moving.begin(), moving.end(), random);
  std::vector<int> image(static_cast<std::size_t>(n));
  for (int k = 0; k < fixed; ++k) image[static_cast<std::size_t>(moving[static_cast<std::size_t>(k)])] = moving[static_cast<std::size_t>(k)];
  std::vector<int> rest(moving.begin() + fixed, moving.end());
  std::vector<int> shuffled = rest;
  // Reshuffles until no remaining state maps to itself, because a chance fixed point would push
  // the count above `fixed`: with n = 9 and fixed = 2, seven states must all move. The size guard
  // ends the loop for a single leftover state, which has no other image and becomes one more fixed
  // point.
  do std::shuffle(shuffled.begin(), shuffled.end(), random);
  while (rest.size() > 1 && std::any_of(rest.begin(), rest.end(), [&, k = std::size_t{0}](int) mutable {
           const bool same = rest[k] == shuffled[k];
           ++k;
           return same;
         }));
  for (std::size_t k = 0; k < rest.size(); ++k) image[static_cast<std::size_t>(rest[k])] = shuffled[k];
  Rows p(static_cast<std::size_t>(n), std::vector<Exact_rational::t>(static_cast<std::size_t>(n)));
  for (int i = 0; i < n; ++i) p[static_cast<std::size_t>(i)][static_cast<std::size_t>(image[static_cast<std::size_t>(i)])] = Exact_rational::one();
  return p;
}

// A birth-death chain laid along a shuffled order of its states, with absorbing states and
// one-way steps among the random moves.
Rows random_birth_death(int n, std::mt19937& random) {
  // order[k] is the state at position k of the path. Neighbours are taken by position, so the
  // state numbers alone do not reveal the path.
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), random);
  Rows p(static_cast<std::size_t>(n), std::vector<Exact_rational::t>(static_cast<std::size_t>(n)));
  std::uniform_int_distribution<int> weight(0, 4);
  for (int k = 0; k < n; ++k) {
    const auto s = static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
    if (random() % 5 == 0) {
      p[s][s] = Exact_rational::one();
      continue;
    }
    // An end of the path has no neighbour on one side, so that weight is 0 and uses no draw. The
    // declarators are evaluated from left to right, which fixes the order of the draws.
    long down = k > 0 ? weight(random) : 0, stay = weight(random), up = k + 1 < n ? weight(random) : 0;
    // All three weights can be 0; a stay of 1 then makes the state absorbing and avoids a zero
    // denominator. Otherwise weights such as down 1, stay 0, up 3 give 1/4, 0 and 3/4.
    if (down + stay + up == 0) stay = 1;
    const long total = down + stay + up;
    if (down) p[s][static_cast<std::size_t>(order[static_cast<std::size_t>(k - 1)])] = ratio(down, total);
    if (stay) p[s][s] = ratio(stay, total);
    if (up) p[s][static_cast<std::size_t>(order[static_cast<std::size_t>(k + 1)])] = ratio(up, total);
  }
  // Keep the support a path so that the chain is a birth-death chain along `order`.
  for (int k = 0; k + 1 < n; ++k) {
    const auto s = static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
    const auto t = static_cast<std::size_t>(order[static_cast<std::size_t>(k + 1)]);
    if (Exact_rational::is_zero(p[s][t]) && Exact_rational::is_zero(p[t][s])) {
      // Halving row t frees exactly 1/2 for the step back to s, so the row still sums to 1: an
      // absorbing t ends with 1/2 on itself and 1/2 on s. Positive entries stay positive, so links
      // that already exist survive the repair.
      for (auto& x : p[t]) x = x * ratio(1, 2);
      p[t][s] = ratio(1, 2);
    }
  }
  return p;
}

struct Chain_case {
  std::string name;
  Structural_context::t context;
};

std::vector<Chain_case> comparison_table() {
  const auto plain = [](const std::string& name, const Rows& rows) {
    return Chain_case{name, Structural_context::create(fixtures::chain(rows))};
  };
  std::vector<Chain_case> table{
      {"HT", Structural_context::create(ex::ht())},   {"ES", Structural_context::create(ex::es())},
      {"GR", Structural_context::create(ex::gr())},   {"G4", Structural_context::create(ex::g4())},
      {"BD3", Structural_context::create(ex::bd3())}, {"DC4", Structural_context::create(ex::dc4())},
      {"C2", Structural_context::create(ex::c2())},   {"FL", Structural_context::create(ex::fl())},
      {"RT", Structural_context::create(ex::rt())},   {"Q2", ex::q2_hinted()},
      {"Q3", ex::q3_hinted()},                        {"4-cube", families::cube_context(4, "1/2")},
      {"non-lazy 3-cube", families::cube_context(3, "0")},
      plain("path 6", families::path_rows(6)),        plain("path 17", families::path_rows(17)),
      plain("cycle 9", families::cycle_rows(9)),
  };
  std::mt19937 random(14);
  for (int k = 0; k < 4; ++k) {
    table.push_back(plain("permutation " + std::to_string(k), random_permutation(9, k, random)));
  }
  for (int k = 0; k < 10; ++k) {
    // Sizes run from 3 to 18 states. The generator is shared with the permutations above, so
    // changing an earlier draw changes the later chains too.
    const int n = 3 + static_cast<int>(random() % 16);
    table.push_back(plain("birth-death " + std::to_string(k), random_birth_death(n, random)));
  }
  return table;
}

// Every singleton, the empty set, everything, and a few seeded subsets.
std::vector<Passage::indices> target_sets(int n, std::mt19937& random) {
  // The inner braces are one empty set, so the list starts with a single entry. With n singletons,
  // the full set and four random subsets it holds n + 6 sets, possibly with repeats.
  std::vector<Passage::indices> sets{{}};
  Passage::indices all;
  for (int i = 0; i < n; ++i) {
    sets.push_back({i});
    all.push_back(i);
  }
  sets.push_back(all);
  for (int k = 0; k < 4; ++k) {
    Passage::indices some;
    for (int i = 0; i < n; ++i) {
      if (random() % 3 == 0) some.push_back(i);
    }
    sets.push_back(some);
  }
  return sets;
}

std::string show(const Passage::indices& set) {
  std::string s = "{";
  for (int i : set) s += std::to_string(i) + " ";
  return s + "}";
}

TEST(PassageSolvers, DedicatedSolversAgreeWithTheGenericPath) {
  std::mt19937 random(1414);
  std::map<std::string, int> executed;
  for (const auto& c : comparison_table()) {
    const int n = Structural_context::state_count(c.context);
    // The same sets serve as hitting targets and, in pairs, as both arguments of the splitting
    // query: 18 states mean 24 hitting and 576 splitting runs. The pairs include equal and
    // overlapping sets.
    const auto sets = target_sets(n, random);
    for (const auto& targets : sets) {
      const auto run = Hitting::analyze_dispatch_with_context(mode::Compare_with_generic, c.context, targets);
      ASSERT_TRUE(run.value.ok()) << c.name << show(targets);
      if (run.reference) {
        EXPECT_EQ(run.value.value(), run.reference->value()) << c.name << " hitting " << show(targets);
      }
      // A dedicated solver that was planned must also be the one that ran; otherwise a fallback to
      // the generic path would agree with itself and hide the gap.
      if (run.diag.planned_solver != solver::Generic) {
        EXPECT_EQ(run.diag.executed_solver, run.diag.planned_solver) << c.name << " hitting " << show(targets);
      }
      ++executed["hitting " + Query_planner::solver_name(run.diag.executed_solver)];
    }
    for (const auto& a : sets) {
      for (const auto& b : sets) {
        const auto run = Splitting::analyze_dispatch_with_context(mode::Compare_with_generic, c.context, a, b);
        ASSERT_TRUE(run.value.ok()) << c.name;
        const std::string where = c.name + " splitting " + show(a) + show(b);
        if (run.reference) {
          EXPECT_EQ(run.value.value(), run.reference->value()) << where;
        }
        if (run.diag.planned_solver != solver::Generic) {
          EXPECT_EQ(run.diag.executed_solver, run.diag.planned_solver) << where;
        }
        ++executed["splitting " + Query_planner::solver_name(run.diag.executed_solver)];
      }
    }
    for (int s = 0; s < n; ++s) {
      // Start and target are the same state, so this asks for the visits during one return
      // excursion. The planned solver is not compared here: the GR return in passage_test.cpp ends
      // in the generic path with Specialized_solver_rejected.
      const auto run = Visits::analyze_dispatch_with_context(mode::Compare_with_generic, c.context, s, {s});
      ASSERT_TRUE(run.value.ok()) << c.name;
      if (run.reference) {
        EXPECT_EQ(run.value.value(), run.reference->value()) << c.name << " visits from " << s;
      }
      ++executed["visits " + Query_planner::solver_name(run.diag.executed_solver)];
    }
  }
  // The table reaches every dedicated solver of these queries.
  for (const char* used : {"hitting hypercube_single_target_hitting", "hitting deterministic_permutation_passage",
                           "hitting birth_death_tridiagonal", "splitting hypercube_singleton_splitting",
                           "splitting deterministic_permutation_passage", "splitting birth_death_tridiagonal",
                           "visits stationary_return_visits"}) {
    // operator[] inserts 0 for a name that was never counted, so a solver that never ran fails the
    // expectation. At least eleven runs are needed.
    EXPECT_GT(executed[used], 10) << used;
  }
}

// A sparse random chain: some states absorbing, the others with one to three successors.
Validated_chain::t random_chain(int n, std::mt19937& random) {
  Rows p(static_cast<std::size_t>(n), std::vector<Exact_rational::t>(static_cast<std::size_t>(n)));
  for (auto& row : p) {
    // The row's index is its distance from the start of the contiguous storage, which holds
    // because p is not resized in the loop.
    const auto self = static_cast<std::size_t>(&row - p.data());
    if (random() % 6 == 0) {
      row[self] = Exact_rational::one();
      continue;
    }
    std::map<std::size_t, long> weights;
    const int successors = 1 + static_cast<int>(random() % 3);
    // Draws that hit the same successor add up. Picks of 2, 0 and 2 with weights 3, 1 and 4 leave
    // 1 for state 0 and 7 for state 2, hence 1/8 and 7/8. A state that picks only itself becomes
    // absorbing as well.
    for (int k = 0; k < successors; ++k) weights[random() % static_cast<unsigned>(n)] += 1 + static_cast<long>(random() % 4);
    long total = 0;
    for (const auto& [j, w] : weights) total += w;
    for (const auto& [j, w] : weights) row[j] = ratio(w, total);
  }
  return fixtures::chain(p);
}

// Takes each state with probability of about 1/4, so the set may be empty. The ascending order
// matters, because contains searches it by bisection.
Passage::indices random_set(int n, std::mt19937& random) {
  Passage::indices set;
  for (int i = 0; i < n; ++i) {
    if (random() % 4 == 0) set.push_back(i);
  }
  return set;
}

bool contains(const Passage::indices& set, std::size_t i) {
  return std::binary_search(set.begin(), set.end(), static_cast<int>(i));
}

TEST(PassageSolvers, RandomChainsSatisfyTheDefiningEquations) {
  std::mt19937 random(2026);
  for (int round = 0; round < 60; ++round) {
    const int n = 2 + static_cast<int>(random() % 11);
    const auto chain = random_chain(n, random);
    const auto& p = Passage::transitions(chain);
    const auto& successors = Validated_chain::topology(chain).successors();
    const auto targets = random_set(n, random);
    const auto avoid = random_set(n, random);
    const std::string where = "round " + std::to_string(round) + " targets " + show(targets) + " avoid " + show(avoid);

    // Hitting times: 0 on the targets; elsewhere finite exactly when every successor's is, and
    // then h = 1 + P h.
    const auto h = Hitting::analyze(chain, targets);
    for (std::size_t i = 0; i < h.size(); ++i) {
      if (contains(targets, i)) {
        EXPECT_EQ(h[i], Passage::value(Passage::Finite{Exact_rational::zero()})) << where;
        continue;
      }
      // For an absorbing state outside the targets this compares h with itself, but a finite value
      // would still fail below, where h = 1 + h has no solution.
      const bool all_finite =
          std::all_of(successors[i].begin(), successors[i].end(), [&](std::size_t j) { return Passage::is_finite(h[j]); });
      ASSERT_EQ(Passage::is_finite(h[i]), all_finite) << where << " state " << i;
      if (!all_finite) {
        // Unreachable states lead only to unreachable states.
        if (Passage::infinite_reason(h[i]) == Passage::reason::Targets_unreachable) {
          for (std::size_t j : successors[i]) {
            EXPECT_EQ(Passage::infinite_reason(h[j]), Passage::reason::Targets_unreachable) << where;
          }
        }
        continue;
      }
      Exact_rational::t expected = Exact_rational::one();
      for (std::size_t j : successors[i]) expected += p[i][j] * *Passage::finite_amount(h[j]);
      EXPECT_EQ(*Passage::finite_amount(h[i]), expected) << where << " state " << i;
    }

    // Splitting: 1 on A ∖ B, 0 on B, harmonic elsewhere, 0 where A ∖ B cannot be reached.
    const auto split = Splitting::analyze(chain, targets, avoid);
    const auto to_targets = Hitting::analyze(chain, targets);
    for (std::size_t i = 0; i < split.size(); ++i) {
      // avoid is tested before targets, so a state in both sets is expected to give 0.
      if (contains(avoid, i)) {
        EXPECT_TRUE(Exact_rational::is_zero(split[i])) << where;
      } else if (contains(targets, i)) {
        EXPECT_TRUE(Exact_rational::is_one(split[i])) << where;
      } else {
        Exact_rational::t mean;
        for (std::size_t j : successors[i]) mean += p[i][j] * split[j];
        EXPECT_EQ(split[i], mean) << where << " state " << i;
        // The mean equation alone does not fix the value in a closed group of states: an absorbing
        // state outside both sets satisfies it with any number. The zero check settles those
        // cases. A state that reaches the targets only through avoid gets no such check.
        if (Passage::infinite_reason(to_targets[i]) == Passage::reason::Targets_unreachable) {
          EXPECT_TRUE(Exact_rational::is_zero(split[i])) << where;
        }
      }
      EXPECT_GE(split[i], Exact_rational::zero());
      EXPECT_LE(split[i], Exact_rational::one());
    }

    // Excursion visits from every start: finite everywhere exactly when the hitting times after
    // one step are, and then they add up to one step plus those hitting times.
    for (int s = 0; s < n; ++s) {
      const auto visits = Visits::analyze(chain, s, targets);
      const auto& from = successors[static_cast<std::size_t>(s)];
      // The excursion takes a first step even when s is a target, so finiteness is judged on the
      // successors of s and not on h[s].
      const bool arrives = std::all_of(from.begin(), from.end(), [&](std::size_t k) { return Passage::is_finite(h[k]); });
      const bool bounded = std::all_of(visits.begin(), visits.end(), [](const auto& v) { return Passage::is_finite(v); });
      ASSERT_EQ(bounded, arrives) << where << " start " << s;
      if (!bounded) continue;
      // Each step counts as one visit to the state it leaves, so the visits add up to the expected
      // length of the excursion. In ES from A to T, two visits each to A, B and C make 6, which is
      // 1 plus the time of 5 from B.
      Exact_rational::t total, expected = Exact_rational::one();
      for (const auto& v : visits) total += *Passage::finite_amount(v);
      for (std::size_t k : from) expected += p[static_cast<std::size_t>(s)][k] * *Passage::finite_amount(h[k]);
      EXPECT_EQ(total, expected) << where << " start " << s;
    }
  }
}

}  // namespace
}  // namespace passage_solvers_test
