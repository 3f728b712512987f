/*
 * Builds the class structure of a chain in one shared routine that takes the solver for a single
 * closed class as a parameter. The generic route passes a solver that tries detailed balance
 * before an exact solve, while the specialized route passes one that reads a distribution off a
 * certificate. Dispatch plans on a context first and then hands that same context to both routes,
 * because the specialized route only reads certificates already cached there and never requests
 * one. Distributions are indexed by chain state, not by position within a class.
 */
#include "analysis/structure.hpp"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "analysis/reversibility.hpp"

namespace Structure {

namespace {

using class_result = Result::t<distribution, Stationary::failure>;

std::vector<int> as_ints(const Topology::state_list& list) { return {list.begin(), list.end()}; }

class_result unavailable() { return Result::error(Stationary::failure::Stationary_unavailable); }

}  // namespace

// Takes its argument by value, so the caller's order survives the sort. Duplicates are kept.
std::vector<int> normalized_indices(std::vector<int> indices) {
  std::sort(indices.begin(), indices.end());
  return indices;
}

// Order is ignored but multiplicity counts: {2,0,1} matches {0,1,2}, while {0,0,1} does not match
// {0,1}.
bool same_indices(const std::vector<int>& a, const std::vector<int>& b) {
  return normalized_indices(a) == normalized_indices(b);
}

// Dividing before multiplying keeps the intermediate small: 4 and 6 give 4 / 2 * 6 = 12. The zero
// test comes first because gcd(0, 0) is 0 and would be a divisor.
long lcm(long a, long b) {
  if (a == 0 || b == 0) return 0;
  return std::labs(a / std::gcd(a, b) * b);
}

// Calls solve_class once per closed class, with members in topology order. The solver must return
// one entry for each state of the whole chain, since the loops below index its result by state
// number.
result analyze_with_stationary_solver(const Structural_context::t& context, const class_solver& solve_class) {
  const Validated_chain::t& chain = Structural_context::chain(context);
  const Topology::t& topology = Validated_chain::topology(chain);
  const auto components = Topology::components(topology);
  const auto closed = Topology::closed_components(topology);

  // Positional initialisation: the values follow the field order of the struct, so a field
  // inserted there shifts them. The 1 is closed_class_period, the neutral start for the lcm below.
  t s{chain, context, {}, {}, {}, false, std::nullopt, 1, false, std::nullopt, {}, {}};
  // Closed classes are classes themselves, so a class is closed when its first member lies in one.
  std::vector<bool> in_closed(Validated_chain::state_count(chain), false);
  for (const auto& c : closed) {
    for (std::size_t i : c) in_closed[i] = true;
  }
  for (const auto& component : components) {
    const auto indices = as_ints(component);
    const bool is_closed = !component.empty() && in_closed[component.front()];
    s.classes.push_back({indices, is_closed, Topology::communicating_class_period(topology, component)});
  }

  for (const auto& c : closed) {
    auto solved = solve_class(as_ints(c));
    // Whatever error the solver gave, callers see Stationary_unavailable; a Stationary_invalid
    // from a certificate check is folded into it.
    if (!solved) return Result::error(Stationary::failure::Stationary_unavailable);
    s.class_stationaries.emplace_back(normalized_indices(as_ints(c)), std::move(solved).value());
  }

  const std::size_t n = Validated_chain::state_count(chain);
  std::vector<bool> marked(n, false);
  for (const auto& c : closed) {
    for (std::size_t i : c) marked[i] = true;
  }
  for (std::size_t i = 0; i < n; ++i) (marked[i] ? s.recurrent_states : s.transient_states).push_back(static_cast<int>(i));

  // With two or more closed classes every mixture of their distributions is stationary too, so the
  // single distribution stays empty.
  s.unique_stationary = closed.size() == 1;
  if (s.unique_stationary) s.stationary = s.class_stationaries.front().second;

  // Each state's mass in the last class distribution that gives it one.
  std::vector<const Exact_rational::t*> mass(n, nullptr);
  // The pointers refer into s.class_stationaries, which must not grow or change until the
  // reciprocals are taken.
  for (const auto& [members, pi] : s.class_stationaries) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!Exact_rational::is_zero(pi[i])) mass[i] = &pi[i];
    }
  }
  s.positive_returns.assign(n, std::nullopt);
  for (std::size_t i = 0; i < n; ++i) {
    // The mean return time of a recurrent state is the reciprocal of its stationary mass, so mass
    // 1/4 gives 4. Transient states keep no value, and the pointer is set only for nonzero mass,
    // so the inversion never meets zero.
    if (marked[i] && mass[i]) {
      mpq_class reciprocal;
      mpq_inv(reciprocal.get_mpq_t(), mass[i]->gmp().get_mpq_t());
      s.positive_returns[i] = Exact_rational::t::of_canonical(std::move(reciprocal));
    }
  }

  // Closed classes with periods 2 and 3 give 6, the step count after which both cycles line up.
  // Open classes do not contribute.
  for (const auto& c : s.classes) {
    if (c.closed && c.period) s.closed_class_period = lcm(s.closed_class_period, *c.period);
  }
  s.irreducible = components.size() == 1;
  if (s.irreducible) s.period = s.classes.front().period;
  return s;
}

