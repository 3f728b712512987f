#include "analysis/stationary.hpp"

#include <algorithm>

#include "chain/validated_chain.hpp"
#include "foundation/exact_backend.hpp"

namespace Stationary {

Exact_rational::t sum(const vector& v) { return Exact_rational::sum(v); }

bool is_stationary(const Validated_chain::t& chain, const vector& pi) {
  const auto& p = Validated_chain::matrix(chain).entries();
  const std::size_t n = p.size();
  if (pi.size() != n) return false;
  for (const auto& x : pi) {
    if (!Exact_rational::is_nonnegative(x)) return false;
  }
  if (!Exact_rational::is_one(sum(pi))) return false;
  for (std::size_t j = 0; j < n; ++j) {
    mpq_class column;
    for (std::size_t i = 0; i < n; ++i) column += pi[i].gmp() * p[i][j].gmp();
    if (column != pi[j].gmp()) return false;
  }
  return true;
}

bool is_valid_for_class(const Validated_chain::t& chain, const std::vector<int>& members,
                        const vector& pi) {
  const auto& p = Validated_chain::matrix(chain).entries();
  const int n = static_cast<int>(p.size());
  std::vector<bool> marked(n, false);
  for (int i : members) {
    if (i >= 0 && i < n) marked[i] = true;
  }
  if (static_cast<int>(pi.size()) != n) return false;
  for (int i = 0; i < n; ++i) {
    if (!Exact_rational::is_nonnegative(pi[i])) return false;
    if (!marked[i] && !Exact_rational::is_zero(pi[i])) return false;
  }
  if (!Exact_rational::is_one(sum(pi))) return false;
  for (int i : members) {
    if (i < 0 || i >= n) return false;
    for (int j = 0; j < n; ++j) {
      if (!marked[j] && !Exact_rational::is_zero(p[i][j])) return false;
    }
  }
  for (int j : members) {
    mpq_class inflow;
    for (int i : members) inflow += pi[i].gmp() * p[i][j].gmp();
    if (inflow != pi[j].gmp()) return false;
  }
  return true;
}

Result::t<vector, failure> solve_closed_class(const Validated_chain::t& chain,
                                              const std::vector<int>& members) {
  std::vector<int> s = members;
  std::stable_sort(s.begin(), s.end());
  const std::size_t k = s.size();
  const auto& p = Validated_chain::matrix(chain).entries();
  const int n = static_cast<int>(p.size());
  if (k == 0 || s.front() < 0 || s.back() >= n) return Result::error(failure::Stationary_unavailable);
  // Row r is the balance equation of state s_r; the last one gives way to normalisation.
  Exact_linear_system::matrix a(k, vector(k));
  vector b(k);
  for (std::size_t r = 0; r < k; ++r) {
    for (std::size_t c = 0; c < k; ++c) {
      a[r][c] = p[s[c]][s[r]];
      if (r == c) a[r][c] -= Exact_rational::one();
    }
  }
  std::fill(a[k - 1].begin(), a[k - 1].end(), Exact_rational::one());
  b[k - 1] = Exact_rational::one();
  const auto solved = Exact_backend::solve_linear_system({}, a, b);
  const auto* unique = std::get_if<Exact_linear_system::unique>(&solved);
  if (!unique) return Result::error(failure::Stationary_unavailable);
  vector pi(p.size());
  for (std::size_t r = 0; r < k; ++r) pi[s[r]] = unique->solution[r];
  if (!is_valid_for_class(chain, s, pi)) return Result::error(failure::Stationary_invalid);
  return pi;
}

}  // namespace Stationary
