/*
 * Checks a chain row by row against the random walk with a given holding probability, collecting
 * neighbours and degrees on the way. Connectivity is tested once all the neighbour lists exist,
 * and the stationary law is then read from the degrees without solving a system.
 */
#include "analysis/random_walk_certificate.hpp"

#include <algorithm>

#include "analysis/certificate_checks.hpp"

namespace Structural_certificate {

std::optional<reversible_random_walk_certificate> validate_reversible_random_walk_holding(
    const Validated_chain::t& chain, const Exact_rational::t& h) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  if (n < 2 || !valid_holding(h)) return std::nullopt;
  const auto& p = Validated_chain::matrix(chain);
  for (int i = 1; i < n; ++i) {
    if (p[i][i] != h) return std::nullopt;
  }
  std::vector<std::vector<int>> neighbors(n);
  std::vector<int> degrees(n);
  for (int i = 0; i < n; ++i) {
    auto around = off_diagonal_neighbors(chain, i);
    const int d = static_cast<int>(around.size());
    // An isolated state has no move to share out, and the division below needs a nonzero degree.
    if (d == 0) return std::nullopt;
    // With h = 1/4 and three neighbours, each move must have probability exactly 1/4.
    const auto move = *Exact_rational::div(Exact_rational::one() - h, Exact_rational::of_integer(d));
    for (int j : around) {
      // The reverse entry need only be nonzero here; its exact value is checked when row j has its
      // turn.
      if (Exact_rational::is_zero(p[j][i]) || p[i][j] != move) return std::nullopt;
    }
    neighbors[i] = std::move(around);
    degrees[i] = d;
  }
  if (!connected(neighbors)) return std::nullopt;
  long total = 0;
  for (int d : degrees) total += d;
  std::vector<Exact_rational::t> stationary;
  // A path of three states has degrees 1, 2, 1 and total 4, giving 1/4, 1/2, 1/4.
  for (int d : degrees) stationary.push_back(Exact_rational::make_exn(d, total));
  std::optional<int> regular;
  if (std::all_of(degrees.begin(), degrees.end(), [&](int d) { return d == degrees[0]; })) {
    regular = degrees[0];
  }
  return reversible_random_walk_certificate{chain,
                                            h,
                                            Exact_rational::one() - h,
                                            std::move(neighbors),
                                            std::move(degrees),
                                            regular,
                                            std::move(stationary)};
}

std::optional<reversible_random_walk_certificate> prove_reversible_random_walk(
    const Validated_chain::t& chain) {
  // Guards the read of entry (0, 0); a one-state chain passes here and is refused by the
  // validator.
  if (Validated_chain::state_count(chain) == 0) return std::nullopt;
  return validate_reversible_random_walk_holding(chain,
                                                 Exact_matrix::get(Validated_chain::matrix(chain), 0, 0));
}

}  // namespace Structural_certificate
