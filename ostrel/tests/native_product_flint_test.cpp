/*
 * Compares the bridge to the native FLINT kernel with the plain exact code, on random stochastic
 * matrices and on fixed cases. The bridge turns its arguments into kernel requests and reads the
 * reply token by token; a request it declines gives an empty result and leaves the call count
 * alone. Callback exceptions and the size limit end a computation by throwing instead. Once
 * installed, the bridge is reached through Exact_backend and Mixing, and the shared count then
 * shows whether the kernel really answered.
 */
#include "native_product/native_product_flint.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "analysis/mixing.hpp"
#include "chain/distribution.hpp"
#include "foundation/exact_backend.hpp"
#include "foundation/exact_size_limit.hpp"
#include "foundation/invalid_argument.hpp"
#include "support/rationals.hpp"

namespace native_product_flint_test {
namespace {

using namespace test_support;
namespace N = Native_product_flint;

Exact_rational::t proven_value(const Exact_backend::proven_entry& e) {
  mpz_class num(e[0]), den(e[1]), inverse(e[2]);
  EXPECT_GT(den, 0);
  EXPECT_EQ(gcd(num, den), 1);
  // Modulo 1 everything is 0, so a denominator of 1 has nothing to check. Adding den before the
  // second remainder lifts a negative one, because GMP gives a remainder the sign of the dividend.
  if (den > 1) {
    EXPECT_EQ(mpz_class((num * inverse % den + den) % den), 1) << e[0] << "/" << e[1];
  }
  return Exact_rational::make_exn(num, den);
}

// A random stochastic matrix with small denominators and some zero entries.
Exact_matrix::t random_stochastic(std::mt19937_64& random, std::size_t n) {
  Exact_matrix::rows rows(n);
  for (auto& row : rows) {
    std::vector<long> weights(n);
    long total = 0;
    for (auto& w : weights) total += w = random() % 4 == 0 ? 0 : 1 + static_cast<long>(random() % 9);
    // A row of zeros would mean dividing by zero, so one cell gets weight 1. Otherwise weights 3,
    // 0, 1 with total 4 become 3/4, 0, 1/4.
    if (total == 0) weights[random() % n] = total = 1;
    for (long w : weights) row.push_back(Exact_rational::make(w, total).value());
  }
  return Exact_matrix::of_square_array(rows).value();
}

TEST(NativeProductFlint, NativeAndExactPathsAgree) {
  // The fixed seed repeats the same cases on each run, and the trace below prints the one that
  // fails.
  std::mt19937_64 random(20261217);
  for (int round = 0; round < 40; ++round) {
    std::size_t n = 1 + random() % 7;
    Exact_matrix::t p = random_stochastic(random, n);
    long k = 2 + static_cast<long>(random() % 60);
    SCOPED_TRACE("n=" + std::to_string(n) + " k=" + std::to_string(k) + " P=" + text(p));

    Exact_matrix::t exact = Exact_matrix::power_z({}, p, k);
    auto native = N::power_matrix(p, k, {});
    ASSERT_TRUE(native.has_value());
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) EXPECT_EQ(proven_value((*native)[i][j]), Exact_matrix::get(exact, i, j));

    Exact_matrix::row v = Exact_matrix::to_array_copy(random_stochastic(random, n))[0];
    EXPECT_EQ(N::evolve_vector(v, p, k), Exact_matrix::evolve(v, p, k));

    // P − cI is usually nonsingular, sometimes not; both paths must agree either way.
    Exact_matrix::rows a = Exact_matrix::to_array_copy(p);
    // Each diagonal cell draws its own 1, 2 or 3. If all of them draw 1, the rows sum to zero and
    // the system is singular.
    for (std::size_t i = 0; i < n; ++i) a[i][i] = a[i][i] - Exact_rational::make(1 + static_cast<long>(random() % 3), 1).value();
    auto exact_solution = Exact_linear_system::solve({}, a, v);
    auto native_solution = N::solve_linear_system(a, v);
    // The same system held by its nonzero entries (P has zeros) is the same request.
    EXPECT_EQ(N::solve_sparse_system(Exact_matrix::t::adopt(a), v), native_solution);
    // The exact solver tells inconsistent from underdetermined systems; the native one answers
    // both with no value.
    if (auto* u = std::get_if<Exact_linear_system::unique>(&exact_solution)) {
      EXPECT_EQ(native_solution, u->solution);
    } else {
      EXPECT_FALSE(native_solution.has_value());
    }

    // The uniform vector is just a target of the right length and need not be stationary for P,
    // since both routes measure against the same one.
    Exact_matrix::row pi = Exact_matrix::row(n, Exact_rational::make(1, static_cast<long>(n)).value());
    Exact_rational::t epsilon = Exact_rational::make(1 + static_cast<long>(random() % 5), 8).value();
    auto accelerator = N::mixing_factory(Exact_matrix::to_array_copy(p), pi, epsilon);
    ASSERT_TRUE(accelerator.has_value());
    EXPECT_EQ(accelerator->worst_case(k, {}),
              Exact_matrix::maximum_total_variation_power_compare({}, nullptr, p, k, pi, epsilon).value());
    auto from_start = Distribution::total_variation(Exact_matrix::to_array_copy(exact)[0], pi).value();
    EXPECT_EQ(accelerator->from_state(k, 0, {}), Exact_rational::compare(from_start, epsilon));
  }
}

TEST(NativeProductFlint, DeclinesWithoutCountingAndCountsAnswers) {
  Exact_matrix::t p = mat({{"1/2", "1/2"}, {"0", "1"}});
  // Other tests raise this shared count, so it is compared with its value here and not with 0.
  // None of the declined requests below may change it, the singular systems included.
  auto before = N::call_count();
  // The exponent is 2^64, one past the largest that fits the kernel's unsigned word.
  EXPECT_FALSE(N::power_matrix(p, mpz_class("18446744073709551616"), {}).has_value());
  EXPECT_FALSE(N::evolve_vector(vec({"1", "0"}), p, -1).has_value());
  EXPECT_FALSE(N::solve_linear_system(rows({{"1", "1"}, {"1", "1"}}), vec({"1", "2"})).has_value());
  EXPECT_FALSE(N::solve_linear_system({}, {}).has_value());
  EXPECT_FALSE(N::solve_linear_system(rows({{"1", "1"}, {"1"}}), vec({"1", "2"})).has_value());
  EXPECT_FALSE(N::solve_sparse_system(Exact_matrix::t::adopt(rows({{"1", "1"}, {"1", "1"}})), vec({"1", "2"})).has_value());
  EXPECT_FALSE(N::solve_sparse_system(Exact_matrix::t::adopt(rows({{"1", "1"}, {"1", "1"}})), vec({"1"})).has_value());
  EXPECT_FALSE(N::power_matrix(Exact_matrix::t(), 2, {}).has_value());  // the kernel refuses n = 0
  EXPECT_FALSE(N::mixing_factory(Exact_matrix::to_array_copy(p), vec({"1"}), q("1/4")).has_value());
  EXPECT_EQ(N::call_count(), before);
  EXPECT_EQ(N::evolve_vector(vec({"1", "0"}), p, 1), vec({"1/2", "1/2"}));
  EXPECT_EQ(N::call_count(), before + 1);
  auto power = N::power_matrix(p, 3, {});
  ASSERT_TRUE(power.has_value());
  EXPECT_EQ((*power)[0][1][0], "7");
  EXPECT_EQ((*power)[0][1][1], "8");
  EXPECT_EQ(N::call_count(), before + 2);

  // From `native_power_order_limit` states on, powers are the exact core's: the bridge
  // declines without a kernel call, and the registered backend gives the computed matrix.
  std::mt19937_64 random(55);
  for (std::size_t n : {N::native_power_order_limit - 1, N::native_power_order_limit}) {
    Exact_matrix::t big = random_stochastic(random, n);
    const bool native = n < N::native_power_order_limit;
    const auto calls = N::call_count();
    EXPECT_EQ(N::power_matrix(big, 3, {}).has_value(), native) << n;
    EXPECT_EQ(N::call_count(), calls + (native ? 1 : 0)) << n;
  }
}

TEST(NativeProductFlint, ProgressErrorsAndSizeLimitEndTheComputation) {
  Exact_matrix::t p = mat({{"1/3", "2/3"}, {"1/2", "1/2"}});
  std::vector<double> seen;
  N::power_matrix(p, 500, [&](double x) { seen.push_back(x); });
  EXPECT_EQ(seen.front(), 0.0);
  EXPECT_EQ(seen.back(), 1.0);
  // Has no base class, so a handler for std::exception would not catch it; the thrown type itself
  // has to come through the bridge.
  struct cancelled {};
  EXPECT_THROW(N::power_matrix(p, 500, [](double x) { if (x > 0.5) throw cancelled{}; }), cancelled);
  // This exponent fits a machine word, so it is not declined for its range; the size of the
  // entries ends the computation with an exception instead of an empty result.
  EXPECT_THROW(N::power_matrix(p, mpz_class("9007199254740991"), {}), Exact_size_limit::exceeded);
}

TEST(NativeProductFlint, ResponseTokens) {
  EXPECT_EQ(N::tokens("  ok 0  1 2\n"), (std::vector<std::string>{"ok", "0", "1", "2"}));
  // The number after ok counts the progress values that follow: 2 takes 0.25 and 0.5. The pair 3
  // and -6 is then read as -1/2, and with nothing left another read raises.
  auto c = N::cursor(N::tokens("ok 2 0.25 0.5 3 -6"));
  EXPECT_EQ(N::next(c), "ok");
  std::vector<double> seen;
  N::emit_progress([&](double x) { seen.push_back(x); }, c);
  EXPECT_EQ(seen, (std::vector<double>{0.25, 0.5}));
  EXPECT_EQ(N::rational(c), q("-1/2"));
  try {
    N::next(c);
    FAIL();
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "native FLINT response ended early");
  }
  // Entries are flattened to numerator and denominator in turn; the integer -3 gets a denominator
  // of 1.
  EXPECT_EQ(N::matrix_fields(rows({{"1/2", "-3"}})), (std::vector<std::string>{"1", "2", "-3", "1"}));
  EXPECT_TRUE(N::fits_native_ulong(mpz_class("18446744073709551615")));
  EXPECT_FALSE(N::fits_native_ulong(mpz_class("18446744073709551616")));
  EXPECT_FALSE(N::fits_native_ulong(-1));
}

