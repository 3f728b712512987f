/*
 * Computes v · P^steps exactly, by general matrix arithmetic or, for a point mass on a hypercube
 * walk, through the distribution of distances from the start. The dispatcher asks the planner for
 * a plan, then gives `Query_planner::run` both solvers, each wrapped so that the vector is
 * validated before any arithmetic.
 */
#include "analysis/evolution.hpp"

#include <algorithm>
#include <unordered_map>

#include "analysis/archetypes.hpp"
#include "analysis/hypercube_quotient.hpp"
#include "foundation/exact_backend.hpp"

namespace Evolution {

namespace {

// Counts entries equal to one and looks at nothing else, so (1, 1/2) passes too. The plan is made
// from this test before validation, which runs later inside the solver callbacks.
bool is_point_mass(const distribution& v) {
  return std::count_if(v.begin(), v.end(), [](const auto& x) { return Exact_rational::is_one(x); }) == 1;
}

value generic(const std::optional<Exact_matrix::progress_callback>& progress, const Validated_chain::t& chain,
              const distribution& v, const mpz_class& steps) {
  const auto& p = Validated_chain::stochastic_matrix(chain);
  // Without a callback the vector is evolved directly; with one, the matrix power is formed first,
  // since `power_z` is the call that takes the callback.
  if (!progress) return Exact_backend::evolve_vector(v, p, steps);
  return Exact_matrix::advance(v, Exact_matrix::power_z(*progress, p, steps));
}

value hypercube_point_mass(const Structural_context::t& context, const distribution& v, const mpz_class& steps) {
  const auto certificate = Structural_context::cached_hypercube_walk(context);
  if (!certificate) return Result::error(std::string("no hypercube walk certificate"));
  const int d = certificate->hypercube.dimension;
  const auto start = static_cast<std::size_t>(
      std::find_if(v.begin(), v.end(), [](const auto& x) { return Exact_rational::is_one(x); }) - v.begin());
  std::unordered_map<std::string, std::string> label_of;
  for (const auto& [id, label] : certificate->hypercube.labels) label_of[id] = label;
  const auto ids = Archetypes::state_id_texts(Structural_context::chain(context));
  // If no entry is one, `start` equals v.size(), so the bound is checked before `ids` is indexed.
  // The label check also means `label_of[ids[start]]` below finds an existing key and inserts
  // nothing.
  if (start >= ids.size() || !label_of.count(ids[start])) return Result::error(std::string("unlabelled start"));
  distribution e0(static_cast<std::size_t>(d) + 1, Exact_rational::zero());
  e0[0] = Exact_rational::one();
  const auto shells = Exact_backend::evolve_vector(e0, Hypercube_quotient::shell_kernel(d, certificate->holding), steps);
  distribution out;
  out.reserve(ids.size());
  for (const auto& id : ids) {
    const auto label = label_of.find(id);
    if (label == label_of.end()) return Result::error(std::string("unlabelled state"));
    const auto k = Hypercube_quotient::hamming_distance(label->second, label_of[ids[start]]);
    if (!k || *k > d) return Result::error(std::string("mislabelled state"));
    // Shell k holds binomial(d, k) equally likely states. With d = 3, no holding and one step,
    // shell 1 has mass 1 and its 3 states get 1/3 each. The check k ≤ d keeps the index in range
    // and the divisor nonzero.
    out.push_back(*Exact_rational::div(shells[static_cast<std::size_t>(*k)],
                                       Exact_rational::of_integer(Hypercube_quotient::binomial(d, *k))));
  }
  return out;
}

}  // namespace

Query_planner::outcome<value> evolve_dispatch(Query_planner::mode m,
                                              const std::optional<Exact_matrix::progress_callback>& progress,
                                              const Structural_context::t& context, const distribution& v,
                                              const mpz_class& steps) {
  const Query_planner::plan plan = Query_planner::plan_evolution(is_point_mass(v), steps, context);
  const std::size_t n = static_cast<std::size_t>(Structural_context::state_count(context));
  auto validated = [&](auto&& compute) -> value {
    auto checked = Exact_matrix::validate_distribution(n, v);
    if (!checked) return Result::error(checked.error());
    return compute();
  };
  return Query_planner::run<value>(
      m, plan,
      [&] { return validated([&] { return generic(progress, Structural_context::chain(context), v, steps); }); },
      std::function<value()>([&] { return validated([&] { return hypercube_point_mass(context, v, steps); }); }));
}

Query_planner::outcome<value> evolve_dispatch_with_context(const std::optional<Exact_matrix::progress_callback>& progress,
                                                           const Structural_context::t& context, const distribution& v,
                                                           const mpz_class& steps) {
  return evolve_dispatch(Query_planner::mode::Automatic, progress, context, v, steps);
}

}  // namespace Evolution
