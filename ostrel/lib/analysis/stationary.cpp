#include "analysis/stationary.hpp"

#include <algorithm>

#include "chain/validated_chain.hpp"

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

}  // namespace Stationary
