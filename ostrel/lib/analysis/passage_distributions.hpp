#pragma once
// Exact laws of hitting times up to a horizon: the first-passage distribution of a target set
// under a starting distribution, and the distribution of a state's first positive return time.
// Each steps a distribution over the nonzero transitions and removes the mass that arrived.

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "analysis/passage.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace Passage_distributions {

struct law {
  std::vector<Exact_rational::t> probabilities;
  Exact_rational::t tail;  // the mass that has not arrived by the horizon
};

// P_v(τ_A = t) for t = 0 … horizon, and P_v(τ_A > horizon).
law first_passage(const Validated_chain::t& chain, const Passage::indices& targets,
                  const std::vector<Exact_rational::t>& v, long horizon);
// P_i(τ_i^+ = t) for t = 1 … horizon, and P_i(τ_i^+ > horizon).
law positive_return(const Validated_chain::t& chain, int state, long horizon);

// What the walks of one request have used against the bounds: the bits of the results kept and
// the limb products multiplied.
struct budget {
  std::uint64_t kept_bits = 0;
  std::uint64_t work = 0;
  // About a few seconds of multiplying.
  std::uint64_t max_work = std::uint64_t{1} << 32;
};

// The laws of several states, one per state in the given order; all of them together stay
// within one budget.
std::vector<law> positive_returns(const Validated_chain::t& chain, const Passage::indices& states, long horizon);
std::vector<law> positive_returns(const Validated_chain::t& chain, const Passage::indices& states, long horizon,
                                  budget& spent);

// The integer form of the chain's transition matrix, its nonzero entries only, for walks.
// Throws `Exact_size_limit::exceeded`, before building it, when the weights over their common
// denominator would pass the exact size bound.
Exact_matrix::sparse_integer_form integer_transitions(const Validated_chain::t& chain);

// A distribution stepped through the chain many times, kept as integer numerators over one
// common denominator so that a step makes no gcd at all: the numerators are multiplied by the
// integer form of the transition matrix and the denominator by its common denominator. The
// answers are the same exact rationals a rational step gives.
//
// The exact values grow with every step. The walk checks that its starting numerators stay
// within the exact size bound, and before a step that the products it is about to form, the
// running sum and the results kept so far stay within it, and that the multiplication work
// charged to its budget stays within the budget's `max_work` limb products; it throws
// `Exact_size_limit::exceeded` otherwise.
class walk {
 public:
  // `p` and `spent` must outlive the walk; `spent` holds what earlier walks of the request used.
  walk(const Exact_matrix::sparse_integer_form& p, const std::vector<Exact_rational::t>& v, budget& spent);
  walk(const walk&) = delete;
  walk& operator=(const walk&) = delete;

  void step();
  // The mass on these states, removed from the walk.
  Exact_rational::t take(const Passage::indices& states);
  Exact_rational::t total() const;
  // Adds the current distribution to a running sum (the expected visit counts).
  void accumulate();
  std::vector<Exact_rational::t> sum() const;
  // Counts a result the caller keeps against the size bound.
  void keep(const Exact_rational::t& result);

 private:
  Exact_rational::t over_denominator(const mpz_class& numerator) const;

  const Exact_matrix::sparse_integer_form& p_;
  budget& spent_;
  std::vector<mpz_class> mass_;
  std::vector<mpz_class> sum_;  // over the same denominator as the mass
  mpz_class denominator_;
};

}  // namespace Passage_distributions
