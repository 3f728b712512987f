/*
 * Builds small exact chains for the walk on the 2^d hypercube vertices by counting coordinates
 * instead of tracking them. A step flips one of d coordinates, so the chance that a count changes
 * is the moving probability times the number of coordinates that would change it, over d; share
 * computes this for both kernels and square turns the rows into a matrix. The pair from
 * two_boundary_class numbers a state of two_boundary_kernel when m is the distance between the
 * boundary labels.
 */
#include "analysis/hypercube_quotient.hpp"

#include <algorithm>
#include <stdexcept>

#include "foundation/invalid_argument.hpp"

namespace Hypercube_quotient {

mpz_class binomial(long n, long k) {
  const long m = std::min(k, n - k);
  mpz_class c = 1;
  for (long i = 1; i <= m; ++i) {
    c *= n - m + i;
    // After step i, c is C(n - m + i, i), an integer, so the division leaves no remainder. For
    // C(5, 2), c goes 1, 4, 10.
    mpz_divexact_ui(c.get_mpz_t(), c.get_mpz_t(), static_cast<unsigned long>(i));
  }
  return c;
}

namespace {

using Q = Exact_rational::t;

// move·count / d.
Q share(const Q& move, int count, int d) {
  return *Exact_rational::div(move * Exact_rational::of_integer(count), Exact_rational::of_integer(d));
}

Exact_matrix::t square(const Exact_matrix::rows& rows) {
  auto matrix = Exact_matrix::of_square_array(rows);
  if (!matrix) throw std::logic_error("Hypercube_quotient: kernel is not square");
  return matrix.value();
}

}  // namespace

Exact_matrix::t shell_kernel(int d, const Q& h) {
  const Q move = Exact_rational::one() - h;
  Exact_matrix::rows rows(d + 1, Exact_matrix::row(d + 1));
  // With d = 3, h = 0 and k = 1 the row is 1/3, 0, 2/3, 0.
  for (int k = 0; k <= d; ++k) {
    rows[k][k] = h;
    if (k >= 1) rows[k][k - 1] = share(move, k, d);
    if (k <= d - 1) rows[k][k + 1] = share(move, d - k, d);
  }
  return square(rows);
}

std::vector<Q> shell_stationary(int d) {
  const mpz_class vertices = mpz_class(1) << d;
  std::vector<Q> shells;
  for (int k = 0; k <= d; ++k) shells.push_back(Exact_rational::make_exn(binomial(d, k), vertices));
  return shells;
}

Exact_matrix::t two_boundary_kernel(int d, int m, const Q& h) {
  if (d < 1 || m < 1 || m > d) {
    throw Invalid_argument("Hypercube_quotient.two_boundary_kernel: invalid dimensions");
  }
  const int r = d - m;
  const int size = (m + 1) * (r + 1);
  const Q move = Exact_rational::one() - h;
  Exact_matrix::rows rows(size, Exact_matrix::row(size));
  auto index = [&](int i, int j) { return i * (r + 1) + j; };
  // A flip changes either i or j by one. With d = 3 and m = 2, class (1, 0) is row 2 and sends a
  // third of the moving probability each to (0, 0), (2, 0) and (1, 1).
  for (int i = 0; i <= m; ++i) {
    for (int j = 0; j <= r; ++j) {
      auto& row = rows[index(i, j)];
      row[index(i, j)] += h;
      if (i > 0) row[index(i - 1, j)] += share(move, i, d);
      if (i < m) row[index(i + 1, j)] += share(move, m - i, d);
      if (j > 0) row[index(i, j - 1)] += share(move, j, d);
      if (j < r) row[index(i, j + 1)] += share(move, r - j, d);
    }
  }
  return square(rows);
}

std::optional<int> hamming_distance(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return std::nullopt;
  int distance = 0;
  for (std::size_t k = 0; k < a.size(); ++k) distance += a[k] != b[k];
  return distance;
}

std::optional<std::pair<int, int>> two_boundary_class(std::string_view a, std::string_view b,
                                                      std::string_view v) {
  if (a.size() != b.size() || a.size() != v.size()) return std::nullopt;
  auto bit = [](char c) { return c == '0' || c == '1'; };
  bool valid = true;
  int i = 0, j = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (!bit(a[k]) || !bit(b[k]) || !bit(v[k])) {
      valid = false;
      continue;
    }
    // For a = 000, b = 011 and v = 010 the result is (1, 0). The distance from v to a is i + j.
    if (a[k] == b[k]) {
      j += v[k] != a[k];
    } else {
      i += v[k] != a[k];
    }
  }
  if (!valid) return std::nullopt;
  return std::pair{i, j};
}

}  // namespace Hypercube_quotient
