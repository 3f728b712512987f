// Stationary tests, stationary flows and the reversibility classification.

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <variant>

#include "analysis/reversibility.hpp"
#include "analysis/stationary.hpp"
#include "analysis/stationary_flow.hpp"
#include "foundation/exact_backend.hpp"
#include "fixtures.hpp"
#include "foundation/invalid_argument.hpp"
#include "native_product/native_product_flint.hpp"

namespace stationary_test {
namespace {

using namespace fixtures;

// Bad vectors give false, not an exception. For the first case, state 0 receives 1/3 · 1/2 + 2/3 ·
// 1/4 = 1/3, as required. The last case is twice the true distribution, so it balances and fails
// on its sum of 2 alone.
TEST(Stationary, WholeChainTest) {
  auto c = chain(rows({{"1/2", "1/2"}, {"1/4", "3/4"}}));
  struct Case {
    const char* name;
    std::vector<Exact_rational::t> pi;
    bool expected;
  };
  const Case cases[] = {
      {"stationary", vec({"1/3", "2/3"}), true},
      {"not balanced", vec({"1/2", "1/2"}), false},
      {"one entry too many", vec({"1/3", "2/3", "0"}), false},
      {"negative entry", vec({"-1/3", "4/3"}), false},
      {"not a distribution", vec({"2/3", "4/3"}), false},
  };
  for (const auto& k : cases) EXPECT_EQ(Stationary::is_stationary(c, k.pi), k.expected) << k.name;
  // The sum does no validation: the negative entry is simply added, giving 1/3 + 2/3 - 1 = 0.
  EXPECT_EQ(Stationary::sum(vec({"1/3", "2/3", "-1"})), q("0"));
}

TEST(Stationary, RowsOfUnrelatedLargeDenominators) {
  // Symmetric, so uniform is stationary; the rows' denominators multiply to far more than the
  // distribution's, and the balance sums are then kept as fractions.
  auto c = chain(rows({{"4611685971182747687/4611685975477714963", "1/2147483647", "1/2147483629"},
                       {"1/2147483647", "4611685880988434555/4611685885283401789", "1/2147483587"},
                       {"1/2147483629", "1/2147483587", "4611685842333730007/4611685846628697223"}}));
  EXPECT_TRUE(Stationary::is_stationary(c, vec({"1/3", "1/3", "1/3"})));
  // The length must match the state count exactly; even a surplus zero is refused.
  EXPECT_FALSE(Stationary::is_stationary(c, vec({"1/3", "1/3", "1/3", "0"})));
  EXPECT_FALSE(Stationary::is_stationary(c, vec({"1/4", "1/4", "1/2"})));
  // The members may come in any order, here rotated, with the same verdict.
  EXPECT_TRUE(Stationary::is_valid_for_class(c, {2, 0, 1}, vec({"1/3", "1/3", "1/3"})));
  EXPECT_FALSE(Stationary::is_valid_for_class(c, {0, 1, 2}, vec({"1/2", "1/4", "1/4"})));
}

// The vector spans the whole chain, not just the class, and must be zero outside it. Class {0}
// fails because half of the mass placed on state 0 moves on to state 1. A member beyond the last
// state gives false and does not throw.
TEST(Stationary, ClassTest) {
  // State 0 leaks into 1, 1 into 2; state 2 absorbs.
  auto c = chain(rows({{"1/2", "1/2", "0"}, {"0", "1/2", "1/2"}, {"0", "0", "1"}}));
  struct Case {
    const char* name;
    std::vector<int> members;
    std::vector<Exact_rational::t> pi;
    bool expected;
  };
  const Case cases[] = {
      {"absorbing class", {2}, vec({"0", "0", "1"}), true},
      {"mass outside the class", {2}, vec({"0", "1/2", "1/2"}), false},
      {"negative entry", {2}, vec({"-1", "1", "1"}), false},
      {"class not closed", {0}, vec({"1", "0", "0"}), false},
      {"too long", {2}, vec({"0", "0", "1", "0"}), false},
      {"member out of range", {2, 7}, vec({"0", "0", "1"}), false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Stationary::is_valid_for_class(c, k.members, k.pi), k.expected) << k.name;
  }
  // Balanced inside the class {0, 1} of a two-class chain.
  auto two = chain(rows({{"0", "1", "0"}, {"1", "0", "0"}, {"0", "0", "1"}}));
  EXPECT_TRUE(Stationary::is_valid_for_class(two, {1, 0}, vec({"1/2", "1/2", "0"})));
  // The two states swap their mass at each step, so (1/3, 2/3) turns into (2/3, 1/3) and does not
  // balance.
  EXPECT_FALSE(Stationary::is_valid_for_class(two, {0, 1}, vec({"1/3", "2/3", "0"})));
}

// The solution is indexed by state, whatever the order of the members: {1, 0} still gives (1/3,
// 2/3). An empty class, a member out of range and two classes at once are Stationary_unavailable;
// for two classes the balance equations have no unique solution. An open class is
// Stationary_invalid.
TEST(Stationary, ClosedClassSolver) {
  using Stationary::failure;
  using Outcome = Result::t<Stationary::vector, failure>;
  auto absorbing = rows({{"1/2", "1/2", "0"}, {"0", "1/2", "1/2"}, {"0", "0", "1"}});
  struct Case {
    const char* name;
    Rows p;
    std::vector<int> members;
    // Holds either a vector or a failure, so one comparison below covers successes and refusals.
    Outcome expected;
  };
  const Case cases[] = {
      {"two states", rows({{"1/2", "1/2"}, {"1/4", "3/4"}}), {0, 1}, Outcome(vec({"1/3", "2/3"}))},
      {"members in any order", rows({{"1/2", "1/2"}, {"1/4", "3/4"}}), {1, 0}, Outcome(vec({"1/3", "2/3"}))},
      {"absorbing state", absorbing, {2}, Outcome(vec({"0", "0", "1"}))},
      {"class of a larger chain", rows({{"0", "1", "0"}, {"1/3", "0", "2/3"}, {"0", "1", "0"}}), {0, 1, 2},
       Outcome(vec({"1/6", "1/2", "1/3"}))},
      {"empty class", absorbing, {}, Result::error(failure::Stationary_unavailable)},
      {"open class", absorbing, {0}, Result::error(failure::Stationary_invalid)},
      {"member out of range", absorbing, {2, 3}, Result::error(failure::Stationary_unavailable)},
      {"two classes at once", rows({{"1", "0"}, {"0", "1"}}), {0, 1},
       Result::error(failure::Stationary_unavailable)},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Stationary::solve_closed_class(chain(k.p), k.members), k.expected) << k.name;
  }
}

// The native kernel's solve of a class (its unknowns over their rows' denominators) gives what
// the exact solve gives: seeded random chains of rows with unrelated denominators, small and
// beyond a machine word, some states left out of the closed class as transient ones.
TEST(Stationary, NativeClassSolveAgreesWithTheExactOne) {
  // The registered backend is shared state beyond this test, so it is remembered here and put back
  // at the end.
  const std::optional<Exact_backend::backend> saved = Exact_backend::registered();
  // All three operations return an empty optional, which makes the solver do the work by its own
  // exact route. It also stands in at the end when no backend had been registered before.
  const auto declining = [] {
    Exact_backend::register_backend({[](auto, auto&, auto&) { return std::optional<Exact_backend::vector>(); },
                                     [](auto&, auto) { return std::optional<Exact_backend::vector>(); },
                                     [](auto&, auto&, auto&) { return std::optional<Exact_backend::proven_matrix>(); }});
  };
  // The fixed seed makes a failing round number reproducible.
  std::mt19937_64 random(20261231);
  for (int round = 0; round < 40; ++round) {
    const std::size_t n = 2 + random() % 11, transient = random() % 3;
    // Keeps at least one closed state: with n = 2 and transient = 2, min(2, 1) = 1 is taken off
    // and closed is 1. The other states, those from index closed upward, are transient.
    const std::size_t closed = std::max<std::size_t>(1, n - std::min(transient, n - 1));
    Rows p(n, std::vector<Exact_rational::t>(n));
    for (std::size_t i = 0; i < n; ++i) {
      // A closed state moves within the first `closed` states, always on to the next one; a
      // transient state anywhere, always on to state 0.
      const std::size_t reach = i < closed ? closed : n;
      std::vector<mpz_class> w(n);
      mpz_class total = 0;
      for (std::size_t j = 0; j < reach; ++j) {
        // The forced moves form the ring 0, 1, ..., closed - 1, 0, so the closed states make up a
        // single class and its solution is unique. Each transient state has a way out to state 0.
        // They also guarantee a positive total for the division below, however many other entries
        // are skipped. With closed = 1 the forced move is a self-loop.
        const bool forced = j == (i < closed ? (i + 1) % closed : 0);
        if (!forced && random() % 3 == 0) continue;
        w[j] = 1 + random() % 9;
        // About one weight in five is multiplied by two 64-bit draws, which pushes the row's total
        // beyond a machine word.
        if (random() % 5 == 0) w[j] *= mpz_class(random()) * mpz_class(random());
        total += w[j];
      }
      // Dividing by the row's own total makes the row sum to exactly 1 and gives the rows
      // unrelated denominators.
      for (std::size_t j = 0; j < n; ++j) p[i][j] = Exact_rational::make_exn(w[j], total);
    }
    std::vector<int> members(closed);
    std::iota(members.begin(), members.end(), 0);
    const auto c = chain(p);
    // The order matters: the reference is computed while the backend declines, and the native one
    // is installed afterwards for the second solve.
    declining();
    const auto exact = Stationary::solve_closed_class(c, members);
    Native_product_flint::install();
    const auto calls = Native_product_flint::call_count();
    const auto native = Stationary::solve_closed_class(c, members);
    ASSERT_TRUE(exact.ok()) << round;
    EXPECT_EQ(native, exact) << round;
    // Exactly one native call is required. Without this check a native decline would go unnoticed,
    // since the exact route would then be compared with itself.
    EXPECT_EQ(Native_product_flint::call_count(), calls + 1) << round;
  }
  if (saved) Exact_backend::register_backend(*saved);
  else declining();
}

// A flow is the mass of the source times the transition probability, so 1 to 0 carries 2/3 · 1/2 =
// 1/3.
TEST(StationaryFlow, TableAndSingleFlows) {
  auto c = chain(rows({{"0", "1"}, {"1/2", "1/2"}}));
  auto pi = vec({"1/3", "2/3"});
  auto table = Stationary_flow::create(c, pi);
  EXPECT_EQ(Stationary_flow::dimension(table), 2u);
  EXPECT_EQ(table.entries(), rows({{"0", "1/3"}, {"1/3", "1/3"}}));
  EXPECT_EQ(Stationary_flow::directed(c, pi, 0, 1), q("1/3"));
  EXPECT_EQ(Stationary_flow::directed(c, pi, 1, 0), q("1/3"));
  // The vector (0, 1) is not stationary for this chain, and the table is built all the same; a
  // state without mass gets a row of zeros.
  EXPECT_EQ(Stationary_flow::create(c, vec({"0", "1"})).entries()[0], vec({"0", "0"}));
  EXPECT_EQ(Stationary_flow::dimension(Stationary_flow::create(chain(rows({{"1"}})), vec({"1"}))), 1u);
  EXPECT_THROW(Stationary_flow::get(table, 2, 0), std::out_of_range);
}

// The indices come back in ascending order, {1, 0} as {0, 1}. For two states, pi1/pi0 =
// (1/3)/(1/2) = 2/3, hence (3/5, 2/5). In the Kolmogorov case the edges from state 0 give ratios
// 3/2 for state 1 and 2 for state 2, while going through the edge 1 to 2 gives 3/2 · (2/3)/(3/4) =
// 4/3; the mismatch reports both values.
TEST(Reversibility, Classification) {
  using namespace Reversibility;
  struct Case {
    const char* name;
    Rows p;
    std::vector<int> indices;
    classification expected;
  };
  const Case cases[] = {
      {"two states", rows({{"2/3", "1/3"}, {"1/2", "1/2"}}), {1, 0},
       Reversible{{0, 1}, vec({"3/5", "2/5"})}},
      {"deterministic three-cycle", rows({{"0", "1", "0"}, {"0", "0", "1"}, {"1", "0", "0"}}), {0, 1, 2},
       Not_reversible{Support_mismatch{0, 1, q("1"), q("0")}}},
      {"Kolmogorov fails", rows({{"0", "1/2", "1/2"}, {"1/3", "0", "2/3"}, {"1/4", "3/4", "0"}}), {0, 1, 2},
       Not_reversible{Ratio_mismatch{1, 2, q("2"), q("4/3")}}},
      {"absorbing state", rows({{"1/2", "1/2", "0"}, {"0", "1/2", "1/2"}, {"0", "0", "1"}}), {2},
       Reversible{{2}, vec({"0", "0", "1"})}},
      {"lazy path", walk_rows(undirected(3, {{0, 1}, {1, 2}}), "1/2"), {0, 1, 2},
       Reversible{{0, 1, 2}, vec({"1/4", "1/2", "1/4"})}},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(classify_closed_class(chain(k.p), k.indices), k.expected) << k.name;
    const auto* reversible = std::get_if<Reversible>(&k.expected);
    // balanced_stationary gives the same vector without a reason for refusal: a chain that is not
    // reversible yields nullopt.
    EXPECT_EQ(balanced_stationary(chain(k.p), k.indices), reversible ? std::optional(reversible->pi) : std::nullopt)
        << k.name;
  }
}

// The row of n states with conductances c (symmetric, so the walk is reversible) or, with
// `tilted`, weights c[i][j] · (1 + [i < j]) over the row's sum, which breaks detailed balance
// around any cycle of the support.
Rows conductance_rows(const std::vector<std::vector<long>>& c, bool tilted) {
  const std::size_t n = c.size();
  Rows p(n, std::vector<Exact_rational::t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    long total = 0;
    // On a triangle of unit weights the tilt gives 2 · 2 · 1 = 4 for the round 0, 1, 2, 0 and 2 ·
    // 1 · 1 = 2 for the reverse. The row totals cancel, as both rounds leave each state once. The
    // total must not be zero, so a state needs at least one positive conductance.
    for (std::size_t j = 0; j < n; ++j) total += c[i][j] * (tilted && i < j ? 2 : 1);
    for (std::size_t j = 0; j < n; ++j) {
      p[i][j] = Exact_rational::make_exn(c[i][j] * (tilted && i < j ? 2 : 1), total);
    }
  }
  return p;
}

// The balanced distribution agrees with the exact classification whether the pass modulo a
// prime decides (most chains) or cannot (an entry the prime divides), on seeded random chains
// and on a long cycle, whose exact ratios grow until the far side disagrees.
TEST(Reversibility, BalancedStationaryAgreesWithTheClassification) {
  using namespace Reversibility;
  // The largest prime below 2^62 divides this entry's numerator.
  const auto x = q("4611686018427387847/46116860184273878471");
  // Taking the complement exactly keeps the row sum at 1.
  const auto rest = Exact_rational::one() - x;
  std::vector<std::pair<std::string, Rows>> cases = {
      {"entry divisible by the prime, reversible", {{rest, x}, vec({"1/2", "1/2"})}},
      {"entry divisible by the prime, Kolmogorov fails",
       {{q("0"), x, rest}, vec({"1/3", "0", "2/3"}), vec({"1/4", "3/4", "0"})}},
  };
  std::vector<std::vector<long>> ring(200, std::vector<long>(200, 0));
  // Tilted, a state between two interior neighbours has weights 1, 1 and 2 over 4, so the ratio of
  // stationary masses doubles from one state to the next.
  for (std::size_t i = 0; i < 200; ++i) ring[i][i] = 1, ring[i][(i + 1) % 200] = ring[(i + 1) % 200][i] = 1;
  cases.emplace_back("cycle of 200, tilted", conductance_rows(ring, true));
  cases.emplace_back("cycle of 200", conductance_rows(ring, false));
  std::mt19937 random(89);
  for (int k = 0; k < 60; ++k) {
    const std::size_t n = 3 + random() % 6;
    std::vector<std::vector<long>> c(n, std::vector<long>(n, 0));
    for (std::size_t i = 0; i < n; ++i) {
      c[i][i] = random() % 3;
      for (std::size_t j = i + 1; j < n; ++j) {
        // Neighbouring indices are always joined, which keeps the graph connected and the chain a
        // single class.
        if (j == i + 1 || random() % 3 == 0) c[i][j] = c[j][i] = 1 + random() % 5;
      }
    }
    // Odd rounds are tilted. A tilted chain whose support has no cycle remains reversible, which
    // is why the expected answer is taken from the classification and not from the tilt.
    cases.emplace_back("random " + std::to_string(k), conductance_rows(c, k % 2 == 1));
  }
  for (const auto& [name, p] : cases) {
    const auto c = chain(p);
    std::vector<int> all(p.size());
    std::iota(all.begin(), all.end(), 0);
    const auto classified = classify_closed_class(c, all);
    const auto* reversible = std::get_if<Reversible>(&classified);
    EXPECT_EQ(balanced_stationary(c, all), reversible ? std::optional(reversible->pi) : std::nullopt) << name;
  }
}

// Repeated, absent or out-of-range indices and a set that does not communicate are argument
// errors. The open class {0} is a valid single-state class by its indices, so it gets as far as
// stationary validation and fails there with a different message.
TEST(Reversibility, CallerErrors) {
  auto c = chain(rows({{"1", "0", "0"}, {"0", "1", "0"}, {"0", "0", "1"}}));
  for (const auto& indices : {std::vector<int>{1, 1}, std::vector<int>{}, std::vector<int>{5},
                              std::vector<int>{-1}}) {
    try {
      Reversibility::classify_closed_class(c, indices);
      ADD_FAILURE() << "accepted bad indices";
    } catch (const Invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Reversibility classification requires distinct in-range class indices.");
    }
  }
  try {
    Reversibility::classify_closed_class(c, {0, 2});
    ADD_FAILURE() << "accepted two classes";
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Reversibility classification requires a communicating class.");
  }
  auto leaking = chain(rows({{"1/2", "1/2"}, {"0", "1"}}));
  try {
    Reversibility::classify_closed_class(leaking, {0});
    ADD_FAILURE() << "accepted an open class";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Reversibility certificate failed stationary validation.");
  }
}

TEST(Reversibility, FlowTest) {
  auto lazy_path = chain(walk_rows(undirected(3, {{0, 1}, {1, 2}}), "1/2"));
  EXPECT_FALSE(Reversibility::first_violation(lazy_path, vec({"1/4", "1/2", "1/4"}), {2, 0, 1}));
  auto cycle = chain(rows({{"0", "1", "0"}, {"0", "0", "1"}, {"1", "0", "0"}}));
  // The violation is reported for the pair (0, 1) although the indices start with 2, so the result
  // does not depend on the order given. The flow from 0 to 1 is 1/3 · 1 against 0 back.
  EXPECT_EQ(Reversibility::first_violation(cycle, vec({"1/3", "1/3", "1/3"}), {2, 1, 0}),
            (Reversibility::flow_violation{0, 1, q("1/3"), q("0")}));
  EXPECT_THROW(Reversibility::first_violation(cycle, vec({"1/3", "1/3", "1/3"}), {0, 3}), std::out_of_range);
}

}  // namespace
}  // namespace stationary_test
