/*
 * These tests check exact rational matrices from construction up to large powers, mostly by
 * comparing printed fractions that can be worked out by hand. The first ones build matrices from
 * square arrays or entry by entry and check validation, single steps and evolution. Later ones
 * cover the common-denominator integer form on which powers, caches and size limits rest. Powers
 * are compared with repeated products, cached powers with fresh ones, and progress reports with
 * their expected sequence. The size tests require work that would grow too large to be refused
 * before it starts. User mistakes come back as error results with fixed messages, while broken
 * index or exponent preconditions throw.
 */
#include "foundation/exact_matrix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "foundation/exact_backend.hpp"
#include "foundation/exact_size_limit.hpp"
#include "foundation/invalid_argument.hpp"
#include "support/rationals.hpp"

namespace exact_matrix_test {
namespace {

using namespace test_support;
namespace M = Exact_matrix;

TEST(ExactMatrix, SquareArrayCopiesRowsAndRefusesRagged) {
  // No rows at all is a valid matrix of order 0, not an error.
  EXPECT_EQ(M::dimension(M::of_square_array({}).value()), 0u);
  auto ragged = M::of_square_array(rows({{"1/2", "1/2"}, {"1"}}));
  ASSERT_FALSE(ragged.ok());
  EXPECT_EQ(ragged.error(), "Matrix must be square.");

  auto input = rows({{"1/2", "1/2"}, {"0", "1"}});
  M::t m = M::of_square_array(input).value();
  // The input is changed after construction and the copy after export. The matrix must show
  // neither the 7 nor the 9, so it shares no storage with either.
  input[0][0] = q("7");
  M::rows out = M::to_array_copy(m);
  out[1][1] = q("9");
  EXPECT_EQ(text(m), "[[1/2, 1/2], [0, 1]]");
  // For order 2 the index 2 is the first one out of range, and row and column are checked
  // separately.
  EXPECT_THROW(M::get(m, 2, 0), std::out_of_range);
  EXPECT_THROW(M::get(m, 0, 2), std::out_of_range);
}

// Entries handed over in any order: those of one row and column add up, zeros and zero sums
// are not stored, each row comes out in column order, and equal values are one value.
TEST(ExactMatrix, EntriesMadeOneByOneAddUpAndShareTheirValues) {
  M::t::builder b(3);
  // Values are registered first and entries then refer to them by handle. Registering 1/2 again
  // gives the same handle, so equality of handles stands for equality of values.
  const auto half = b.value(q("1/2")), third = b.value(q("1/3")), zero = b.value(q("0"));
  EXPECT_EQ(b.value(q("1/2")), half);
  b.add(0, 2, half);
  b.add(0, 0, third);
  b.add(0, 2, third);     // 1/2 + 1/3
  b.add(1, 1, half);
  b.add(1, 0, zero);      // not stored
  b.add(1, 2, third);
  b.add(1, 2, b.value(q("-1/3")));  // cancels
  b.add(2, 1, b.value(q("1/6")));
  b.add(2, 1, third);     // 1/6 + 1/3 = 1/2, the value already held
  // Finishing consumes the builder, so b must not be used after this line.
  const M::t m = std::move(b).finish();
  ASSERT_EQ(m.order(), 3u);
  const auto entries = [&](std::size_t i) {
    std::string out;
    for (const auto& e : m.nonzeros(i)) out += (out.empty() ? "" : " ") + std::to_string(e.column) + ":" + Exact_rational::to_weight_text(*e.value);
    return out;
  };
  // Column 2 was added before column 0, yet the row comes out by column, and 1/2 + 1/3 has become
  // one entry of 5/6.
  EXPECT_EQ(entries(0), "0:1/3 2:5/6");
  // Only the diagonal entry is left: the explicit zero and the pair 1/3, -1/3 are not stored.
  EXPECT_EQ(entries(1), "1:1/2");
  EXPECT_EQ(entries(2), "1:1/2");
  // This compares pointers, not numbers: the sum 1/6 + 1/3 formed while finishing must share the
  // stored 1/2.
  EXPECT_EQ(m.nonzeros(1)[0].value, m.nonzeros(2)[0].value);
  EXPECT_EQ(m.at(0, 2), q("5/6"));
  // Reading a position that is not stored gives 0 and is no error.
  EXPECT_EQ(m.at(1, 2), q("0"));
  EXPECT_THROW(M::t::builder(2).add(0, 2, 0), std::out_of_range);
}

TEST(ExactMatrix, ValidationMessages) {
  // The same message answers a negative entry, a wrong row sum and the empty matrix, so a failure
  // does not tell which rule was broken.
  const std::string stochastic =
      "Transition matrix entries must be nonnegative and every row must sum exactly to one.";
  // The cases come in near pairs. 2/7 + 4/11 + 27/77 is 22/77 + 28/77 + 27/77 = 1, and with 26/77
  // it falls short by 1/77. The row 3/2, -1/2 sums to one but has a negative entry. The long
  // numbers exercise sums close to and beyond machine words, where the last digit of one numerator
  // decides between valid and refused, so any rounding would show.
  struct Case { M::t m; bool ok; };
  for (const auto& c : {Case{M::t(), false}, Case{mat({{"1/2", "1/2"}, {"0", "1"}}), true},
                        Case{mat({{"3/2", "-1/2"}, {"0", "1"}}), false},
                        Case{mat({{"1/2", "1/3"}, {"0", "1"}}), false},
                        Case{mat({{"1/6", "1/3", "1/2"}, {"0", "1", "0"}, {"2/7", "4/11", "27/77"}}), true},
                        Case{mat({{"1/6", "1/3", "1/2"}, {"0", "1", "0"}, {"2/7", "4/11", "26/77"}}), false},
                        Case{mat({{"1/2305843009213693951", "2305843009213693950/2305843009213693951"},
                                  {"1/2305843009213693921", "2305843009213693920/2305843009213693921"}}),
                             true},
                        Case{mat({{"1/2305843009213693951", "2305843009213693921/2305843009213693921"},
                                  {"0", "1"}}),
                             false},
                        // A row whose common denominator passes 62 bits is summed in GMP.
                        Case{mat({{"1/2305843009213693951", "1/2305843009213693921",
                                   "5316911983139663413216565927855783999/5316911983139663417828251946283171871"},
                                  {"0", "1", "0"}, {"0", "0", "1"}}),
                             true},
                        Case{mat({{"1/2305843009213693951", "1/2305843009213693921",
                                   "5316911983139663413216565927855784000/5316911983139663417828251946283171871"},
                                  {"0", "1", "0"}, {"0", "0", "1"}}),
                             false}}) {
    auto r = M::validate_stochastic(c.m);
    EXPECT_EQ(r.ok(), c.ok) << text(c.m);
    if (!r.ok()) {
      EXPECT_EQ(r.error(), stochastic);
    }
  }

  // A null error marks an accepted distribution. The length is compared with n, the number of
  // matrix rows, separately from the test of sign and sum.
  struct DistCase { std::size_t n; M::row v; const char* error; };
  for (const auto& c : {
           DistCase{3, vec({"1/2", "1/2"}),
                    "Distribution must contain one exact rational probability per matrix row."},
           DistCase{2, vec({"1/3", "1/3"}), "Distribution must be nonnegative and sum exactly to one."},
           DistCase{2, vec({"3/2", "-1/2"}), "Distribution must be nonnegative and sum exactly to one."},
           DistCase{2, vec({"1/3", "2/3"}), nullptr}}) {
    auto r = M::validate_distribution(c.n, c.v);
    if (c.error) {
      EXPECT_EQ(r.error(), c.error) << text(c.v);
    } else {
      // Success hands the distribution back unchanged.
      EXPECT_EQ(r.value(), c.v);
    }
  }

  // Row 1 sums to 5/6 but row 0 is valid. Extracting row 0 must succeed, because only the selected
  // row is examined and not the whole matrix.
  M::t m = mat({{"1/2", "1/2"}, {"1/2", "1/3"}});
  // The index is signed so that -1 can be passed and refused with the same message as an index
  // past the last row.
  struct RowCase { long i; const char* error; };
  for (auto c : {RowCase{-1, "Starting-state index must identify a matrix row."},
                 RowCase{2, "Starting-state index must identify a matrix row."},
                 RowCase{1, "Selected matrix row must be an exact probability distribution."},
                 RowCase{0, nullptr}}) {
    auto r = M::extract_probability_row(m, c.i);
    if (c.error) {
      EXPECT_EQ(r.error(), c.error) << c.i;
    } else {
      EXPECT_EQ(text(r.value()), "[1/2, 1/2]");
    }
  }
}

TEST(ExactMatrix, AdvanceAndEvolve) {
  // Distributions are row vectors multiplied from the left. From 1/2, 1/2 the first state receives
  // 1/2 · 1/2 = 1/4, and the second receives 1/2 · 1 + 1/2 · 1/2 = 3/4.
  M::t p = mat({{"0", "1"}, {"1/2", "1/2"}});
  EXPECT_EQ(text(M::advance(vec({"1", "0"}), p)), "[0, 1]");
  EXPECT_EQ(text(M::advance(vec({"1/2", "1/2"}), p)), "[1/4, 3/4]");
  EXPECT_THROW(M::advance(vec({"1"}), p), std::out_of_range);
  // Zero steps return the start itself.
  EXPECT_EQ(text(M::evolve(vec({"1/3", "2/3"}), p, 0)), "[1/3, 2/3]");
  EXPECT_EQ(text(M::evolve(vec({"1", "0"}), p, 2)), "[1/2, 1/2]");
  EXPECT_EQ(text(M::multiply(p, p)), "[[1/2, 1/2], [1/4, 3/4]]");
  EXPECT_EQ(text(M::identity(2)), "[[1, 0], [0, 1]]");
}

TEST(ExactMatrix, EvolutionStaysExactOverManySteps) {
  M::t p = mat({{"1/3", "2/3"}, {"1/2", "1/2"}});
  // The evolution in one call must equal 200 single steps exactly, whichever way it computes the
  // result.
  M::row v = M::evolve(vec({"1", "0"}), p, 200);
  M::row stepwise = vec({"1", "0"});
  for (int k = 0; k < 200; ++k) stepwise = M::advance(stepwise, p);
  EXPECT_EQ(v, stepwise);
  EXPECT_TRUE(Exact_rational::is_one(M::row_sum(v)));
  // (-1/6)^200 decays in the entries, so the denominator is 6^200 over a small factor.
  std::size_t digits = v[0].den().get_str().size();
  EXPECT_GE(digits, 150u);
  EXPECT_LE(digits, 160u);
}

TEST(ExactMatrix, IntegerForms) {
  // All entries go over one common denominator and are stored row by row: over 6, the row 1/2, 1/2
  // becomes 3, 3 and the row 1/3, 2/3 becomes 2, 4. The second argument is a callback that does
  // nothing here.
  auto f = M::integer_representation(mat({{"1/2", "1/2"}, {"1/3", "2/3"}}), [] {});
  EXPECT_EQ(f.numerators, (std::vector<mpz_class>{3, 3, 2, 4}));
  EXPECT_EQ(f.denominator, 6);
  EXPECT_EQ(f.support, (std::vector<std::vector<std::size_t>>{{0, 1}, {0, 1}}));

  // The support lists the columns with nonzero entries for each row, while the numerators still
  // hold the zeros.
  f = M::integer_representation(mat({{"1/2", "0"}, {"0", "1/2"}}), [] {});
  EXPECT_EQ(f.numerators, (std::vector<mpz_class>{1, 0, 0, 1}));
  EXPECT_EQ(f.denominator, 2);
  EXPECT_EQ(f.support, (std::vector<std::vector<std::size_t>>{{0}, {1}}));

  // A matrix of zeros gets denominator 1, not 0.
  EXPECT_EQ(M::integer_representation(mat({{"0", "0"}, {"0", "0"}}), [] {}).denominator, 1);

  // The cycle has one nonzero entry in each row, so a product over the support has little to do.
  // The full matrix below gains nothing from that and must take the dense way.
  auto cycle = M::integer_representation(mat({{"0", "1", "0"}, {"0", "0", "1"}, {"1", "0", "0"}}), [] {});
  EXPECT_TRUE(M::prefers_sparse(cycle, cycle));
  auto dense = M::integer_representation(mat({{"1/2", "1/2"}, {"1/3", "2/3"}}), [] {});
  EXPECT_FALSE(M::prefers_sparse(dense, dense));

  // The count is that of repeated squaring: one squaring for each binary digit after the first,
  // plus one product for each further 1 digit. For 13, which is 1101 in binary, that is 3 + 2 = 5.
  for (auto [e, count] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 2}, {8, 3}, {13, 5}})
    EXPECT_EQ(M::multiplication_count_z(e), count) << e;
}

