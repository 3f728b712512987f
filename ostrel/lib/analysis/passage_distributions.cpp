#include "analysis/passage_distributions.hpp"

#include "analysis/sparse_transition.hpp"

namespace Passage_distributions {

namespace {

// Removes the mass on the given states and returns its sum.
Exact_rational::t take(std::vector<Exact_rational::t>& mass, const Passage::indices& states) {
  Exact_rational::t arrived;
  for (int s : states) {
    arrived += mass[static_cast<std::size_t>(s)];
    mass[static_cast<std::size_t>(s)] = Exact_rational::zero();
  }
  return arrived;
}

Exact_rational::t total(const std::vector<Exact_rational::t>& mass) { return Exact_rational::sum(mass); }

}  // namespace

law first_passage(const Validated_chain::t& chain, const Passage::indices& targets,
                  const std::vector<Exact_rational::t>& v, long horizon) {
  const auto rows = Sparse_transition::of_matrix(Passage::transitions(chain));
  std::vector<Exact_rational::t> mass = v;
  mass.resize(Validated_chain::state_count(chain));
  law out;
  out.probabilities.push_back(take(mass, targets));
  for (long t = 1; t <= horizon; ++t) {
    mass = Sparse_transition::advance(rows, mass);
    out.probabilities.push_back(take(mass, targets));
  }
  out.tail = total(mass);
  return out;
}

law positive_return(const Validated_chain::t& chain, int state, long horizon) {
  const auto rows = Sparse_transition::of_matrix(Passage::transitions(chain));
  std::vector<Exact_rational::t> mass(Validated_chain::state_count(chain));
  mass[static_cast<std::size_t>(state)] = Exact_rational::one();
  law out;
  for (long t = 1; t <= horizon; ++t) {
    mass = Sparse_transition::advance(rows, mass);
    out.probabilities.push_back(take(mass, {state}));
  }
  out.tail = total(mass);
  return out;
}

}  // namespace Passage_distributions
