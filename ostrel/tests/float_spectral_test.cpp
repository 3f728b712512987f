/*
 * Checks an eigenvalue solver for symmetric matrices that removes off-diagonal entries by sweeps
 * of rotations. A result carries a success flag, a failure reason and quality figures, and the
 * failure tests read those figures too. Eigenvalues are expected in descending order, which the
 * larger test relies on when it pairs them with a formula.
 */
#include "numerical/float_spectral.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Float_spectral::float_spectral_test {
namespace {


TEST(FloatSpectral, SmallCases) {
  auto one = decompose({{5.0}});
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(one.eigenvalues, (vector{5.0}));
  EXPECT_EQ(one.eigenvectors, (std::vector<vector>{{1.0}}));
  EXPECT_EQ(one.quality.sweeps, 0);

  // A diagonal matrix needs no rotation, only sorting. The 3 moves to the front and the two equal
  // eigenvalues keep their original order, index 0 before index 2.
  auto diagonal = decompose({{1.0, 0.0, 0.0}, {0.0, 3.0, 0.0}, {0.0, 0.0, 1.0}});
  ASSERT_TRUE(diagonal.ok);
  EXPECT_EQ(diagonal.eigenvalues, (vector{3.0, 1.0, 1.0}));
  EXPECT_EQ(diagonal.eigenvectors, (std::vector<vector>{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}));
  EXPECT_EQ(diagonal.quality.rotations, 0);

  auto pair = decompose({{2.0, 1.0}, {1.0, 2.0}});
  ASSERT_TRUE(pair.ok);
  EXPECT_NEAR(pair.eigenvalues[0], 3.0, 1e-15);
  EXPECT_NEAR(pair.eigenvalues[1], 1.0, 1e-15);
  EXPECT_EQ(pair.quality.sweeps, 1);
  // The only off-diagonal pair vanishes after a single rotation, leaving 2 + 1 and 2 - 1. The
  // scale of 3 matches the absolute row sum 2 + 1.
  EXPECT_EQ(pair.quality.rotations, 1);
  EXPECT_EQ(pair.quality.matrixScale, 3.0);

  auto empty = decompose({});
  ASSERT_TRUE(empty.ok);
  EXPECT_TRUE(empty.eigenvalues.empty());
  EXPECT_EQ(empty.quality.traceError, 0.0);
}

TEST(FloatSpectral, Failures) {
  // The mismatch |1 - 0| = 1 is found before any sweep, so no eigenpair residual exists.
  auto asymmetric = decompose({{0.0, 1.0}, {0.0, 0.0}});
  EXPECT_EQ(asymmetric.reason, failure_reason::Asymmetric);
  EXPECT_EQ(asymmetric.quality.symmetryError, 1.0);
  EXPECT_EQ(asymmetric.quality.sweeps, 0);
  EXPECT_FALSE(asymmetric.quality.maximumEigenpairResidual);

  // The second argument limits the sweeps. With none allowed the off-diagonal 1 remains, yet the
  // residual is still reported.
  auto stopped = decompose({{2.0, 1.0}, {1.0, 2.0}}, 0);
  EXPECT_EQ(stopped.reason, failure_reason::Not_converged);
  EXPECT_EQ(stopped.quality.maxSweeps, 0);
  EXPECT_TRUE(stopped.quality.maximumEigenpairResidual);

  tolerances strict;
  // An error magnitude cannot be below zero, so this tolerance makes validation fail on a matrix
  // that otherwise succeeds.
  strict.trace = -1.0;
  EXPECT_EQ(decompose({{2.0, 1.0}, {1.0, 2.0}}, std::nullopt, strict).reason, failure_reason::Validation_failed);
}

// Entries whose row sums overflow: the true eigenvalues of the first are 2e308 (not a double)
// and 0, and with a zero convergence tolerance the rotation threshold of either would be NaN.
TEST(FloatSpectral, OverflowingScaleFailsAtOnce) {
  tolerances zero;
  zero.convergence = 0.0;
  for (const matrix& m : {matrix{{1e308, 1e308}, {1e308, 1e308}}, matrix{{1e308, -1e308}, {-1e308, 1e308}},
                          matrix{{1.7e308, 1.7e308}, {1.7e308, -1.7e308}}}) {
    for (const auto& tol : {default_tolerances, zero}) {
      // With a sweep limit this high, a solver that kept iterating on infinite or NaN values would
      // practically never return. The zero sweep count shows that it stops beforehand.
      const auto d = decompose(m, 2147483647, tol);
      EXPECT_FALSE(d.ok);
      EXPECT_EQ(d.reason, failure_reason::Validation_failed);
      EXPECT_EQ(d.quality.sweeps, 0);
      EXPECT_TRUE(std::isinf(d.quality.matrixScale));
    }
  }
}

TEST(FloatSpectral, LargerMatrixMeetsItsOwnChecks) {
  // The path graph's adjacency: eigenvalues 2 cos(k pi / (n + 1)).
  const int n = 12;
  matrix a(n, vector(n, 0.0));
  for (int i = 0; i + 1 < n; ++i) a[i][i + 1] = a[i + 1][i] = 1.0;
  auto out = decompose(a);
  ASSERT_TRUE(out.ok);
  // The cosine falls as k grows, so k = 0 gives the largest eigenvalue, 2 cos(pi/13), about 1.94.
  for (int k = 0; k < n; ++k) EXPECT_NEAR(out.eigenvalues[k], 2.0 * std::cos((k + 1) * std::numbers::pi / (n + 1)), 1e-12);
  EXPECT_LE(*out.quality.orthogonalityError, 1e-12);
}

}  // namespace
}  // namespace Float_spectral::float_spectral_test