std::vector<double> power_reports(const M::t& m, long e) {
  std::vector<double> seen;
  // Collects every report in order, so the tests can check the sequence and not just the last
  // value.
  M::power_z([&](double x) { seen.push_back(x); }, m, e);
  return seen;
}

TEST(ExactMatrix, PowerProgress) {
  M::t m = mat({{"1/2", "1/2"}, {"1/3", "2/3"}});
  // Exponent 0 needs no product but still reports start and end. The empty matrix on the next line
  // reports only the end.
  EXPECT_EQ(power_reports(m, 0), (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(power_reports(M::t(), 5), (std::vector<double>{1.0}));
  // The final 1.0 occurs twice: once as the last tenth of the work and once as the closing report.
  EXPECT_EQ(power_reports(m, 1),
            (std::vector<double>{0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.0}));

  for (long e : {13L, 1000L}) {
    auto seen = power_reports(m, e);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);
    // The loop stops before the last pair, since the closing 1.0 may repeat the report before it.
    // Between the others progress must not fall, and each must reach a new whole percent.
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
      EXPECT_LE(seen[i - 1], seen[i]);
      EXPECT_NE(static_cast<long>(seen[i - 1] * 100), static_cast<long>(seen[i] * 100));
    }
  }
}

TEST(ExactMatrix, PowersAgreeWithRepeatedProducts) {
  // A fixed seed lets a failure be reproduced.
  std::mt19937_64 random(7);
  for (std::size_t n : {1u, 2u, 3u, 5u}) {
    M::rows r(n);
    for (auto& row : r)
      for (std::size_t j = 0; j < n; ++j)
        row.push_back(random() % 3 == 0 ? q("0") : Exact_rational::make(random() % 9, 1 + random() % 7).value());
    M::t m = M::of_square_array(r).value();
    M::t expected = M::identity(n);
    // At the top of each pass expected holds the power e: it starts as the identity and is
    // multiplied only after the comparison.
    for (long e = 0; e <= 9; ++e) {
      EXPECT_EQ(M::to_array_copy(M::power_z({}, m, e)), M::to_array_copy(expected)) << "n=" << n << " e=" << e;
      expected = M::multiply(expected, m);
    }
  }
  // The empty function stands for no progress reports.
  EXPECT_EQ(text(M::power_z({}, mat({{"1/2", "1/2"}, {"0", "1"}}), 3)), "[[1/8, 7/8], [0, 1]]");
}