TEST(NativeProductFlint, InstallRegistersTheKernel) {
  N::install();
  ASSERT_TRUE(Exact_backend::registered().has_value());
  ASSERT_TRUE(static_cast<bool>(Mixing::generic_accelerator()));
  Exact_matrix::t p = mat({{"1/2", "1/2"}, {"0", "1"}});
  auto before = N::call_count();
  auto power = Exact_backend::power_matrix({}, p, 3);
  ASSERT_TRUE(std::holds_alternative<Exact_backend::accelerated>(power));
  EXPECT_EQ(text(Exact_backend::evolve_vector(vec({"1", "0"}), p, 2)), "[1/4, 3/4]");
  EXPECT_EQ(Exact_backend::solve_linear_system({}, rows({{"2", "1"}, {"1", "3"}}), vec({"3", "5"})),
            Exact_linear_system::result(Exact_linear_system::unique{vec({"4/5", "7/5"})}));
  // One call each for the power, the vector and the system shows that the kernel answered all
  // three.
  EXPECT_EQ(N::call_count(), before + 3);
  // Exactness at size: 200 steps of a two-state chain, denominators of about 155 digits.
  Exact_matrix::t q = mat({{"1/3", "2/3"}, {"1/2", "1/2"}});
  auto v = Exact_backend::evolve_vector(vec({"1", "0"}), q, 200);
  EXPECT_EQ(v, Exact_matrix::evolve(vec({"1", "0"}), q, 200));
  EXPECT_GE(v[0].den().get_str().size(), 150u);
}

}  // namespace
}  // namespace native_product_flint_test
