// Mixing time: the obstructions that keep a chain from mixing, the generic worst-case search
// and the certified shortcuts that search on small class chains.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>

#include "analysis/family_walk_certificate.hpp"
#include "analysis/hypercube_quotient.hpp"
#include "analysis/mixing.hpp"
#include "analysis/sparse_transition.hpp"
#include "analysis/structure.hpp"
#include "chain/distribution.hpp"
#include "foundation/exact_size_limit.hpp"
#include "foundation/invalid_argument.hpp"

namespace Mixing {

namespace {

using Query_planner::solver;
using vector = std::vector<Exact_rational::t>;
// The step found, nothing when d(999) > ε; an error when a certified solver declines.
using search = Result::t<std::optional<int>>;

Exact_rational::t q(long numerator, long denominator = 1) { return Exact_rational::make_exn(numerator, denominator); }

std::vector<obstruction> obstructions_of(const Structure::t& structure) {
  std::vector<obstruction> out;
  const long closed = std::count_if(structure.classes.begin(), structure.classes.end(),
                                    [](const auto& c) { return c.closed; });
  if (closed >= 2) out.push_back({obstruction::kind::Multiple_closed_classes, closed});
  for (const auto& [members, pi] : structure.class_stationaries) {
    for (const auto& c : structure.classes) {
      if (c.closed && c.period && *c.period >= 2 && Structure::same_indices(c.indices, members)) {
        out.push_back({obstruction::kind::Periodic_closed_class, *c.period});
      }
    }
  }
  return out;
}

// A chain of classes in which the law of the walk and π are uniform inside each class, so
// that the distance of the classes equals the distance of the states.
struct class_chain {
  Exact_matrix::t kernel;
  vector stationary;
  std::size_t start = 0;  // the class of the start state
};

// ‖row `start` of K^t − σ‖_TV for the steps a threshold search asks, which come doubling and
// then narrowing: each law is stepped over the sparse rows of K from the latest step already
// reached below it, so a whole search walks about 1500 steps however large the class chain
// is, and never raises K itself to a power.
class class_walk {
 public:
  explicit class_walk(const class_chain& c)
      : stationary_(c.stationary), rows_(Sparse_transition::of_exact_matrix(c.kernel)) {
    vector start(c.kernel.order(), Exact_rational::zero());
    start[c.start] = Exact_rational::one();
    reached_.emplace(0, std::move(start));
  }

  Exact_rational::t distance(int t) {
    auto from = std::prev(reached_.upper_bound(t));
    vector law = from->second;
    for (int step = from->first; step < t; ++step) {
      law = Sparse_transition::advance(rows_, law);
      check_size(law);
    }
    auto distance = Distribution::total_variation(law, stationary_);
    if (!distance) throw Invalid_argument("Mixing.class_distance: " + distance.error());
    reached_.emplace(t, std::move(law));
    return distance.value();
  }

 private:
  // A law whose entries grow with every step stops at the bound of exact matrices.
  static void check_size(const vector& law) {
    std::uint64_t bits = 0;
    for (const auto& x : law) {
      const auto [num_bits, den_bits] = Exact_rational::max_component_bits(x);
      bits += static_cast<std::uint64_t>(num_bits + den_bits);
    }
    if (bits > Exact_size_limit::max_matrix_bits) throw Exact_size_limit::exceeded();
  }

