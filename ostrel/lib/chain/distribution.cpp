/*
 * Pairs probability vectors with state IDs, moves them along a chain and measures their distance.
 * Evolving raises the transition matrix to the requested power and sends the result back through
 * the same validation as new input.
 */
#include "chain/distribution.hpp"

#include "foundation/exact_matrix.hpp"

namespace Distribution {

Result::t<t> create(std::span<const State_id::t> state_ids,
                    std::span<const Exact_rational::t> probabilities) {
  if (state_ids.size() != probabilities.size())
    return Result::error(
        std::string("Distribution state IDs and probabilities must have equal length."));
  auto valid = Exact_matrix::validate_distribution(state_ids.size(), probabilities);
  if (!valid) return Result::error(valid.error());
  return t(std::vector<State_id::t>(state_ids.begin(), state_ids.end()),
           std::move(valid).value());
}

Result::t<t> evolve(const Validated_chain::t& chain, const t& d, const mpz_class& steps) {
  const auto& chain_ids = chain.get().state_ids;
  // Probabilities are matched to matrix rows by position, so the same IDs in another order are
  // refused.
  if (chain_ids != d.ids())
    return Result::error(std::string("Distribution state order must match the validated chain."));
  Exact_matrix::t power = Exact_matrix::power_z({}, Validated_chain::stochastic_matrix(chain), steps);
  return create(chain_ids, Exact_matrix::advance(d.values(), power));
}

bool valid_probability_vector(std::span<const Exact_rational::t> v) {
  // An empty vector is rejected here before the matrix check is asked.
  return !v.empty() && Exact_matrix::is_probability_vector(v);
}

Result::t<Exact_rational::t> total_variation(std::span<const Exact_rational::t> p,
                                             std::span<const Exact_rational::t> q) {
  if (p.size() != q.size() || !valid_probability_vector(p) || !valid_probability_vector(q))
    return Result::error(
        std::string("Total-variation distance requires equal-length rational distributions."));
  mpq_class s;
  // Halving the summed differences keeps the distance within 0 and 1: (1/2, 1/2) against (1, 0)
  // sums to 1 and gives 1/2.
  for (std::size_t i = 0; i < p.size(); ++i) s += abs(p[i].gmp() - q[i].gmp());
  return Exact_rational::t::of_canonical(s / 2);
}

}  // namespace Distribution