TEST(ExactMatrix, PowerRefusesNegativeExponentAndRunawaySize) {
  M::t m = mat({{"1/3", "2/3"}, {"1/2", "1/2"}});
  try {
    M::power_z({}, m, -1);
    // Reached only if nothing was thrown; without it a missing refusal would pass.
    FAIL();
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Exact_matrix.power_z: negative exponent");
  }
  // The empty matrix returns before the exponent is looked at, so -1 does not throw here.
  EXPECT_EQ(M::power_z({}, M::t(), -1).order(), 0u);
  // With these fractions the entries grow with every product, so this exponent runs into the size
  // limit.
  EXPECT_THROW(M::power_z({}, m, mpz_class("9007199254740991")), Exact_size_limit::exceeded);
  // Entries that stay small are not refused however large the exponent.
  M::t swap = mat({{"0", "1"}, {"1", "0"}});
  // The exponent is odd, so the result is the swap itself and not the identity.
  EXPECT_EQ(text(M::power_z({}, swap, mpz_class("9007199254740991"))), "[[0, 1], [1, 0]]");
}

// The directed cycle of n states, forward 1/2, back 1/3, stay 1/6, as stored entries only.
M::t sparse_cycle(std::size_t n) {
  std::vector<std::vector<M::cell>> r(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The cells are written as back, stay, forward. The indexes wrap around, and n must be at
    // least 3, or the back and forward cells would fall on the same column.
    r[i] = {{(i + n - 1) % n, q("1/3")}, {i, q("1/6")}, {(i + 1) % n, q("1/2")}};
    // For state 0 the columns come out as n - 1, 0, 1, so each row is sorted by column before the
    // matrix adopts it.
    std::sort(r[i].begin(), r[i].end(), [](const M::cell& a, const M::cell& b) { return a.column < b.column; });
  }
  return M::t::adopt_nonzeros(std::move(r));
}

