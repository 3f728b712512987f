/*
 * Solves on private copies of the input: each pivot row is scaled to a leading one and its column
 * is then cleared from all other rows, above as well as below, so that no back substitution is
 * needed. Rows left without a pivot become zero on the left, and their right sides separate
 * inconsistent from underdetermined.
 */
#include "foundation/exact_linear_system.hpp"

#include <algorithm>
#include <stdexcept>

namespace Exact_linear_system {

namespace {

using work_row = std::vector<mpq_class>;

std::pair<long, long> max_bits_of(const std::vector<work_row>& rows, const work_row& v) {
  long num = 0, den = 0;
  auto visit = [&](const mpq_class& x) {
    // GMP gives zero a length of one, so zero numerators are left out; 3/4 counts as 2 and 3 bits.
    if (sgn(x.get_num()) != 0) num = std::max<long>(num, mpz_sizeinbase(x.get_num_mpz_t(), 2));
    den = std::max<long>(den, mpz_sizeinbase(x.get_den_mpz_t(), 2));
  };
  for (const auto& r : rows) std::for_each(r.begin(), r.end(), visit);
  std::for_each(v.begin(), v.end(), visit);
  return {num, den};
}

}  // namespace

std::pair<long, long> max_bits(const matrix& rows, std::span<const Exact_rational::t> v) {
  long num = 0, den = 0;
  auto visit = [&](const Exact_rational::t& x) {
    auto [n, d] = Exact_rational::max_component_bits(x);
    num = std::max(num, n);
    den = std::max(den, d);
  };
  for (const auto& r : rows) std::for_each(r.begin(), r.end(), visit);
  std::for_each(v.begin(), v.end(), visit);
  return {num, den};
}

result solve(const checkpoint_callback& callback, const matrix& a,
             std::span<const Exact_rational::t> b) {
  std::size_t n = a.size();
  if (b.size() < n) throw std::out_of_range("Exact_linear_system.solve: right side too short");
  std::vector<work_row> m(n, work_row(n));
  work_row r(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i].size() < n) throw std::out_of_range("Exact_linear_system.solve: row too short");
    for (std::size_t j = 0; j < n; ++j) m[i][j] = a[i][j].gmp();
    r[i] = b[i].gmp();
  }
  std::vector<std::size_t> pivot_columns(n);
  std::size_t rank = 0;

  auto report = [&](const char* phase, std::optional<std::size_t> column,
                    std::optional<std::string> status) {
    if (!callback) return;
    auto [num, den] = max_bits_of(m, r);
    callback(checkpoint{phase, n, rank, column, std::move(status), num, den});
  };

  report("start", std::nullopt, std::nullopt);
  mpq_class f;
  for (std::size_t col = 0; col < n && rank < n; ++col) {
    std::size_t p = rank;
    while (p < n && sgn(m[p][col]) == 0) ++p;
    // A column without a pivot leaves `rank` as it is, so the same row is tried on the next
    // column.
    if (p == n) continue;
    std::swap(m[p], m[rank]);
    std::swap(r[p], r[rank]);
    // Columns left of `col` in the pivot row are already zero, so only col.. is touched.
    mpq_class v = m[rank][col];
    // `v` has to be a copy, since the first division turns m[rank][col] itself into one.
    for (std::size_t j = col; j < n; ++j)
      if (sgn(m[rank][j]) != 0) m[rank][j] /= v;
    r[rank] /= v;
    for (std::size_t i = 0; i < n; ++i) {
      if (i == rank || sgn(m[i][col]) == 0) continue;
      f = m[i][col];
      for (std::size_t j = col; j < n; ++j)
        if (sgn(m[rank][j]) != 0) m[i][j] -= f * m[rank][j];
      if (sgn(r[rank]) != 0) r[i] -= f * r[rank];
    }
    pivot_columns[rank] = col;
    ++rank;
    report("pivot", col, std::nullopt);
  }

  // Tested before the rank: x + y = 1 with x + y = 2 reduces to a row 0 = 1, which is inconsistent
  // although the rank is also short.
  bool contradiction = false;
  for (std::size_t i = 0; i < n && !contradiction; ++i)
    contradiction = sgn(r[i]) != 0 &&
                    std::all_of(m[i].begin(), m[i].end(), [](const mpq_class& x) { return sgn(x) == 0; });
  const char* status = contradiction ? "inconsistent" : rank < n ? "underdetermined" : "unique";
  report("complete", std::nullopt, std::string(status));
  if (contradiction) return inconsistent{};
  if (rank < n) return underdetermined{};
  vector x(n);
  // Moving out of `r` is possible because the last report, which measures it, has been made. An
  // empty system ends here with an empty unique solution.
  for (std::size_t i = 0; i < n; ++i) x[pivot_columns[i]] = Exact_rational::t::of_canonical(std::move(r[i]));
  return unique{std::move(x)};
}

}  // namespace Exact_linear_system
