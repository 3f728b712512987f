/*
 * Decides exactly whether a closed class satisfies detailed balance and, if so, derives its
 * stationary distribution from ratios of transition probabilities. Class indices are first
 * normalised, then pairs are checked for one-way transitions, and only then are ratios spread
 * breadth-first from the smallest member, because that spreading divides by the reverse
 * probability. balanced_stationary puts a word-sized modular pass in front of the exact one to
 * reject cheaply. first_violation works the other way round: it takes a given distribution and
 * looks for a pair whose flows differ.
 */
#include "analysis/reversibility.hpp"

#include <flint/nmod.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "analysis/stationary.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/invalid_argument.hpp"

namespace Reversibility {

namespace {

using Q = Exact_rational::t;

// A prime just below 2^62: the ratios modulo it stay one word each.
constexpr mp_limb_t ratio_prime = 4611686018427387847;

// The propagation of `classify_closed_class` modulo `ratio_prime`, in the same order: true when
// it meets a ratio that disagrees there, which the exact ratios then do too, so the class is not
// reversible. False when every ratio agrees, or when an entry of the class vanishes modulo the
// prime and its images prove nothing.
bool fails_modulo_prime(const Validated_chain::t& chain, const std::vector<bool>& membership,
                        const std::vector<int>& members) {
  const auto& p = Validated_chain::matrix(chain);
  const auto& topology = Validated_chain::topology(chain);
  nmod_t mod;
  nmod_init(&mod, ratio_prime);
  // Reduces with a floor remainder, so even a negative integer would map into the range from 0 to
  // the prime minus 1.
  const auto image = [&](const mpz_class& z) { return static_cast<mp_limb_t>(mpz_fdiv_ui(z.get_mpz_t(), ratio_prime)); };
  // Each reached state's ratio to the first member; 0 until it is reached (no ratio's image is 0).
  std::vector<mp_limb_t> ratio(membership.size(), 0);
  std::deque<int> queue{members.front()};
  ratio[static_cast<std::size_t>(members.front())] = 1;
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    for (std::size_t target : Topology::out_neighbors(topology, i)) {
      const int j = static_cast<int>(target);
      if (j == i || !membership[j]) continue;
      const Q& forward = p[i][j];
      const Q& backward = p[j][i];
      const mp_limb_t a = image(forward.num()), b = image(forward.den());
      const mp_limb_t c = image(backward.num()), d = image(backward.den());
      // A zero image would make the division below impossible or collide with the 0 that marks an
      // unreached state. Giving up returns false, which only sends the caller on to the exact
      // propagation.
      if (a == 0 || b == 0 || c == 0 || d == 0) return false;
      // ratio_j = ratio_i · (a / b) / (c / d)
      const mp_limb_t implied = nmod_div(nmod_mul(ratio[i], nmod_mul(a, d, mod), mod), nmod_mul(b, c, mod), mod);
      if (ratio[j] == 0) {
        ratio[j] = implied;
        queue.push_back(j);
      } else if (ratio[j] != implied) {
        // Reduction modulo the prime respects multiplication and division by units, so equal exact
        // ratios have equal images. Different images therefore settle the matter, while equal
        // images settle nothing.
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::vector<int> normalized_class_indices(const Validated_chain::t& chain,
                                          const std::vector<int>& indices) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  std::vector<int> sorted = indices;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // Duplicates show up as a shorter list: {2, 0, 2} becomes {0, 2}, and 2 < 3 throws. The
  // emptiness test must stay first, since front() and back() need an element; after sorting, these
  // two bound every index.
  if (sorted.empty() || sorted.size() < indices.size() || sorted.front() < 0 || sorted.back() >= n) {
    throw Invalid_argument("Reversibility classification requires distinct in-range class indices.");
  }
  return sorted;
}

std::optional<violation> first_support_mismatch(const Validated_chain::t& chain,
                                                const std::vector<bool>& membership,
                                                const std::vector<int>& sorted_class) {
  const auto& p = Validated_chain::matrix(chain);
  const auto& topology = Validated_chain::topology(chain);
  for (int i : sorted_class) {
    for (std::size_t target : Topology::out_neighbors(topology, i)) {
      const int j = static_cast<int>(target);
      if (!membership[j]) continue;
      // A one-way pair is found from whichever end has the transition, so ordering the two states
      // gives the same report either way. A self-loop compares an entry with itself and never
      // mismatches.
      const int a = std::min(i, j), b = std::max(i, j);
      if (Exact_rational::is_zero(p[a][b]) != Exact_rational::is_zero(p[b][a])) {
        return Support_mismatch{a, b, p[a][b], p[b][a]};
      }
    }
  }
  return std::nullopt;
}

// Sets the first member's ratio to 1 and multiplies by forward over backward along each
// transition. With P_01 = 1/2 and P_10 = 1/4, state 1 gets ratio 2, the total is 3 and the
// distribution is 1/3, 2/3.
classification classify_closed_class(const Validated_chain::t& chain,
                                     const std::vector<int>& indices) {
  const auto members = normalized_class_indices(chain, indices);
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  std::vector<bool> membership(n, false);
  for (int i : members) membership[i] = true;
  // This has to come before the propagation: it guarantees that P_ji is nonzero whenever P_ij is,
  // and the division below dereferences its result without a test.
  if (auto mismatch = first_support_mismatch(chain, membership, members)) {
    return Not_reversible{*mismatch};
  }

  const auto& p = Validated_chain::matrix(chain);
  const auto& topology = Validated_chain::topology(chain);
  std::vector<std::optional<Q>> ratio(n);
  ratio[members.front()] = Exact_rational::one();
  std::deque<int> queue{members.front()};
  std::optional<violation> failure;
  while (!queue.empty() && !failure) {
    const int i = queue.front();
    queue.pop_front();
    for (std::size_t target : Topology::out_neighbors(topology, i)) {
      const int j = static_cast<int>(target);
      if (failure) break;
      if (j == i || !membership[j]) continue;
      const Q implied = *Exact_rational::div(*ratio[i] * p[i][j], p[j][i]);
      if (!ratio[j]) {
        ratio[j] = implied;
        // A state is queued only when its ratio is first set, so it is expanded at most once.
        // Later transitions into it still compare their implied ratio, which is how a disagreement
        // around a cycle is caught.
        queue.push_back(j);
      } else if (*ratio[j] != implied) {
        failure = Ratio_mismatch{i, j, *ratio[j], implied};
      }
    }
  }
  if (failure) return Not_reversible{*failure};
  // Support is symmetric by now, so whatever the first member reaches can also reach it back. A
  // member left without a ratio thus lies in a different communicating class.
  for (int i : members) {
    if (!ratio[i]) {
      throw Invalid_argument("Reversibility classification requires a communicating class.");
    }
  }
  Q total;
  for (int i : members) total += *ratio[i];
  std::vector<Q> pi(n);
  for (int i : members) pi[i] = *Exact_rational::div(*ratio[i], total);
  // The propagation skips targets outside the class, so probability leaving it goes unnoticed
  // until this test.
  if (!Stationary::is_valid_for_class(chain, members, pi)) {
    throw std::runtime_error("Reversibility certificate failed stationary validation.");
  }
  return Reversible{members, std::move(pi)};
}

std::optional<std::vector<Exact_rational::t>> balanced_stationary(const Validated_chain::t& chain,
                                                                const std::vector<int>& indices) {
  const auto members = normalized_class_indices(chain, indices);
  std::vector<bool> membership(Validated_chain::state_count(chain), false);
  for (int i : members) membership[i] = true;
  // Both tests run before any exact ratio is built. Passing them is not proof of balance, so the
  // exact classification still decides and supplies the distribution.
  if (first_support_mismatch(chain, membership, members)) return std::nullopt;
  if (fails_modulo_prime(chain, membership, members)) return std::nullopt;
  auto classified = classify_closed_class(chain, members);
  if (auto* reversible = std::get_if<Reversible>(&classified)) return std::move(reversible->pi);
  return std::nullopt;
}

// Unlike the classification, this accepts repeated indices, and an empty list yields no violation.
std::optional<flow_violation> first_violation(const Validated_chain::t& chain,
                                              const std::vector<Exact_rational::t>& pi,
                                              const std::vector<int>& indices) {
  const auto& p = Validated_chain::matrix(chain);
  const auto& topology = Validated_chain::topology(chain);
  const std::size_t n = p.order();
  std::vector<int> s = indices;
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  std::vector<bool> member(n, false);
  for (const int i : s) {
    // Bounds are checked against both the matrix and the distribution before any flow is formed,
    // because pi is indexed directly below.
    if (i < 0 || static_cast<std::size_t>(i) >= n || static_cast<std::size_t>(i) >= pi.size()) {
      throw std::out_of_range("Reversibility.first_violation: state outside the chain");
    }
    member[static_cast<std::size_t>(i)] = true;
  }
  // Only a pair with a transition one way or the other can have unequal flows: both flows of any
  // other pair are zero. The pairs are met in the same ascending order as among all pairs.
  std::vector<std::size_t> later;
  for (const int i : s) {
    const auto from = static_cast<std::size_t>(i);
    later.clear();
    // Predecessors are needed as well: if only the later state has a transition to the earlier
    // one, successors alone would miss the pair. Keeping j > from visits each unordered pair once.
    for (const auto around : {topology.successors()[from], topology.predecessors()[from]}) {
      for (const std::size_t j : around)
        if (j > from && member[j]) later.push_back(j);
    }
    std::sort(later.begin(), later.end());
    // A neighbour with transitions both ways was added from both lists.
    later.erase(std::unique(later.begin(), later.end()), later.end());
    for (const std::size_t j : later) {
      // With pi = (1/3, 2/3), P_01 = 1/2 and P_10 = 1/4, both flows are 1/6 and the pair passes.
      Q forward = pi[from] * p.at(from, j);
      Q backward = pi[j] * p.at(j, from);
      if (forward != backward) return flow_violation{i, static_cast<int>(j), forward, backward};
    }
  }
  return std::nullopt;
}

}  // namespace Reversibility