// The 64 × 64 diagonal matrix with 2^-k on its diagonal: its integer form's entries have k + 1
// bits, and P·P of 64 × 64 entries stays within the bound up to 8,188 bits an entry.
M::t diagonal_power_of_half(int k) {
  std::vector<std::vector<M::cell>> r(64);
  // Every row has its single entry on the diagonal. The shift is done on a big integer, so k may
  // go far beyond the width of a machine word.
  for (std::size_t i = 0; i < 64; ++i) r[i] = {{i, Exact_rational::make_exn(mpz_class(1), mpz_class(1) << k)}};
  return M::t::adopt_nonzeros(std::move(r));
}

TEST(ExactMatrix, PowersAreRefusedFromTheirSizesBeforeTheWork) {
  // A 50,000-state cycle: its n × n integer form would take 40 GB, its stored entries a few MB.
  const M::t cycle = sparse_cycle(50000);
  // The common denominator is 6, which takes 3 bits. It is the number of states and not the size
  // of the entries that makes the square too large.
  EXPECT_EQ(M::integer_form_bits(cycle), 3u);
  EXPECT_FALSE(M::square_within_size(cycle));
  EXPECT_THROW(M::power_z({}, cycle, 2), Exact_size_limit::exceeded);
  std::vector<double> reports;
  EXPECT_THROW(M::power_z([&](double x) { reports.push_back(x); }, cycle, 9), Exact_size_limit::exceeded);
  // The refusal has to come before the first progress report, even the opening 0.0.
  EXPECT_TRUE(reports.empty());
  M::row start(50000, q("0"));
  // From state 5 a single step reaches states 4, 5 and 6 with 1/3, 1/6 and 1/2, which is the slice
  // compared below. One step works on the stored entries and is allowed at this size, while four
  // steps are refused.
  start[5] = q("1");
  const auto one_step = Exact_backend::evolve_vector(start, cycle, 1);
  EXPECT_EQ(text(M::row(one_step.begin() + 4, one_step.begin() + 7)), "[1/3, 1/6, 1/2]");
  EXPECT_THROW(Exact_backend::evolve_vector(start, cycle, 4), Exact_size_limit::exceeded);

  // The refusal from the sizes is the product's own: a square just within the bound is made.
  EXPECT_EQ(M::integer_form_bits(diagonal_power_of_half(8187)), 8188u);
  EXPECT_TRUE(M::square_within_size(diagonal_power_of_half(8187)));
  // Squaring doubles the exponent of the diagonal entry, from 8187 to 16374.
  EXPECT_EQ(M::power_z({}, diagonal_power_of_half(8187), 2).at(63, 63),
            Exact_rational::make_exn(mpz_class(1), mpz_class(1) << 16374));
  EXPECT_FALSE(M::square_within_size(diagonal_power_of_half(8188)));
  EXPECT_THROW(M::power_z({}, diagonal_power_of_half(8188), 2), Exact_size_limit::exceeded);
}

