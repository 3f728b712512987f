#include "foundation/exact_backend.hpp"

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

power_result power_matrix(const Exact_matrix::progress_callback& progress, const Exact_matrix::t& p,
                          const mpz_class& k) {
  if (k > 1 && slot()) {
    if (auto answer = slot()->power_matrix(p, k, progress)) return accelerated{std::move(*answer)};
  }
  return computed{Exact_matrix::power_z(progress, p, k)};
}

bool is_linear_solution(const Exact_linear_system::matrix& a, std::span<const Exact_rational::t> b,
                        std::span<const Exact_rational::t> x) {
  std::size_t n = a.size();
  if (b.size() != n || x.size() != n) return false;
  for (const auto& row : a)
    if (row.size() != n) return false;
  // In integers: x = X / d over the common denominator d of x, and row i times the common
  // denominator l of its coefficients and b[i]; then Σ (l·A[i][j])·X[j] must equal l·b[i]·d.
  // Exactly the rational test, without a gcd per term.
  mpz_class d = 1;
  // Solutions mostly share one denominator: a divisibility test spares the gcd of the lcm.
  for (const auto& q : x) {
    if (!mpz_divisible_p(d.get_mpz_t(), q.den().get_mpz_t())) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), q.den().get_mpz_t());
  }
  std::vector<mpz_class> scaled_x(n);
  for (std::size_t j = 0; j < n; ++j) {
    mpz_divexact(scaled_x[j].get_mpz_t(), d.get_mpz_t(), x[j].den().get_mpz_t());
    scaled_x[j] *= x[j].num();
  }
  mpz_class l, sum, coefficient;
  for (std::size_t i = 0; i < n; ++i) {
    l = b[i].den();
    for (const auto& q : a[i]) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), q.den().get_mpz_t());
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
