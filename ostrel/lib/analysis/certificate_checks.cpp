/*
 * Validates index lists and holding weights for the certificate builders, and derives normalized
 * or evenly split weights from them. Where a division would have no meaning, the result is an
 * empty optional, so callers must test it before use.
 */
#include "analysis/certificate_checks.hpp"

#include <algorithm>

#include "analysis/archetypes.hpp"
#include "chain/validated_chain.hpp"

namespace Structural_certificate {

// The size test comes first so that the loop stays within the list. Duplicates show up after
// sorting: {2, 0, 2} becomes 0, 2, 2 and fails at position 1.
bool index_permutation(int n, const std::vector<int>& indices) {
  if (static_cast<int>(indices.size()) != n) return false;
  std::vector<int> sorted = indices;
  std::stable_sort(sorted.begin(), sorted.end());
  for (int k = 0; k < n; ++k) {
    if (sorted[k] != k) return false;
  }
  return true;
}

bool connected(const std::vector<std::vector<int>>& neighbors) {
  return Archetypes::connected(neighbors);
}

std::optional<std::vector<Exact_rational::t>> normalized(const std::vector<Exact_rational::t>& values) {
  const auto total = Exact_rational::sum(values);
  if (Exact_rational::is_zero(total)) return std::nullopt;
  std::vector<Exact_rational::t> result;
  result.reserve(values.size());
  for (const auto& v : values) result.push_back(*Exact_rational::div(v, total));
  return result;
}

std::vector<int> off_diagonal_neighbors(const Validated_chain::t& chain, int state) {
  std::vector<int> neighbors;
  for (std::size_t j : Topology::out_neighbors(Validated_chain::topology(chain), state)) {
    if (static_cast<int>(j) != state) neighbors.push_back(static_cast<int>(j));
  }
  return neighbors;
}

bool valid_holding(const Exact_rational::t& h) {
  return Exact_rational::is_nonnegative(h) && h < Exact_rational::one();
}

// Holding 1/2 with two neighbours gives 1/4 each.
std::optional<Exact_rational::t> expected_movement(const Exact_rational::t& h, int d) {
  if (d <= 0 || !valid_holding(h)) return std::nullopt;
  return Exact_rational::div(Exact_rational::one() - h, Exact_rational::of_integer(d));
}

}  // namespace Structural_certificate