TEST(ExactMatrix, CachedPowersMatchFreshOnes) {
  M::t m = mat({{"1/2", "1/4", "1/4"}, {"0", "1/3", "2/3"}, {"1", "0", "0"}});
  auto cache = M::create_power_cache(m);
  // The exponents are deliberately out of order: asking for 2 after 13 must give the right power
  // from a cache that already holds larger ones.
  for (long e : {0L, 1L, 6L, 13L, 2L}) {
    auto cached = M::cached_power_representation(cache, e);
    // Both sides are compared in integer form, so the cached one must use the same common
    // denominator and not just an equivalent multiple.
    auto fresh = M::integer_representation(M::power_z({}, m, e), [] {});
    EXPECT_EQ(cached.denominator, fresh.denominator) << e;
    EXPECT_EQ(cached.numerators, fresh.numerators) << e;
  }
}

TEST(ExactMatrix, TotalVariationOfPowers) {
  M::t swap = mat({{"0", "1"}, {"1", "0"}});
  M::row half = vec({"1/2", "1/2"});
  // Each power of the swap puts all mass on one state. Its distance to 1/2, 1/2 is half of 1/2 +
  // 1/2, so it stays 1/2 for every exponent.
  for (long t : {0L, 1L, 2L, 7L})
    EXPECT_EQ(M::maximum_total_variation_power({}, nullptr, swap, t, half).value(), q("1/2")) << t;
  // The sign is that of the distance minus epsilon: with distance 1/2, an epsilon of 1/4 gives 1
  // and 3/4 gives -1.
  struct Case { const char* epsilon; int sign; };
  for (auto c : {Case{"1/2", 0}, Case{"1/4", 1}, Case{"3/4", -1}})
    EXPECT_EQ(M::maximum_total_variation_power_compare({}, nullptr, swap, 3, half, q(c.epsilon)).value(), c.sign);

  M::t flat = mat({{"1/2", "1/2"}, {"1/2", "1/2"}});
  EXPECT_EQ(M::maximum_total_variation_power({}, nullptr, flat, 1, half).value(), q("0"));
  // For exponent 0 the rows are those of the identity. Against 1/4, 3/4 the first row lies 3/4
  // away and the second 1/4, and the maximum over the rows is returned.
  EXPECT_EQ(M::maximum_total_variation_power({}, nullptr, flat, 0, vec({"1/4", "3/4"})).value(), q("3/4"));

  // A cache is bound to one matrix object; with a callback it is not consulted.
  M::t twin = mat({{"0", "1"}, {"1", "0"}});
  auto cache = M::create_power_cache(twin);
  // The cached matrix has the same entries as swap but was built separately, and that is enough to
  // refuse it. Exponent 0 does not consult the cache, so the next call succeeds with the same
  // mismatch.
  EXPECT_EQ(M::maximum_total_variation_power({}, &cache, swap, 2, half).error(),
            "Power cache belongs to a different matrix.");
  EXPECT_TRUE(M::maximum_total_variation_power({}, &cache, swap, 0, half).ok());
  EXPECT_TRUE(M::maximum_total_variation_power([](double) {}, &cache, swap, 2, half).ok());
  // A copy of the matrix still counts as the one the cache was made for.
  M::t same = twin;
  EXPECT_EQ(M::maximum_total_variation_power({}, &cache, same, 5, half).value(), q("1/2"));

  // The first row is wrong in both exponent and length, and it must report the exponent, which
  // fixes the order of those two checks.
  struct Error { long t; M::t m; M::row pi; const char* message; };
  for (const auto& c : {Error{-1, swap, vec({"1"}), "Matrix exponent must be nonnegative."},
                        Error{1, swap, vec({"1"}), "Stationary distribution must match the matrix order."},
                        Error{1, M::t(), {}, "Matrix must be nonempty."}})
    EXPECT_EQ(M::maximum_total_variation_power({}, nullptr, c.m, c.t, c.pi).error(), c.message);

  std::vector<double> seen;
  // Only the ends of the sequence are fixed here: reports start at 0 and close at 1.
  M::maximum_total_variation_power([&](double x) { seen.push_back(x); }, nullptr, flat, 3, half);
  EXPECT_EQ(seen.front(), 0.0);
  EXPECT_EQ(seen.back(), 1.0);
}

}  // namespace
}  // namespace exact_matrix_test
