/*
 * Exercises exact linear algebra over fractions: a tridiagonal solver, general elimination, and a
 * replaceable backend with exact fallbacks. General elimination returns one of three outcomes and
 * can report progress to a checkpoint callback. The backend lives in a process-wide slot, so tests
 * that replace it use a fixture that puts the slot back afterwards. Fixed tables cover the edge
 * cases, while seeded random systems check solutions by substituting them into the equations.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "foundation/exact_backend.hpp"
#include "foundation/exact_linear_system.hpp"
#include "foundation/exact_tridiagonal.hpp"
#include "foundation/invalid_argument.hpp"
#include "support/rationals.hpp"

namespace exact_solvers_test {
namespace {

using namespace test_support;
namespace L = Exact_linear_system;

TEST(ExactTridiagonal, SolvesWithoutPivoting) {
  struct Case {
    // Each band has one entry per row: lower[i] multiplies the unknown before i and upper[i] the
    // one after. lower[0] and the last upper entry fall outside the matrix and have no effect, as
    // the 1x1 case shows: upper is 5, yet the answer is 3/2.
    Exact_matrix::row lower, diagonal, upper, rhs;
    std::optional<Exact_matrix::row> expected;
  };
  // nullopt means that a pivot became zero, not that the system is singular. [[0, 1], [1, 1]] has
  // determinant -1 but starts with a zero pivot. In the 3x3 case after it, the second pivot is 1 -
  // 1*1/1 = 0, although that matrix is invertible too.
  for (const auto& c : {
           Case{{}, {}, {}, {}, Exact_matrix::row{}},
           Case{vec({"0"}), vec({"2"}), vec({"5"}), vec({"3"}), vec({"3/2"})},
           Case{vec({"0", "1"}), vec({"2", "2"}), vec({"1", "0"}), vec({"3", "3"}), vec({"1", "1"})},
           Case{vec({"0", "1"}), vec({"0", "1"}), vec({"1", "0"}), vec({"1", "1"}), std::nullopt},
           Case{vec({"0", "1", "1"}), vec({"1", "1", "5"}), vec({"1", "1", "0"}), vec({"1", "2", "3"}), std::nullopt},
           Case{vec({"0", "-1/2", "-1/2"}), vec({"1", "1", "1"}), vec({"-1/2", "-1/2", "0"}), vec({"1", "1", "1"}),
                vec({"3", "4", "3"})},
       }) {
    EXPECT_EQ(Exact_tridiagonal::solve(c.lower, c.diagonal, c.upper, c.rhs), c.expected);
  }
  auto three = vec({"1", "1", "1"});
  auto two = vec({"1", "1"});
  try {
    // Bands of unequal length throw, which keeps a malformed call distinct from the nullopt of a
    // vanished pivot.
    Exact_tridiagonal::solve(three, three, two, three);
    FAIL();
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Exact_tridiagonal.solve: dimensions must agree");
  }
}

TEST(ExactLinearSystem, ClassifiesSystems) {
  struct Case { Exact_matrix::rows a; Exact_matrix::row b; L::result expected; };
  // Subtracting twice the first row of [[1, 1], [2, 2]] leaves a zero row, and its right-hand side
  // decides the outcome: 2 - 2 = 0 leaves a free unknown, 3 - 2 = 1 is a contradiction. [[0, 1],
  // [1, 0]] has a unique solution only reachable by swapping rows or choosing another pivot. With
  // [[0, 0], [0, 1]] the first column has no pivot at all, and elimination must still go on to the
  // second.
  for (const auto& c : {
           Case{{}, {}, L::unique{{}}},
           Case{rows({{"2", "1"}, {"1", "3"}}), vec({"3", "5"}), L::unique{vec({"4/5", "7/5"})}},
           Case{rows({{"1", "1"}, {"2", "2"}}), vec({"1", "2"}), L::underdetermined{}},
           Case{rows({{"1", "1"}, {"2", "2"}}), vec({"1", "3"}), L::inconsistent{}},
           Case{rows({{"0", "1"}, {"1", "0"}}), vec({"5", "7"}), L::unique{vec({"7", "5"})}},
           Case{rows({{"0", "0"}, {"0", "1"}}), vec({"0", "1"}), L::underdetermined{}},
           Case{rows({{"0", "0"}, {"0", "1"}}), vec({"1", "1"}), L::inconsistent{}},
       }) {
    // These copies are not const, so a solver taking mutable references would compile. Comparing
    // them with the originals afterwards shows that elimination leaves the caller's data alone.
    auto a = c.a;
    auto b = c.b;
    EXPECT_EQ(L::solve({}, a, b), c.expected);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
  }
  // A ragged matrix or a short right-hand side raises std::out_of_range here, not the
  // Invalid_argument used by the tridiagonal solver.
  EXPECT_THROW(L::solve({}, rows({{"1", "1"}, {"1"}}), vec({"1", "1"})), std::out_of_range);
  EXPECT_THROW(L::solve({}, rows({{"1"}}), vec({})), std::out_of_range);
}

TEST(ExactLinearSystem, CheckpointsTraceTheElimination) {
  std::vector<L::checkpoint> seen;
  auto record = [&](const L::checkpoint& c) { seen.push_back(c); };
  L::solve(record, rows({{"2", "1"}, {"1", "3"}}), vec({"3", "5"}));
  // One checkpoint at the start, one after each of the two pivots, and one on completion.
  ASSERT_EQ(seen.size(), 4u);
  struct Expected { const char* phase; std::size_t pivots; std::optional<std::size_t> column; std::optional<std::string> status; };
  // The pivot column is zero-based and set only in the "pivot" phase; the status is set only in
  // "complete".
  Expected expected[] = {{"start", 0, {}, {}}, {"pivot", 1, 0, {}}, {"pivot", 2, 1, {}}, {"complete", 2, {}, "unique"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].phase, expected[i].phase);
    EXPECT_EQ(seen[i].size, 2u);
    EXPECT_EQ(seen[i].completed_pivots, expected[i].pivots);
    EXPECT_EQ(seen[i].pivot_column, expected[i].column);
    EXPECT_EQ(seen[i].status, expected[i].status);
  }
  // The largest matrix entry is 3, which needs 2 bits. The 3 bits come from the 5 on the
  // right-hand side, so the maximum covers b as well.
  EXPECT_EQ(seen[0].max_numerator_bits, 3);  // 5
  EXPECT_EQ(seen[0].max_denominator_bits, 1);
  EXPECT_EQ(seen[1].max_denominator_bits, 2);  // 1/2, 3/2, 5/2 after the first pivot

  seen.clear();
  L::solve(record, {}, {});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].status, "unique");

  seen.clear();
  L::solve(record, rows({{"1", "1"}, {"2", "2"}}), vec({"1", "3"}));
  // The second column yields no pivot and so no checkpoint, leaving start, one pivot and complete.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.back().status, "inconsistent");

  // A throwing checkpoint stops the solve.
  EXPECT_THROW(L::solve([](const L::checkpoint& c) { if (c.phase == "pivot") throw std::runtime_error("stop"); },
                        rows({{"2", "1"}, {"1", "3"}}), vec({"3", "5"})),
               std::runtime_error);
  // Signs are ignored, and 5 and 8 need 3 and 4 bits, more than the 1 and 2 bits of 1/3.
  EXPECT_EQ(L::max_bits(rows({{"-5/8", "0"}}), vec({"1/3"})), (std::pair<long, long>{3, 4}));
}

// Restores the process-wide registry after a test.
struct BackendSlot : ::testing::Test {
  // GoogleTest builds a new fixture object for each test, so this initialiser reads the slot
  // before the test body registers its own backend.
  std::optional<Exact_backend::backend> saved = Exact_backend::registered();
  // The destructor runs even when a fatal assertion ends the body early. Restoring matters because
  // a test's callables may hold references to its local variables, which are gone by then.
  ~BackendSlot() override {
    // If the slot was empty before, it receives a backend whose three callables decline with
    // nullopt.
    if (saved) Exact_backend::register_backend(*saved);
    else Exact_backend::register_backend({[](auto, auto&, auto&) { return std::optional<Exact_backend::vector>(); },
                                          [](auto&, auto) { return std::optional<Exact_backend::vector>(); },
                                          [](auto&, auto&, auto&) { return std::optional<Exact_backend::proven_matrix>(); }});
  }
};

TEST_F(BackendSlot, FallsBackAndChecksBackendSolutions) {
  int asked = 0;
  // The callables serve vector evolution, linear solving and matrix powers, in that order. The
  // first and last decline; the solver offers [1, 0] whatever the system is.
  Exact_backend::register_backend(
      {[&](auto, auto&, auto&) { ++asked; return std::optional<Exact_backend::vector>(); },
       [&](auto&, auto) { ++asked; return std::optional<Exact_backend::vector>(vec({"1", "0"})); },
       [&](auto&, auto&, auto&) { ++asked; return std::optional<Exact_backend::proven_matrix>(); }});
  Exact_matrix::t p = mat({{"1/2", "1/2"}, {"0", "1"}});
  // The vector multiplies the matrix from the left: [1, 0] becomes [1/2, 1/2], then [1/4, 3/4],
  // then [1/8, 7/8].
  EXPECT_EQ(text(Exact_backend::evolve_vector(vec({"1", "0"}), p, 3)), "[1/8, 7/8]");
  auto power = Exact_backend::power_matrix({}, p, 3);
  ASSERT_TRUE(std::holds_alternative<Exact_backend::computed>(power));
  EXPECT_EQ(text(std::get<Exact_backend::computed>(power).matrix), "[[1/8, 7/8], [0, 1]]");
  EXPECT_EQ(asked, 2);

  // k ≤ 1 never reaches the backend.
  Exact_backend::evolve_vector(vec({"1", "0"}), p, 1);
  Exact_backend::power_matrix({}, p, 0);
  EXPECT_EQ(asked, 2);

  // The backend's [1, 0] does not solve a singular system: the exact answer replaces it.
  EXPECT_EQ(Exact_backend::solve_linear_system({}, rows({{"1", "1"}, {"1", "1"}}), vec({"1", "2"})),
            L::result(L::inconsistent{}));
  // It does solve this one, and is accepted.
  EXPECT_EQ(Exact_backend::solve_linear_system({}, rows({{"1", "0"}, {"0", "1"}}), vec({"1", "0"})),
            L::result(L::unique{vec({"1", "0"})}));
  // Both solves asked the backend once, including the one whose answer was rejected.
  EXPECT_EQ(asked, 4);
  // A checkpoint callback keeps the backend out.
  int checkpoints = 0;
  Exact_backend::solve_linear_system([&](const L::checkpoint&) { ++checkpoints; }, rows({{"2"}}), vec({"4"}));
  EXPECT_EQ(asked, 4);
  // Start, the single pivot of a 1x1 system, and complete.
  EXPECT_EQ(checkpoints, 3);
}

TEST_F(BackendSlot, AcceptedAnswersPassThrough) {
  // The answers deliberately do not fit the 1x1 matrix below, so an exact recomputation could not
  // produce them by chance. Seeing them in the results shows that they came from the backend.
  Exact_backend::register_backend(
      {[](auto, auto&, auto&) { return std::optional<Exact_backend::vector>(vec({"1/2", "1/2"})); },
       [](auto&, auto) { return std::optional<Exact_backend::vector>(); },
       [](auto&, auto&, auto&) { return std::optional<Exact_backend::proven_matrix>({{{"1", "8", "1"}}}); }});
  Exact_matrix::t p = mat({{"1"}});
  EXPECT_EQ(text(Exact_backend::evolve_vector(vec({"1"}), p, 2)), "[1/2, 1/2]");
  auto power = Exact_backend::power_matrix({}, p, 2);
  ASSERT_TRUE(std::holds_alternative<Exact_backend::accelerated>(power));
  EXPECT_EQ(std::get<Exact_backend::accelerated>(power).entries[0][0][1], "8");
}

TEST(ExactBackend, IsLinearSolution) {
  auto a = rows({{"1", "2"}, {"3", "4"}});
  // Substitution gives -4 + 2*9/2 = 5 and 3*(-4) + 4*9/2 = 6.
  EXPECT_TRUE(Exact_backend::is_linear_solution(a, vec({"5", "6"}), vec({"-4", "9/2"})));
  EXPECT_FALSE(Exact_backend::is_linear_solution(a, vec({"5", "7"}), vec({"-4", "9/2"})));
  // An extra zero entry is refused because the shapes must match. The ragged matrix on the next
  // line also yields false, where L::solve would throw.
  EXPECT_FALSE(Exact_backend::is_linear_solution(a, vec({"5", "6"}), vec({"-4", "9/2", "0"})));
  EXPECT_FALSE(Exact_backend::is_linear_solution(rows({{"1", "2"}, {"3"}}), vec({"5", "6"}), vec({"-4", "9/2"})));
  EXPECT_TRUE(Exact_backend::is_linear_solution({}, {}, {}));

  // Random systems with b := A·x computed entry by entry; a nudged b must be refused.
  std::mt19937_64 random(5);
  auto any = [&] { return Exact_rational::make(static_cast<long>(random() % 13) - 6, 1 + random() % 8).value(); };
  for (int round = 0; round < 30; ++round) {
    std::size_t n = 1 + random() % 5;
    Exact_matrix::rows m(n);
    // y starts as n default values, and the running sums below rely on those being zero.
    Exact_matrix::row x, y(n);
    for (std::size_t j = 0; j < n; ++j) x.push_back(any());
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) m[i].push_back(any());
      for (std::size_t j = 0; j < n; ++j) y[i] = y[i] + m[i][j] * x[j];
    }
    EXPECT_TRUE(Exact_backend::is_linear_solution(m, y, x));
    std::size_t k = random() % n;
    // Exactly one equation is now off by 1/7, so a check that skipped a row could miss it.
    y[k] = y[k] + q("1/7");
    EXPECT_FALSE(Exact_backend::is_linear_solution(m, y, x));
  }

  // As in a chain's balance equations: one large prime denominator per column and long
  // solutions, which the test takes column by column.
  const char* primes[] = {"2305843009213693951", "2305843009213693921", "2305843009213693907",
                          "2305843009213693723", "2305843009213693693"};
  for (int round = 0; round < 20; ++round) {
    // n must not exceed the number of primes, since the column index selects from that array.
    std::size_t n = 1 + random() % 5;
    Exact_matrix::rows m(n);
    Exact_matrix::row x, y(n);
    for (std::size_t j = 0; j < n; ++j) {
      mpz_class long_number;
      // Powers from 3^600 to 3^799 give numerators of roughly 950 to 1270 bits, far beyond a
      // machine word.
      mpz_ui_pow_ui(long_number.get_mpz_t(), 3, 600 + random() % 200);
      x.push_back(Exact_rational::make_exn(long_number - static_cast<long>(random() % 1000), 1 + random() % 12));
    }
    for (std::size_t i = 0; i < n; ++i) {
      // The denominator depends on the column alone, so a row mixes up to five different primes
      // while a column shares one.
      for (std::size_t j = 0; j < n; ++j) {
        const long numerator = static_cast<long>(random() % 13) - 6;
        m[i].push_back(Exact_rational::make_exn(mpz_class(numerator), mpz_class(primes[j])));
        y[i] = y[i] + m[i][j] * x[j];
      }
    }
    EXPECT_TRUE(Exact_backend::is_linear_solution(m, y, x));
    std::size_t k = random() % n;
    y[k] = y[k] + q("1/7");
    EXPECT_FALSE(Exact_backend::is_linear_solution(m, y, x));
  }
}

TEST(ExactLinearSystem, RandomSystemsSolveExactly) {
  std::mt19937_64 random(11);
  for (int round = 0; round < 20; ++round) {
    std::size_t n = 1 + random() % 6;
    Exact_matrix::rows a(n);
    Exact_matrix::row b;
    for (auto& r : a)
      for (std::size_t j = 0; j < n; ++j)
        r.push_back(Exact_rational::make(static_cast<long>(random() % 7) - 3, 1 + random() % 4).value());
    for (std::size_t j = 0; j < n; ++j) b.push_back(Exact_rational::make(static_cast<long>(random() % 9) - 4, 1).value());
    auto r = L::solve({}, a, b);
    // Random matrices can be singular, for example a 1x1 system whose entry is 0, so only unique
    // outcomes have a solution to substitute.
    if (auto* u = std::get_if<L::unique>(&r)) {
      EXPECT_TRUE(Exact_backend::is_linear_solution(a, b, u->solution));
    }
  }
}

}  // namespace
}  // namespace exact_solvers_test
