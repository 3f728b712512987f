// The sparse elimination and the p-adic lifting against the dense Gauss–Jordan solve: random
// sparse systems (some singular), and the stationary and passage systems of seeded random chains large enough for
// the chain solves to take the sparse path. Both must give the very same rationals. Likewise the
// multimodular trace of an inverse against one dense solve per column.

#include <gtest/gtest.h>

#include <random>

#include "analysis/passage.hpp"
#include "analysis/stationary.hpp"
#include "fixtures.hpp"
#include "foundation/invalid_argument.hpp"
#include "foundation/sparse_determinant.hpp"
#include "foundation/sparse_linear_system.hpp"

namespace sparse_solves_test {
namespace {

using namespace fixtures;
namespace L = Exact_linear_system;

// n states, each moving to its successor on a hidden cycle (so the chain is irreducible) and to
// up to `extra` random states, with random integer weights.
Rows sparse_chain(std::mt19937& rng, int n, int extra) {
  std::vector<int> cycle(n);
  for (int i = 0; i < n; ++i) cycle[i] = i;
  std::shuffle(cycle.begin(), cycle.end(), rng);
  std::uniform_int_distribution<int> weight(1, 6), state(0, n - 1), count(0, extra);
  Rows p(n, std::vector<Exact_rational::t>(n));
  for (int k = 0; k < n; ++k) {
    std::vector<long> w(n, 0);
    w[cycle[(k + 1) % n]] = weight(rng);
    for (int e = count(rng); e > 0; --e) w[state(rng)] += weight(rng);
    long total = 0;
    for (long x : w) total += x;
    for (int j = 0; j < n; ++j) p[cycle[k]][j] = Exact_rational::make_exn(w[j], total);
  }
  return p;
}

TEST(SparseLinearSystem, AgreesWithDenseEliminationOnRandomSystems) {
  std::mt19937 rng(56);
  std::uniform_int_distribution<int> value(-4, 4), denominator(1, 5), percent(0, 99);
  for (int round = 0; round < 40; ++round) {
    const int n = 1 + round % 13;
    Rows a(n, std::vector<Exact_rational::t>(n));
    std::vector<Exact_rational::t> b;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        // Zero diagonals now and then, so pivots must come from other rows.
        if (percent(rng) < (i == j ? 70 : 25)) a[i][j] = Exact_rational::make_exn(value(rng), denominator(rng));
      }
      b.push_back(Exact_rational::make_exn(value(rng), denominator(rng)));
    }
    if (round % 5 == 4 && n > 1) a[n - 1] = a[0];  // singular, consistent or not
    const auto dense = L::solve({}, a, b);
    const auto m = Exact_matrix::t::adopt(a);
    const auto unlimited = static_cast<std::size_t>(-1);
    const auto sparse = Sparse_linear_system::solve(m, b, unlimited);
    const auto lifted = Sparse_linear_system::solve_p_adic(m, b, unlimited);
    if (const auto* u = std::get_if<L::unique>(&dense)) {
      ASSERT_TRUE(sparse.has_value() && lifted.has_value()) << "round " << round;
      EXPECT_EQ(*sparse, u->solution) << "round " << round;
      EXPECT_EQ(*lifted, u->solution) << "round " << round;
    } else {
      EXPECT_FALSE(sparse.has_value()) << "round " << round;
      EXPECT_FALSE(lifted.has_value()) << "round " << round;
    }
  }
}

// The solution of a system of words as rationals, in the dense solve's order.
std::optional<std::vector<Exact_rational::t>> word_solution(const Sparse_linear_system::word_system& w) {
  const auto x = Sparse_linear_system::solve_p_adic(w, static_cast<std::size_t>(-1));
  if (!x) return std::nullopt;
  std::vector<Exact_rational::t> out;
  for (const auto& numerator : x->numerators) out.push_back(Exact_rational::make_exn(numerator, x->denominator));
  return out;
}