  vector stationary_;
  Sparse_transition::t rows_;
  std::map<int, vector> reached_;
};

Exact_matrix::t kernel_of(const Exact_matrix::rows& rows) {
  auto kernel = Exact_matrix::of_square_array(rows);
  if (!kernel) throw Invalid_argument("Mixing.kernel_of: " + kernel.error());
  return kernel.value();
}

// The search over d(t) = the largest distance of the given class chains.
std::optional<int> class_chain_search(const std::vector<class_chain>& chains,
                                      const Exact_rational::t& epsilon, const report_callback& report) {
  std::vector<class_walk> walks(chains.begin(), chains.end());
  return threshold_search(
      [&](int t) {
        Exact_rational::t worst = Exact_rational::zero();
        for (auto& walk : walks) worst = std::max(worst, walk.distance(t));
        return Exact_rational::compare(worst, epsilon);
      },
      report);
}

// P^t = c^t I + (1 − c^t) Π, so d(t) = |c|^t (1 − min_j π_j).
search rank_one_refresh(const Structural_context::t& context, const Exact_rational::t& epsilon,
                        const report_callback& report) {
  const auto certificate = Structural_context::cached_rank_one_refresh(context);
  if (!certificate) return Result::error(std::string("no rank-one refresh certificate"));
  const auto& pi = certificate->stationary;
  const Exact_rational::t spread = Exact_rational::one() - *std::min_element(pi.begin(), pi.end());
  const mpz_class num = abs(certificate->retention.num());
  const mpz_class& den = certificate->retention.den();
  return search(threshold_search(
      [&](int t) {
        mpz_class a, b;
        mpz_pow_ui(a.get_mpz_t(), num.get_mpz_t(), static_cast<unsigned long>(t));
        mpz_pow_ui(b.get_mpz_t(), den.get_mpz_t(), static_cast<unsigned long>(t));
        return Exact_rational::compare(Exact_rational::make_exn(a, b) * spread, epsilon);
      },
      report));
}

search hypercube(const Structural_context::t& context, const Exact_rational::t& epsilon,
                 const report_callback& report) {
  const auto certificate = Structural_context::cached_hypercube_walk(context);
  if (!certificate) return Result::error(std::string("no hypercube walk certificate"));
  const int d = certificate->hypercube.dimension;
  return search(class_chain_search(
      {{Hypercube_quotient::shell_kernel(d, certificate->holding), Hypercube_quotient::shell_stationary(d)}},
      epsilon, report));
}

// From the centre the classes are (centre, leaves); from a leaf (centre, that leaf, the others).
search star(const Structural_context::t& context, const Exact_rational::t& epsilon, const report_callback& report) {
  const auto walk = Structural_context::cached_reversible_random_walk(context);
  const auto shape = walk ? Structural_certificate::random_walk_star(*walk) : std::nullopt;
  if (!shape) return Result::error(std::string("no star walk"));
  const long leaves = static_cast<long>(shape->second.size());
  const Exact_rational::t& h = walk->holding;
  const Exact_rational::t& mu = walk->movement;
  const Exact_rational::t zero = Exact_rational::zero();
  const Exact_rational::t to_one = mu * q(1, leaves);
  const Exact_rational::t to_others = mu * q(leaves - 1, leaves);
  return search(class_chain_search(
      {{kernel_of({{h, mu}, {mu, h}}), {q(1, 2), q(1, 2)}},
       {kernel_of({{h, to_one, to_others}, {mu, h, zero}, {mu, zero, h}}),
        {q(1, 2), q(1, 2 * leaves), q(leaves - 1, 2 * leaves)},
        1}},
      epsilon, report));
}

// Classes 0 … ⌊n/2⌋ by distance from the start along the cycle.
search cycle(const Structural_context::t& context, const Exact_rational::t& epsilon, const report_callback& report) {
  const auto walk = Structural_context::cached_reversible_random_walk(context);
  const auto order = walk ? Structural_certificate::random_walk_cycle_order(*walk) : std::nullopt;
  if (!order) return Result::error(std::string("no cycle walk"));
  const long n = static_cast<long>(order->size());
  const std::size_t m = static_cast<std::size_t>(n / 2);
  const Exact_rational::t& h = walk->holding;
  const Exact_rational::t& mu = walk->movement;
  const Exact_rational::t half_mu = mu * q(1, 2);
  Exact_matrix::rows k(m + 1, vector(m + 1, Exact_rational::zero()));
  vector sigma(m + 1, q(2, n));
  sigma[0] = q(1, n);
  k[0][0] = h;
  k[0][1] = mu;
  for (std::size_t c = 1; c < m; ++c) {
    k[c][c - 1] = half_mu;
    k[c][c] = h;
    k[c][c + 1] = half_mu;
  }
  if (n % 2 == 0) {
    k[m][m - 1] = mu;
    k[m][m] = h;
    sigma[m] = q(1, n);
  } else {
    k[m][m - 1] = half_mu;
    k[m][m] = h + half_mu;
  }
  return search(class_chain_search({{kernel_of(k), sigma}}, epsilon, report));
}

// Searches on the two end rows of the order, then certifies the step found with one worst-case
// comparison: the end rows bound d(t) from below, so below that step d(t) > ε already.
search birth_death_candidate(const Structural_context::t& context, const vector& pi, const Exact_rational::t& epsilon,
                             const report_callback& report) {
  const auto certificate = Structural_context::cached_birth_death(context);
  if (!certificate) return Result::error(std::string("no birth-death certificate"));
  const auto first = static_cast<std::size_t>(certificate->order.front());
  const auto last = static_cast<std::size_t>(certificate->order.back());
  comparator exact(Validated_chain::stochastic_matrix(Structural_context::chain(context)), pi, epsilon);
  const auto found = threshold_search(
      [&](int t) { return std::max(exact.compare_from(t, first), exact.compare_from(t, last)); }, report);
  if (found && exact.compare(*found) > 0) return Result::error(std::string("the end rows are not the worst rows"));
  exact.release();
  return search(found);
}

search generic(const Structural_context::t& context, const vector& pi, const Exact_rational::t& epsilon,
               const report_callback& report) {
  comparator exact(Validated_chain::stochastic_matrix(Structural_context::chain(context)), pi, epsilon);
  const auto found = threshold_search([&](int t) { return exact.compare(t); }, report);
  exact.release();
  return search(found);
}

Result::t<mixing_time, failure> finished(const search& s) {
  const auto& found = s.value();
  if (found) return mixing_time{mixing_time::status::Finite, *found, {}};
  return mixing_time{mixing_time::status::Not_found_within_limit, 0, {}};
}

}  // namespace

analysis_outcome<mixing_time> time_dispatch_with_context(const Structural_context::t& context,
                                                         const Exact_rational::t& epsilon,
                                                         const report_callback& report, Query_planner::mode m) {
  const auto structure = Structure::analyze_dispatch_with_context(context).value;
  if (!structure) return {Result::error(failure::Stationary_unavailable), std::nullopt, std::nullopt, std::nullopt};
  const auto& stationary = structure->stationary;
  if (auto obstructions = obstructions_of(structure.value()); !obstructions.empty()) {
    return {mixing_time{mixing_time::status::Does_not_mix, 0, std::move(obstructions)}, std::nullopt, stationary,
            std::nullopt};
  }
  const vector& pi = *stationary;
  const auto plan = Query_planner::plan_mixing_time(Structural_context::chain(context), context);
  auto run = Query_planner::run<search>(
      m, plan, [&] { return generic(context, pi, epsilon, report); },
      std::function<search()>([&]() -> search {
        switch (plan.chosen) {
          case solver::Rank_one_refresh_mixing_time: return rank_one_refresh(context, epsilon, report);
          case solver::Hypercube_mixing_time: return hypercube(context, epsilon, report);
          case solver::Star_mixing_time: return star(context, epsilon, report);
          case solver::Cycle_mixing_time: return cycle(context, epsilon, report);
          case solver::Birth_death_candidate_mixing_time: return birth_death_candidate(context, pi, epsilon, report);
          default: return Result::error(std::string("no mixing-time shortcut"));
        }
      }));
  std::optional<Result::t<mixing_time, failure>> reference;
  if (run.reference) reference = finished(*run.reference);
  return {finished(run.value), std::move(run.diag), stationary, std::move(reference)};
}

Result::t<mixing_time, failure> time(const Validated_chain::t& chain, const Exact_rational::t& epsilon) {
  return time_dispatch_with_context(Structural_context::create(chain), epsilon).value;
}

}  // namespace Mixing