// The solver falls back to the exact solve only when balanced_stationary yields nothing for the
// class.
result analyze_generic_with_context(const Structural_context::t& context) {
  const Validated_chain::t& chain = Structural_context::chain(context);
  return analyze_with_stationary_solver(context, [&](const std::vector<int>& members) -> class_result {
    if (auto balanced = Reversibility::balanced_stationary(chain, members)) return std::move(*balanced);
    return Stationary::solve_closed_class(chain, members);
  });
}

result analyze_generic(const Validated_chain::t& chain) {
  return analyze_generic_with_context(Structural_context::create(chain));
}

// Accepts a certificate's distribution only when the class is the whole state space. A chain with
// transient states or several closed classes therefore ends as unavailable, and a vector that
// fails the check against the chain is rejected, not returned.
class_result whole_chain_stationary(const Validated_chain::t& chain, const distribution& pi,
                                    const std::vector<int>& members) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  std::vector<int> all(static_cast<std::size_t>(n));
  std::iota(all.begin(), all.end(), 0);
  if (static_cast<int>(members.size()) != n || !same_indices(members, all)) return unavailable();
  if (!Stationary::is_valid_for_class(chain, members, pi)) {
    return Result::error(Stationary::failure::Stationary_invalid);
  }
  return pi;
}

// Finds the certificate cycle made of exactly these members and spreads the mass evenly over it. A
// cycle of 3 states in a chain of 5 gets 1/3 on each of its states and 0 on the other two.
class_result deterministic_stationary(const Structural_certificate::deterministic_permutation_certificate& certificate,
                                      const std::vector<int>& members) {
  const auto cycles = certificate.cycles;
  const auto found =
      std::find_if(cycles.begin(), cycles.end(), [&](const auto& cycle) { return same_indices(cycle, members); });
  if (found == cycles.end()) return unavailable();
  const std::size_t n = Validated_chain::state_count(certificate.chain);
  distribution pi(n, Exact_rational::zero());
  const auto share = Exact_rational::make_exn(1, static_cast<long>(found->size()));
  for (int i : *found) pi[static_cast<std::size_t>(i)] = share;
  if (!Stationary::is_valid_for_class(certificate.chain, members, pi)) {
    return Result::error(Stationary::failure::Stationary_invalid);
  }
  return pi;
}

std::pair<Validated_chain::t, distribution> hypercube_stationary(
    const Structural_certificate::hypercube_walk_certificate& certificate) {
  const std::size_t n = Validated_chain::state_count(certificate.chain);
  // Uniform over all states: with n = 8 each state gets 1/8.
  return {certificate.chain, distribution(n, Exact_rational::make_exn(1, static_cast<long>(n)))};
}

result analyze_specialized(const Structural_context::t& context, const Query_planner::plan& plan) {
  const Validated_chain::t& chain = Structural_context::chain(context);
  auto whole = [&](distribution pi) {
    return analyze_with_stationary_solver(
        context, [&chain, pi = std::move(pi)](const std::vector<int>& c) { return whole_chain_stationary(chain, pi, c); });
  };
  // A case whose certificate is not cached breaks out to the common unavailable result, as does a
  // solver with no case here.
  switch (plan.chosen) {
    case Query_planner::solver::Hypercube_stationary:
      if (auto certificate = Structural_context::cached_hypercube_walk(context)) {
        return whole(hypercube_stationary(*certificate).second);
      }
      break;
    case Query_planner::solver::Deterministic_permutation_stationary:
      if (auto certificate = Structural_context::cached_deterministic_permutation(context)) {
        return analyze_with_stationary_solver(
            context, [&](const std::vector<int>& c) { return deterministic_stationary(*certificate, c); });
      }
      break;
    case Query_planner::solver::Irreducible_birth_death_stationary:
      if (auto certificate = Structural_context::cached_birth_death(context)) {
        // A birth-death certificate alone is not enough: if the irreducible form cannot be derived
        // from it, the case falls through to unavailable.
        if (auto irreducible = Structural_certificate::irreducible_birth_death(*certificate)) {
          return whole(irreducible->stationary);
        }
      }
      break;
    case Query_planner::solver::Reversible_random_walk_stationary:
      if (auto certificate = Structural_context::cached_reversible_random_walk(context)) {
        return whole(certificate->stationary);
      }
      break;
    default:
      break;
  }
  return Result::error(Stationary::failure::Stationary_unavailable);
}

Query_planner::outcome<result> analyze_dispatch_with_context(const Structural_context::t& context,
                                                             Query_planner::mode m) {
  const Query_planner::plan plan = Query_planner::plan_structure_stationary(context);
  return Query_planner::run<result>(m, plan, [&] { return analyze_generic_with_context(context); },
                                    std::function<result()>([&] { return analyze_specialized(context, plan); }));
}

Query_planner::outcome<result> analyze_dispatch(const Validated_chain::t& chain, Query_planner::mode m) {
  return analyze_dispatch_with_context(Structural_context::create(chain), m);
}

result analyze(const Validated_chain::t& chain) { return analyze_dispatch(chain).value; }

// Matches members in any order. A transient class or a mere subset of a closed class finds
// nothing.
std::optional<distribution> class_stationary_for_indices(const t& structure, const std::vector<int>& indices) {
  for (const auto& [members, pi] : structure.class_stationaries) {
    if (same_indices(members, indices)) return pi;
  }
  return std::nullopt;
}

}  // namespace Structure
