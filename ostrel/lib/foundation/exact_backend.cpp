#include "foundation/exact_backend.hpp"

#include <algorithm>

namespace Exact_backend {

namespace {

std::optional<backend>& slot() {
  static std::optional<backend> value;
  return value;
}

}  // namespace

const std::optional<backend>& registered() { return slot(); }

void register_backend(backend b) { slot() = std::move(b); }

vector evolve_vector(std::span<const Exact_rational::t> v, const Exact_matrix::t& p, const mpz_class& k) {
  // One step needs no power, and a power refused from its sizes is refused before the kernel
  // is handed the whole matrix.
  if (k == 1) return Exact_matrix::advance(v, p);
  Exact_matrix::check_power_size(p, k);
  if (k > 1 && slot()) {
    if (auto answer = slot()->evolve_vector(v, p, k)) return std::move(*answer);
  }
  return Exact_matrix::advance(v, Exact_matrix::power_z({}, p, k));
}

Exact_linear_system::result solve_linear_system(const Exact_linear_system::checkpoint_callback& checkpoint,
                                                const Exact_linear_system::matrix& a,
                                                std::span<const Exact_rational::t> b) {
  if (!checkpoint && slot()) {
    auto x = slot()->solve_linear_system(a, b);
    if (x && is_linear_solution(a, b, *x)) return Exact_linear_system::unique{std::move(*x)};
  }
  return Exact_linear_system::solve(checkpoint, a, b);
}

std::optional<vector> solve_unchecked(Exact_matrix::t a, std::span<const Exact_rational::t> b) {
  if (!slot() || !slot()->solve_sparse_system) return std::nullopt;
  return slot()->solve_sparse_system(std::move(a), b);
}

power_result power_matrix(const Exact_matrix::progress_callback& progress, const Exact_matrix::t& p,
                          const mpz_class& k) {
  Exact_matrix::check_power_size(p, k);
  if (k > 1 && slot()) {
    if (auto answer = slot()->power_matrix(p, k, progress)) return accelerated{std::move(*answer)};
  }
  return computed{Exact_matrix::power_z(progress, p, k)};
}

namespace {

// Makes `multiple` a multiple of `z` too (both positive).
void extend_multiple(mpz_class& multiple, const mpz_class& z) {
  if (!mpz_divisible_p(multiple.get_mpz_t(), z.get_mpz_t())) {
    mpz_lcm(multiple.get_mpz_t(), multiple.get_mpz_t(), z.get_mpz_t());
  }
}

std::size_t limbs(const mpz_class& z) { return mpz_size(z.get_mpz_t()) + 1; }

}  // namespace

bool is_linear_solution(const Exact_linear_system::matrix& a, std::span<const Exact_rational::t> b,
                        std::span<const Exact_rational::t> x) {
  std::size_t n = a.size();
  if (b.size() != n || x.size() != n) return false;
  for (const auto& row : a)
    if (row.size() != n) return false;
  // In integers, exactly the rational test without a gcd per term: x = X / d over the common
  // denominator d of x, and the coefficients over common denominators of their rows or of their
  // columns, whichever are the shorter numbers (a chain's balance equations have the chain's
  // rows as their columns).
  mpz_class d = 1;
  for (const auto& q : x) extend_multiple(d, q.den());
  std::vector<mpz_class> scaled_x(n);
  std::size_t x_limbs = 0;
  for (std::size_t j = 0; j < n; ++j) {
    mpz_divexact(scaled_x[j].get_mpz_t(), d.get_mpz_t(), x[j].den().get_mpz_t());
    scaled_x[j] *= x[j].num();
    x_limbs = std::max(x_limbs, limbs(scaled_x[j]));
  }
  std::vector<mpz_class> row_denominator(n, 1), column_denominator(n, 1);
  for (std::size_t i = 0; i < n; ++i) {
    extend_multiple(row_denominator[i], b[i].den());
    for (std::size_t j = 0; j < n; ++j) {
      const auto& q = a[i][j];
      if (sgn(q.num()) == 0) continue;
      extend_multiple(row_denominator[i], q.den());
      extend_multiple(column_denominator[j], q.den());
    }
  }
  mpz_class common = 1;
  std::size_t row_limbs = 0, column_limbs = 0;
  for (std::size_t k = 0; k < n; ++k) {
    extend_multiple(common, column_denominator[k]);
    row_limbs += limbs(row_denominator[k]);
    column_limbs += limbs(column_denominator[k]);
  }
  mpz_class sum, coefficient, right;
  if ((x_limbs + limbs(common)) * column_limbs < x_limbs * row_limbs) {
    // Column j over c_j, all brought to C: Σ (c_j·A[i][j])·(C/c_j)·X[j] = C·b[i]·d.
    for (std::size_t j = 0; j < n; ++j) {
      mpz_divexact(coefficient.get_mpz_t(), common.get_mpz_t(), column_denominator[j].get_mpz_t());
      scaled_x[j] *= coefficient;
    }
    for (std::size_t i = 0; i < n; ++i) {
      sum = 0;
      for (std::size_t j = 0; j < n; ++j) {
        const auto& q = a[i][j];
        if (sgn(q.num()) == 0) continue;
        mpz_divexact(coefficient.get_mpz_t(), column_denominator[j].get_mpz_t(), q.den().get_mpz_t());
        coefficient *= q.num();
        mpz_addmul(sum.get_mpz_t(), coefficient.get_mpz_t(), scaled_x[j].get_mpz_t());
      }
      right = b[i].num() * d * common;
      if (sum * b[i].den() != right) return false;
    }
    return true;
  }
  // Row i over l_i: Σ (l_i·A[i][j])·X[j] = l_i·b[i]·d.
  for (std::size_t i = 0; i < n; ++i) {
    const mpz_class& l = row_denominator[i];
    sum = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const auto& q = a[i][j];
      if (sgn(q.num()) == 0) continue;
      mpz_divexact(coefficient.get_mpz_t(), l.get_mpz_t(), q.den().get_mpz_t());
      coefficient *= q.num();
      mpz_addmul(sum.get_mpz_t(), coefficient.get_mpz_t(), scaled_x[j].get_mpz_t());
    }
    mpz_divexact(coefficient.get_mpz_t(), l.get_mpz_t(), b[i].den().get_mpz_t());
    if (sum != coefficient * b[i].num() * d) return false;
  }
  return true;
}

}  // namespace Exact_backend
