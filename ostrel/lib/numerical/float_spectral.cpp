/*
 * Diagonalises a symmetric matrix by plane rotations and then measures the result against the
 * matrix it started from. `decompose` refuses input that is too asymmetric or whose scale is not
 * finite, averages the two halves, and sweeps over the off-diagonal entries until they fall below
 * a threshold or the sweep limit is reached. The sorted diagonal gives the eigenvalues and the
 * accumulated rotations the eigenvectors. `quality` computes the error figures, and these decide
 * whether the answer counts as ok. No state is kept between calls.
 */
#include "numerical/float_spectral.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Float_spectral {

double maximum(double a, double b) { return a > b ? a : b; }
double product(double a, double b) { return a * b; }

// The largest row sum of absolute values, which no eigenvalue exceeds in size: rows {2, -1} and
// {-1, 2} give 3, and their eigenvalues are 1 and 3. An empty matrix gives 0.
double matrix_infinity_norm(const matrix& m) {
  double best = 0.0;
  for (const auto& row : m) {
    double sum = 0.0;
    for (double x : row) sum += std::fabs(x);
    best = maximum(best, sum);
  }
  return best;
}

double normalized_symmetry_error(const matrix& m, double scale) {
  double worst = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    for (std::size_t j = i + 1; j < m.size(); ++j) worst = maximum(worst, std::fabs(m[i][j] - m[j][i]));
  }
  // Relative for large matrices and absolute below a scale of 1: a difference of 1e-10 at scale
  // 1000 counts as 1e-13. The floor of 1 also avoids dividing by zero for a zero matrix.
  return worst / maximum(1.0, scale);
}

matrix identity_matrix(int n) {
  matrix id(static_cast<std::size_t>(n), vector(static_cast<std::size_t>(n), 0.0));
  for (int i = 0; i < n; ++i) id[i][i] = 1.0;
  return id;
}

// Reads only the upper triangle, so it relies on the rotations writing both halves. Below order 2
// it gives 0, and `decompose` then makes no sweep.
double maximum_off_diagonal(const matrix& m) {
  double worst = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    for (std::size_t j = i + 1; j < m.size(); ++j) worst = maximum(worst, std::fabs(m[i][j]));
  }
  return worst;
}

// The length of m * v - lambda * v, divided by the matrix scale, the eigenvalue's size or 1,
// whichever is largest.
double normalized_residual(const matrix& m, double lambda, const vector& v, double scale) {
  double squares = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    double row = 0.0;
    for (std::size_t j = 0; j < m.size(); ++j) row += m[i][j] * v[j];
    const double r = row - lambda * v[i];
    squares += r * r;
  }
  return std::sqrt(squares) / maximum(1.0, maximum(scale, std::fabs(lambda)));
}

double orthogonality_error(const std::vector<vector>& vectors) {
  double worst = 0.0;
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    // Starting at j = i includes each vector with itself, so a wrong length counts as well as a
    // wrong angle.
    for (std::size_t j = i; j < vectors.size(); ++j) {
      double dot = 0.0;
      for (std::size_t k = 0; k < vectors[i].size(); ++k) dot += vectors[i][k] * vectors[j][k];
      worst = maximum(worst, std::fabs(dot - (i == j ? 1.0 : 0.0)));
    }
  }
  return worst;
}

double normalized_trace_error(const matrix& m, const vector& eigenvalues, double scale) {
  double trace = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) trace += m[i][i];
  double sum = 0.0;
  for (double x : eigenvalues) sum += x;
  const double n = static_cast<double>(m.size());
  // A trace is a sum of n diagonal entries, each at most `scale` in size, hence the factor n.
  return std::fabs(trace - sum) / maximum(1.0, maximum(n * scale, std::fabs(trace)));
}

quality_record quality(const matrix& m, const vector& eigenvalues, const std::vector<vector>& eigenvectors,
                       double scale, double symmetry_error, int sweeps, int rotations, bool converged,
                       const tolerances& tol, int sweep_limit) {
  double residual = 0.0;
  for (std::size_t k = 0; k < eigenvalues.size(); ++k) {
    residual = maximum(residual, normalized_residual(m, eigenvalues[k], eigenvectors[k], scale));
  }
  return quality_record{converged,
                        sweeps,
                        rotations,
                        sweep_limit,
                        scale,
                        symmetry_error,
                        residual,
                        orthogonality_error(eigenvectors),
                        normalized_trace_error(m, eigenvalues, scale),
                        tol};
}

