#include "analysis/rank_one_refresh_certificate.hpp"

namespace Structural_certificate {

std::optional<rank_one_refresh_certificate> prove_rank_one_refresh(const Validated_chain::t& chain) {
  const std::size_t n = Validated_chain::state_count(chain);
  if (n < 2) return std::nullopt;
  const auto& p = Validated_chain::matrix(chain);
  // The refresh vector, read off the diagonal: r(0) from row 1, the rest from row 0.
  std::vector<Exact_rational::t> r(n);
  r[0] = p[1][0];
  for (std::size_t j = 1; j < n; ++j) r[j] = p[0][j];
  const auto s = Exact_rational::sum(r);
  if (Exact_rational::sign(s) <= 0) return std::nullopt;
  const auto c = Exact_rational::one() - s;
  // Row i must be r + c·e_i: every stored entry as expected, and as many stored entries as the
  // expected row has nonzero ones.
  std::size_t refreshed = 0;
  for (const auto& x : r) refreshed += Exact_rational::is_zero(x) ? 0 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const auto diagonal = r[i] + c;
    std::size_t expected = refreshed - (Exact_rational::is_zero(r[i]) ? 0 : 1) + (Exact_rational::is_zero(diagonal) ? 0 : 1);
    const auto stored = p.nonzeros(i);
    if (stored.size() != expected) return std::nullopt;
    for (const auto& [j, x] : stored) {
      if (*x != (i == j ? diagonal : r[j])) return std::nullopt;
    }
  }
  std::vector<Exact_rational::t> stationary;
  for (const auto& x : r) stationary.push_back(*Exact_rational::div(x, s));
  return rank_one_refresh_certificate{chain, c, std::move(stationary)};
}

}  // namespace Structural_certificate
