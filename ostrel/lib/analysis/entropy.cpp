/*
 * Computes the entropy rate from the stationary distribution that the structure analysis supplies.
 * Exact weights are first gathered per distinct transition probability, and floating point enters
 * only when the terms are summed.
 */
#include "analysis/entropy.hpp"

#include <cmath>
#include <map>

#include "analysis/structure.hpp"

namespace Entropy {

// Splitting off the exponent keeps integers beyond the range of a double finite, such as 2^2000.
double log_of_integer(const mpz_class& z) {
  const auto [mantissa, exponent] = Exact_rational::finite_mantissa_and_exponent(z);
  return std::log(std::fabs(mantissa)) + static_cast<double>(exponent) * std::log(2.0);
}

Result::t<rate, failure> analyze(const Structural_context::t& context) {
  const auto structure = Structure::analyze_dispatch_with_context(context).value;
  if (!structure) return Result::error(failure::Stationary_unavailable);
  if (!structure->unique_stationary) return Result::error(failure::Multiple_closed_classes);
  const auto& pi = *structure->stationary;
  const auto& p = Validated_chain::stochastic_matrix(Structural_context::chain(context));
  std::map<Exact_rational::t, Exact_rational::t> weights;
  for (std::size_t i = 0; i < p.order(); ++i) {
    if (Exact_rational::is_zero(pi[i])) continue;
    for (const auto& e : p.nonzeros(i)) {
      const Exact_rational::t& pij = *e.value;
      if (Exact_rational::is_one(pij)) continue;
      // A two-state chain with all entries 1/2 gathers 4 · 1/4 = 1 here, giving ln 2 nats, or 1
      // bit.
      weights[pij] += pi[i] * pij;
    }
  }
  rate out;
  out.stationary = pi;
  for (const auto& [probability, weight] : weights) {
    out.terms.push_back({probability, weight});
    out.nats += Exact_rational::to_float_compat(weight) *
                (log_of_integer(probability.den()) - log_of_integer(probability.num()));
  }
  out.bits = out.nats / std::log(2.0);
  return out;
}

}  // namespace Entropy
