/*
 * Checks by exact comparison that a chain moves as a hypercube walk under the supplied labels, and
 * packs chain, labels and holding probability into a certificate only when it does. Size and
 * labels are settled first, because the transition check looks up a label for each state and
 * neighbour. The first mismatch ends the check with false, which becomes an empty result.
 */
#include "analysis/hypercube_walk_certificate.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "analysis/certificate_checks.hpp"
#include "analysis/hypercube_quotient.hpp"

namespace Structural_certificate {

bool validate_hypercube(const Validated_chain::t& chain, const Archetypes::Hypercube& hypercube,
                        const Exact_rational::t& h) {
  const std::size_t n = Validated_chain::state_count(chain);
  const int d = hypercube.dimension;
  if (d < 1) return false;
  std::int64_t size = 1;
  for (int k = 0; k < d; ++k) {
    // Stops the doubling before it can overflow: dimensions up to 61 pass this guard, 62 and above
    // are refused.
    if (size > (std::int64_t{1} << 61) - 1) return false;
    size *= 2;
  }
  if (size != static_cast<std::int64_t>(n) || hypercube.labels.size() != n) return false;

  std::unordered_map<std::string, std::size_t> index;
  const auto ids = Validated_chain::state_ids(chain);
  for (std::size_t i = 0; i < n; ++i) index.emplace(State_id::to_string(ids[i]), i);
  std::vector<const std::string*> label(n, nullptr);
  std::unordered_set<std::string> used;
  for (const auto& [id, text] : hypercube.labels) {
    auto found = index.find(id);
    // With exactly n entries, refusing unknown and repeated ids leaves no state without a label,
    // so the pointers dereferenced below are not null.
    if (found == index.end() || label[found->second]) return false;
    if (text.size() != static_cast<std::size_t>(d)) return false;
    if (text.find_first_not_of("01") != std::string::npos) return false;
    if (!used.insert(text).second) return false;
    label[found->second] = &text;
  }
  const auto move = expected_movement(h, d);
  if (!move) return false;
  const auto& p = Validated_chain::matrix(chain);
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i][i] != h) return false;
    const auto around = off_diagonal_neighbors(chain, static_cast<int>(i));
    // Since labels are distinct, d neighbours that each differ in one bit are all the vertices one
    // flip away.
    if (around.size() != static_cast<std::size_t>(d)) return false;
    for (int j : around) {
      if (Hypercube_quotient::hamming_distance(*label[i], *label[j]) != 1) return false;
      if (p[i][j] != *move) return false;
    }
  }
  return true;
}

std::optional<hypercube_walk_certificate> validate_hypercube_walk(
    const Validated_chain::t& chain, const Archetypes::Hypercube& hypercube,
    const Exact_rational::t& h) {
  if (!validate_hypercube(chain, hypercube, h)) return std::nullopt;
  return hypercube_walk_certificate{chain, hypercube, h};
}

}  // namespace Structural_certificate