decomposition decompose(const matrix& a, std::optional<int> sweep_limit, std::optional<tolerances> given) {
  const int limit = sweep_limit.value_or(default_max_sweeps);
  const tolerances tol = given.value_or(default_tolerances);
  const std::size_t n = a.size();
  const double scale = matrix_infinity_norm(a);
  const double sym = normalized_symmetry_error(a, scale);
  // Written as a negated comparison so that an error figure that is NaN is refused too.
  if (!(sym <= tol.symmetry)) {
    decomposition out;
    out.reason = failure_reason::Asymmetric;
    out.quality = quality_record{false, 0, 0, limit, scale, sym, std::nullopt, std::nullopt, std::nullopt, tol};
    return out;
  }
  if (!std::isfinite(scale)) {
    // The row sums overflow: neither the rotation threshold nor any check can be trusted, and a
    // zero convergence tolerance would make the threshold NaN, so the sweeps would never stop.
    decomposition out;
    out.reason = failure_reason::Validation_failed;
    out.quality = quality_record{false, 0, 0, limit, scale, sym, std::nullopt, std::nullopt, std::nullopt, tol};
    return out;
  }
  matrix b = a;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      // Both halves get the same average, so the working matrix is exactly symmetric, as the
      // rotations assume.
      if (i != j) b[i][j] = (a[i][j] + a[j][i]) / 2.0;
    }
  }
  matrix w = b;
  matrix v = identity_matrix(static_cast<int>(n));
  const double threshold = tol.convergence * maximum(1.0, scale);
  bool converged = maximum_off_diagonal(w) <= threshold;
  int sweeps = 0;
  int rotations = 0;
  // Zeroing one entry can make earlier ones nonzero again, so whole sweeps are repeated. For n = 3
  // a sweep visits (0,1), (0,2), (1,2).
  while (!converged && sweeps < limit) {
    ++sweeps;
    for (std::size_t p = 0; p + 1 < n; ++p) {
      for (std::size_t q = p + 1; q < n; ++q) {
        const double apq = w[p][q];
        // The same threshold as the convergence test, so a sweep that skips every pair is followed
        // by convergence.
        if (std::fabs(apq) <= threshold) continue;
        const double theta = (w[q][q] - w[p][p]) / (2.0 * apq);
        // The smaller root of t * t + 2 * theta * t - 1 = 0, which keeps the angle within 45
        // degrees. For rows {2, 1} and {1, 2}, theta is 0 and t is 1, and the diagonal becomes 1
        // and 3.
        const double t = theta == 0.0 ? 1.0
                                      : std::copysign(1.0, theta) / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
        const double c = 1.0 / std::sqrt(1.0 + t * t);
        const double s = t * c;
        for (std::size_t k = 0; k < n; ++k) {
          // The four entries where rows and columns p and q cross are set directly after this
          // loop.
          if (k == p || k == q) continue;
          const double x = w[k][p];
          const double y = w[k][q];
          w[k][p] = w[p][k] = c * x - s * y;
          w[k][q] = w[q][k] = s * x + c * y;
        }
        w[p][p] -= t * apq;
        w[q][q] += t * apq;
        // Set to zero outright, so no rounding residue is left behind.
        w[p][q] = w[q][p] = 0.0;
        // Applies the same rotation to the columns of v, which thus stay matched to the diagonal
        // entries of w.
        for (std::size_t k = 0; k < n; ++k) {
          const double x = v[k][p];
          const double y = v[k][q];
          v[k][p] = c * x - s * y;
          v[k][q] = s * x + c * y;
        }
        ++rotations;
      }
    }
    converged = maximum_off_diagonal(w) <= threshold;
  }
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts positions rather than values, so that eigenvalues and vectors are picked in one order;
  // equal eigenvalues keep their index order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return w[x][x] > w[y][y]; });
  decomposition out;
  for (std::size_t k = 0; k < n; ++k) {
    out.eigenvalues.push_back(w[order[k]][order[k]]);
    vector column(n);
    for (std::size_t i = 0; i < n; ++i) column[i] = v[i][order[k]];
    out.eigenvectors.push_back(std::move(column));
  }
  // Measured against b, not the rotated w, so errors gathered during the rotations show up. Values
  // and vectors stay filled in even when the outcome is not ok.
  out.quality = quality(b, out.eigenvalues, out.eigenvectors, scale, sym, sweeps, rotations, converged, tol, limit);
  if (!converged) {
    out.reason = failure_reason::Not_converged;
  } else if (!(*out.quality.maximumEigenpairResidual <= tol.residual) ||
             !(*out.quality.orthogonalityError <= tol.orthogonality) || !(*out.quality.traceError <= tol.trace)) {
    // A measure that is not a number (overflow in the checks) fails as well.
    out.reason = failure_reason::Validation_failed;
  } else {
    out.ok = true;
  }
  return out;
}

}  // namespace Float_spectral