TEST(SparseLinearSystem, SystemsOfWordsAgreeWithDenseElimination) {
  std::mt19937 rng(5657);
  std::uniform_int_distribution<int> value(-9, 9), percent(0, 99);
  for (int round = 0; round < 40; ++round) {
    const int n = 1 + round % 11;
    Rows a(n, std::vector<Exact_rational::t>(n));
    std::vector<Exact_rational::t> b;
    Sparse_linear_system::word_system w;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if (percent(rng) < (i == j ? 70 : 30)) a[i][j] = q(std::to_string(value(rng)));
      }
      // Every fourth system has the integers 1, 2, … as its solution, which the lifting reaches
      // without reconstructing a fraction.
      Exact_rational::t right = q(std::to_string(value(rng)));
      if (round % 4 == 1) {
        right = q("0");
        for (int j = 0; j < n; ++j) right += a[i][j] * q(std::to_string(j + 1));
      }
      b.push_back(right);
      if (round % 5 == 4 && n > 1 && i == n - 1) {  // singular, consistent or not
        a[i] = a[0];
        b[i] = round % 2 ? b[0] : b[0] + q("1");
      }
    }
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j)
        if (!Exact_rational::is_zero(a[i][j])) w.add(static_cast<std::uint32_t>(j), mpz_get_si(a[i][j].num().get_mpz_t()));
      w.end_row(mpz_get_si(b[i].num().get_mpz_t()));
    }
    const auto dense = L::solve({}, a, b);
    const auto lifted = word_solution(w);
    if (const auto* u = std::get_if<L::unique>(&dense)) {
      ASSERT_TRUE(lifted.has_value()) << "round " << round;
      EXPECT_EQ(*lifted, u->solution) << "round " << round;
    } else {
      EXPECT_FALSE(lifted.has_value()) << "round " << round;
    }
  }
  // Coefficients past 31 bits are not words here.
  Sparse_linear_system::word_system wide;
  wide.add(0, std::int64_t{1} << 31);
  wide.end_row(1);
  EXPECT_FALSE(Sparse_linear_system::solve_p_adic(wide, 10).has_value());
}

TEST(SparseLinearSystem, GivesUpBeyondItsEntryBudget) {
  // The arrow: the first unknown meets every other, so eliminating it fills the whole square.
  const int n = 6;
  Rows a(n, std::vector<Exact_rational::t>(n));
  for (int i = 1; i < n; ++i) {
    a[i][i] = q("2");
    a[0][i] = q("1");
    a[i][0] = q("1");
  }
  a[0][0] = q("2");
  const std::vector<Exact_rational::t> b(n, q("1"));
  const auto m = Exact_matrix::t::adopt(a);
  // Minimum degree leaves the hub for last, so the fill never comes.
  for (const auto& solve : {Sparse_linear_system::solve, Sparse_linear_system::solve_p_adic}) {
    EXPECT_TRUE(solve(m, b, 16).has_value());
    EXPECT_FALSE(solve(m, b, 15).has_value());
  }
}

