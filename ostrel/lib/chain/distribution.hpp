#pragma once
// An exact probability distribution over the states of a chain: evolution along the chain,
// aggregation of state values and total-variation distance.

#include <gmpxx.h>

#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "chain/state_id.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"

namespace Distribution {

class t {
 public:
  t(std::vector<State_id::t> ids, std::vector<Exact_rational::t> probabilities)
      : ids_(std::move(ids)), probabilities_(std::move(probabilities)) {}
  const std::vector<State_id::t>& ids() const { return ids_; }
  const std::vector<Exact_rational::t>& values() const { return probabilities_; }

 private:
  std::vector<State_id::t> ids_;
  std::vector<Exact_rational::t> probabilities_;
};

Result::t<t> create(std::span<const State_id::t> state_ids,
                    std::span<const Exact_rational::t> probabilities);
inline std::vector<State_id::t> state_ids(const t& d) { return d.ids(); }
inline std::vector<Exact_rational::t> probabilities(const t& d) { return d.values(); }
// The distribution after `steps` (≥ 0) steps of the chain.
Result::t<t> evolve(const Validated_chain::t& chain, const t& d, const mpz_class& steps);
bool valid_probability_vector(std::span<const Exact_rational::t> v);
Result::t<Exact_rational::t> total_variation(std::span<const Exact_rational::t> p,
                                             std::span<const Exact_rational::t> q);

// A state's value: finite, or a caller's payload passed through untouched.
template <class Payload>
using state_value = std::variant<Exact_rational::t, Payload>;

template <class Payload>
using aggregate_value =
    std::variant<Exact_rational::t, std::vector<std::pair<State_id::t, Payload>>>;

// Σ p_i·value_i over the states with p_i ≠ 0; the non-finite values, in state order, when
// any such state has one.
template <class Payload>
Result::t<aggregate_value<Payload>> aggregate(
    const t& d, const std::vector<std::pair<State_id::t, state_value<Payload>>>& values) {
  const std::string once = "State values must use each distribution state ID exactly once.";
  if (values.size() != d.ids().size())
    return Result::error(std::string("State values must contain one entry per distribution state."));
  std::unordered_map<State_id::t, const state_value<Payload>*> table;
  for (const auto& [id, value] : values)
    if (!table.emplace(id, &value).second) return Result::error(once);
  mpq_class sum;
  std::vector<std::pair<State_id::t, Payload>> non_finite;
  bool missing = false;
  for (std::size_t i = 0; i < d.ids().size(); ++i) {
    auto it = table.find(d.ids()[i]);
    if (it == table.end()) {
      missing = true;
      continue;
    }
    const Exact_rational::t& p = d.values()[i];
    if (Exact_rational::is_zero(p)) continue;
    if (const auto* q = std::get_if<Exact_rational::t>(it->second))
      sum += p.gmp() * q->gmp();
    else
      non_finite.emplace_back(d.ids()[i], std::get<Payload>(*it->second));
  }
  if (missing) return Result::error(once);
  if (!non_finite.empty()) return aggregate_value<Payload>(std::move(non_finite));
  return aggregate_value<Payload>(Exact_rational::t::of_canonical(std::move(sum)));
}

}  // namespace Distribution
