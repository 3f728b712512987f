// Sparse stepping, the shared certificate checks and the hypercube label functions.

#include <gtest/gtest.h>

#include "analysis/hypercube_quotient.hpp"
#include "analysis/sparse_transition.hpp"
#include "analysis/certificate_checks.hpp"
#include "fixtures.hpp"
#include "foundation/invalid_argument.hpp"

namespace small_helpers_test {
namespace {

using namespace fixtures;

// A row is stored as (column, value) pairs in column order, without the zeros. advance multiplies
// a row vector by the matrix: (1, 0) becomes (1/2, 1/2), and the second step gives 1/2 · 1/2 = 1/4
// and 1/4 + 1/2 = 3/4.
TEST(SparseTransition, KeepsNonzeroEntriesAndSteps) {
  auto sparse = Sparse_transition::of_matrix(rows({{"1/2", "1/2"}, {"0", "1"}}));
  ASSERT_EQ(sparse.size(), 2u);
  EXPECT_EQ(sparse[0], (std::vector<std::pair<int, Exact_rational::t>>{{0, q("1/2")}, {1, q("1/2")}}));
  EXPECT_EQ(sparse[1], (std::vector<std::pair<int, Exact_rational::t>>{{1, q("1")}}));
  auto once = Sparse_transition::advance(sparse, vec({"1", "0"}));
  EXPECT_EQ(once, vec({"1/2", "1/2"}));
  EXPECT_EQ(Sparse_transition::advance(sparse, once), vec({"1/4", "3/4"}));

  // Rows need not sum to 1. Mass on a state with an empty row disappears, but the result keeps its
  // full length.
  auto with_empty_row = Sparse_transition::of_matrix(rows({{"0", "0"}, {"1", "0"}}));
  EXPECT_TRUE(with_empty_row[0].empty());
  EXPECT_EQ(Sparse_transition::advance(with_empty_row, vec({"1", "0"})), vec({"0", "0"}));
}

// The list must hold each of 0 to n - 1 exactly once. The failing rows are a duplicate, an index
// equal to n, a list that is too short and a negative index; the empty list is valid for n = 0.
TEST(CertificateChecks, IndexPermutation) {
  struct Case {
    int n;
    std::vector<int> list;
    bool expected;
  };
  const Case cases[] = {{0, {}, true},          {3, {2, 0, 1}, true}, {3, {0, 0, 1}, false},
                        {3, {0, 1, 3}, false},  {3, {0, 1}, false},   {2, {-1, 1}, false},
                        {1, {0}, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(Structural_certificate::index_permutation(c.n, c.list), c.expected) << c.n;
  }
}

// connected takes neighbour lists: a single vertex is connected, an empty graph is not. normalized
// divides by the sum, here 4, and gives nothing for either of the two vectors that sum to zero.
TEST(CertificateChecks, ConnectedNormalizedHoldingMovement) {
  EXPECT_TRUE(Structural_certificate::connected({{}}));
  EXPECT_FALSE(Structural_certificate::connected({{}, {}}));
  EXPECT_FALSE(Structural_certificate::connected({}));
  EXPECT_TRUE(Structural_certificate::connected({{2}, {2}, {0, 1}}));

  EXPECT_EQ(Structural_certificate::normalized(vec({"1", "1", "2"})), vec({"1/4", "1/4", "1/2"}));
  EXPECT_FALSE(Structural_certificate::normalized(vec({"0", "0"})));
  EXPECT_FALSE(Structural_certificate::normalized(vec({"1", "-1"})));

  // Holding must lie in [0, 1): 0 is allowed, 1 is not.
  for (auto [h, valid] : {std::pair{"0", true}, {"1/2", true}, {"1", false}, {"-1/2", false}}) {
    EXPECT_EQ(Structural_certificate::valid_holding(q(h)), valid) << h;
  }
  struct Move {
    const char* h;
    int d;
    std::optional<Exact_rational::t> expected;
  };
  // The movement is (1 - h) / d, so h = 1/3 and d = 2 give (2/3) / 2 = 1/3. There is no value for
  // d = 0 or for a holding outside the valid range.
  const Move moves[] = {{"0", 4, q("1/4")}, {"1/3", 2, q("1/3")}, {"1/2", 0, {}}, {"1", 3, {}},
                        {"-1", 2, {}}};
  for (const auto& m : moves) {
    EXPECT_EQ(Structural_certificate::expected_movement(q(m.h), m.d), m.expected) << m.h << " " << m.d;
  }
}

TEST(HypercubeQuotient, BinomialAndLabels) {
  EXPECT_EQ(Hypercube_quotient::binomial(12, 6), 924);
  EXPECT_EQ(Hypercube_quotient::binomial(5, 0), 1);
  EXPECT_EQ(Hypercube_quotient::binomial(5, 5), 1);
  // Far beyond 64 bits, so the expected value has to be built from a string.
  EXPECT_EQ(Hypercube_quotient::binomial(100, 50), mpz_class("100891344545564193334812497256"));

  EXPECT_EQ(Hypercube_quotient::hamming_distance("0110", "0011"), 2);
  EXPECT_EQ(Hypercube_quotient::hamming_distance("", ""), 0);
  // Labels of different length have no distance, which is distinct from the distance 0 of two
  // empty labels.
  EXPECT_FALSE(Hypercube_quotient::hamming_distance("01", "011"));

  using Class = std::optional<std::pair<int, int>>;
  struct Case {
    const char *a, *b, *v;
    Class expected;
  };
  // The first number counts the places where v departs from a among those where a and b differ,
  // the second among those where they agree. For 000, 110 and 011, the first two places hold one
  // departure and the last holds one, giving (1, 1). A character other than 0 or 1, or unequal
  // lengths, gives no class.
  const Case cases[] = {
      {"000", "110", "011", std::pair{1, 1}}, {"000", "110", "000", std::pair{0, 0}},
      {"000", "110", "110", std::pair{2, 0}}, {"000", "110", "001", std::pair{0, 1}},
      {"000", "110", "0x1", {}},              {"0a0", "110", "011", {}},
      {"000", "11", "011", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hypercube_quotient::two_boundary_class(c.a, c.b, c.v), c.expected) << c.v;
  }
}

// State k is the distance from a fixed vertex: it holds with h, moves down with (1 - h)k/d and up
// with (1 - h)(d - k)/d. For d = 2, h = 1/2 the middle row is 1/4, 1/2, 1/4.
TEST(HypercubeQuotient, ShellKernel) {
  EXPECT_EQ(Exact_matrix::to_array_copy(Hypercube_quotient::shell_kernel(2, q("1/2"))),
            rows({{"1/2", "1/2", "0"}, {"1/4", "1/2", "1/4"}, {"0", "1/2", "1/2"}}));
  // With d = 0 there is nowhere to move, and the single entry is the holding itself, not 1.
  EXPECT_EQ(Exact_matrix::to_array_copy(Hypercube_quotient::shell_kernel(0, q("1/3"))), rows({{"1/3"}}));
  EXPECT_EQ(Hypercube_quotient::shell_stationary(2), vec({"1/4", "1/2", "1/4"}));
  EXPECT_EQ(Hypercube_quotient::shell_stationary(0), vec({"1"}));
}

// The boundaries must be distinct and fit in the cube: 1 <= m <= d. In the last matrix, class (0,
// 0) steps to (0, 1) with 2/3 and to (1, 0), which is index 3, with 1/3.
TEST(HypercubeQuotient, TwoBoundaryKernel) {
  for (auto [d, m] : {std::pair{3, 0}, {2, 3}, {0, 0}, {3, -1}}) {
    try {
      Hypercube_quotient::two_boundary_kernel(d, m, q("0"));
      // Reached only if the call did not throw.
      ADD_FAILURE() << d << " " << m;
    } catch (const Invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Hypercube_quotient.two_boundary_kernel: invalid dimensions");
    }
  }
  // Boundaries at full distance: the shell chain seen from one of them.
  EXPECT_EQ(Exact_matrix::to_array_copy(Hypercube_quotient::two_boundary_kernel(3, 3, q("1/4"))),
            Exact_matrix::to_array_copy(Hypercube_quotient::shell_kernel(3, q("1/4"))));
  // d = 3, m = 1: classes (i, j) with i <= 1, j <= 2, numbered 3i + j.
  EXPECT_EQ(Exact_matrix::to_array_copy(Hypercube_quotient::two_boundary_kernel(3, 1, q("0"))),
            rows({{"0", "2/3", "0", "1/3", "0", "0"},
                  {"1/3", "0", "1/3", "0", "1/3", "0"},
                  {"0", "2/3", "0", "0", "0", "1/3"},
                  {"1/3", "0", "0", "0", "2/3", "0"},
                  {"0", "1/3", "0", "1/3", "0", "1/3"},
                  {"0", "0", "1/3", "0", "2/3", "0"}}));
}

}  // namespace
}  // namespace small_helpers_test