TEST(SparseLinearSystem, ChainSolvesMatchTheDenseSolve) {
  std::mt19937 rng(5656);
  for (int round = 0; round < 6; ++round) {
    const int n = 70 + 15 * round;
    const Rows p = sparse_chain(rng, n, round % 3);
    const auto c = chain(p);

    // Stationary row: the sparse path here, against the dense system with the normalisation in
    // place of the last balance equation.
    std::vector<int> all(n);
    for (int i = 0; i < n; ++i) all[i] = i;
    const auto sparse_pi = Stationary::solve_closed_class(c, all);
    ASSERT_TRUE(sparse_pi.ok());
    Rows balance(n, std::vector<Exact_rational::t>(n));
    std::vector<Exact_rational::t> normal(n);
    for (int r = 0; r < n; ++r)
      for (int k = 0; k < n; ++k) balance[r][k] = p[k][r] - (r == k ? q("1") : q("0"));
    balance[n - 1].assign(n, q("1"));
    normal[n - 1] = q("1");
    const auto dense_pi = L::solve({}, balance, normal);
    ASSERT_TRUE(std::holds_alternative<L::unique>(dense_pi));
    EXPECT_EQ(sparse_pi.value(), std::get<L::unique>(dense_pi).solution) << "n " << n;

    // Passage systems over all states but a few targets, plain and transposed; a checkpoint
    // callback keeps the dense elimination.
    Passage::indices states;
    std::vector<Exact_rational::t> rhs;
    for (int i = 0; i < n; ++i) {
      if (i % 17 == 3) continue;
      states.push_back(i);
      rhs.push_back(Exact_rational::make_exn(1 + i % 3, 1 + i % 4));
    }
    const L::checkpoint_callback dense = [](const L::checkpoint&) {};
    for (bool transposed : {false, true}) {
      const auto& m = Passage::transitions(c);
      const auto sparse_x = Passage::solve_on({}, m, states, rhs, transposed);
      const auto dense_x = Passage::solve_on(dense, m, states, rhs, transposed);
      ASSERT_TRUE(sparse_x.has_value() && dense_x.has_value());
      EXPECT_EQ(*sparse_x, *dense_x) << "n " << n << (transposed ? " transposed" : "");
    }
  }
}

// Σ_j (A⁻¹)_jj by one dense exact solve per column.
Exact_rational::t dense_trace_of_inverse(const Rows& a) {
  const std::size_t n = a.size();
  Exact_rational::t trace = q("0");
  for (std::size_t j = 0; j < n; ++j) {
    std::vector<Exact_rational::t> unit(n, q("0"));
    unit[j] = q("1");
    const auto x = L::solve({}, a, unit);
    trace += std::get<L::unique>(x).solution[j];
  }
  return trace;
}

TEST(SparseDeterminant, TraceOfTheInverseAgreesWithDenseSolves) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> value(-9, 9), percent(0, 99);
  for (int round = 0; round < 24; ++round) {
    const int n = 1 + (round * 7) % 20;
    Rows a(n, std::vector<Exact_rational::t>(n));
    if (round % 2 == 0) {
      // The fundamental system I − P + 1·e_0ᵀ of a sparse chain, as Kemeny's constant takes it.
      const Rows p = sparse_chain(rng, n, round % 4);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a[i][j] = (i == j ? q("1") : q("0")) - p[i][j] + (j == 0 ? q("1") : q("0"));
    } else {
      // Strictly diagonally dominant, so every principal minor is nonzero, of either sign, with
      // entries of every size: some of them past a machine word.
      mpz_class huge;
      mpz_ui_pow_ui(huge.get_mpz_t(), 7, 30);
      for (int i = 0; i < n; ++i) {
        mpq_class off = 0;
        for (int j = 0; j < n; ++j) {
          if (i == j || percent(rng) >= 8) continue;
          const mpz_class numerator = value(rng) * (round % 4 == 1 ? huge : mpz_class(1));
          a[i][j] = Exact_rational::make_exn(numerator, mpz_class(1 + j % 5));
          off += abs(a[i][j].gmp());
        }
        a[i][i] = Exact_rational::t::of_canonical((off + Exact_rational::make_exn(1 + i % 3, 2).gmp()) * (i % 3 == 0 ? -1 : 1));
      }
    }
    EXPECT_EQ(Sparse_determinant::trace_of_inverse(Exact_matrix::t::adopt(a)), dense_trace_of_inverse(a))
        << "round " << round << ", n " << n;
  }
  // Without a nonzero pivot in the order taken there is no trace to give.
  EXPECT_THROW(Sparse_determinant::trace_of_inverse(Exact_matrix::t::adopt({{q("0"), q("1")}, {q("1"), q("0")}})),
               Invalid_argument);
}

}  // namespace
}  // namespace sparse_solves_test
