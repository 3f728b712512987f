#pragma once
// What the absorbing-chain quantities share (hitting and escape times, splitting probabilities,
// expected visits, cover times): a per-state value that may be infinite for a named reason, the
// classification of every state against a target set by graph search alone, the exact solve of
// I − P restricted to a set of states, and the average of per-state values under a starting
// distribution.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "analysis/birth_death_certificate.hpp"
#include "analysis/hypercube_walk_certificate.hpp"
#include "analysis/permutation_certificate.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_linear_system.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace Passage {

// Why a quantity is infinite; `reason_name` gives the text written into documents.
enum class reason {
  Targets_unreachable,
  Targets_avoidable,
  Transient_state,
  Visits_unbounded,
  Cover_not_certain,
  Edge_cover_not_certain,
};

std::string reason_name(reason r);

struct Finite {
  Exact_rational::t amount;
  bool operator==(const Finite&) const = default;
};
struct Infinite {
  reason why;
  bool operator==(const Infinite&) const = default;
};
using value = std::variant<Finite, Infinite>;

inline bool is_finite(const value& v) { return std::holds_alternative<Finite>(v); }
// The amount of a finite value, nothing for an infinite one.
std::optional<Exact_rational::t> finite_amount(const value& v);
// The reason of an infinite value, nothing for a finite one.
std::optional<reason> infinite_reason(const value& v);

enum class target_class { Target, Sure, Unreachable, Avoidable };

// State indices, ascending and distinct.
using indices = std::vector<int>;

std::vector<target_class> classify(const Validated_chain::t& chain, const indices& targets);

// The solution x of x_i − Σ_{j ∈ states} P_ij x_j = b_i over `states` (b in the order of
// `states`), or with `transposed` of w_j − Σ_{k ∈ states} w_k P_kj = b_j; nothing when the system
// has no unique solution. An empty `states` gives an empty solution without a solve. An empty
// checkpoint callback lets an accelerated backend answer; its answer is checked exactly.
std::optional<std::vector<Exact_rational::t>> solve_on(const Exact_linear_system::checkpoint_callback& checkpoint,
                                                       const Exact_matrix::t& p, const indices& states,
                                                       std::span<const Exact_rational::t> b, bool transposed = false);
inline const Exact_matrix::t& transitions(const Validated_chain::t& chain) {
  return Validated_chain::stochastic_matrix(chain);
}

// The solution over the `Sure` states of x_i − Σ_{j Sure} P_ij x_j = rhs(i), present for those
// states only. A system without a unique solution is a broken invariant (Invalid_argument).
std::vector<std::optional<Exact_rational::t>> solve(const Exact_linear_system::checkpoint_callback& checkpoint,
                                                    const Validated_chain::t& chain,
                                                    const std::vector<target_class>& classes,
                                                    const std::function<Exact_rational::t(int)>& rhs);

// Σ mass_i · value_i over the states of positive mass, in state order; infinite with the reason
// of the first such state whose value is infinite.
value aggregate(std::span<const value> values, std::span<const Exact_rational::t> masses);

// The first marked state met along a deterministic cycle, starting from the state itself, and
// the steps taken to meet it.
struct met {
  int steps = 0;
  int state = 0;
};
// For every state of the certified permutation; nothing when its cycle holds no marked state.
std::vector<std::optional<met>> first_marked_on_cycle(
    const Structural_certificate::deterministic_permutation_certificate& certificate, const std::vector<bool>& marked);

// Solves along the order of a birth-death certificate: a state s with `moving[s]` gets the row
// x_s − Σ_j P_sj x_j = b_s (only its neighbours in the order take part), every other state the
// row x_s = b_s. Values by state; nothing at a zero pivot.
std::optional<std::vector<Exact_rational::t>> birth_death_solve(
    const Structural_certificate::birth_death_certificate& certificate, const std::vector<bool>& moving,
    std::span<const Exact_rational::t> b);

// The hypercube coordinate label of every state of the certified walk, in state order; nothing
// when the certificate leaves a state unlabelled.
std::optional<std::vector<std::string>> hypercube_labels(
    const Structural_certificate::hypercube_walk_certificate& certificate);

}  // namespace Passage
