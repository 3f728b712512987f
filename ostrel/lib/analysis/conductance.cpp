/*
 * Finds the smallest ratio of stationary flow out of a set to the set's mass, together with the
 * sets that reach it. The entry point turns away chains that are too small, reducible or without a
 * stationary distribution. It then either evaluates a closed formula for a recognised family or
 * walks through the subsets in integer arithmetic. A formula is used once the distribution
 * expected of its family proves stationary for the chain; otherwise the enumeration takes over.
 * Both routes yield the same intermediate answer, to which the planner's diagnostics are joined
 * last.
 */
#include "analysis/conductance.hpp"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "analysis/hypercube_quotient.hpp"
#include "analysis/stationary.hpp"
#include "analysis/stationary_flow.hpp"
#include "analysis/structure.hpp"

namespace Conductance {

namespace {

using Query_planner::solver;
using vector = std::vector<Exact_rational::t>;

Exact_rational::t q(long numerator, long denominator = 1) { return Exact_rational::make_exn(numerator, denominator); }

// The value of a family formula, before the diagnostics are attached.
struct answer {
  Exact_rational::t conductance;
  // Arbitrary precision, because a star has 2^(n-1) minimizers and a complete graph a central
  // binomial number of them.
  mpz_class count;
  catalogue minimizers;
  // Empty when the value came from the enumeration.
  std::optional<family_descriptor> family;
};

// ---- Family formulas.

answer hypercube(const Validated_chain::t& chain, const Structural_certificate::Conductance_hypercube& f) {
  // Fixing one coordinate gives a half of mass 1/2 that each of its states leaves with probability
  // (1 - h)/d, so this is the ratio. For d = 3 and h = 1/2 the result is 1/2 · 1/3 = 1/6, reached
  // by 2 · 3 = 6 halves.
  const int d = f.hypercube.dimension;
  std::unordered_map<std::string, std::string> label_of(f.hypercube.labels.begin(), f.hypercube.labels.end());
  const auto ids = Validated_chain::state_ids(chain);
  subsets halves;
  for (int k = 0; k < d; ++k) {
    for (char b : {'0', '1'}) {
      std::vector<int> half;
      for (std::size_t i = 0; i < ids.size(); ++i) {
        // operator[] yields an empty string for a state without a label; the length test below
        // then keeps that state out of both halves instead of reading past the end.
        const std::string& label = label_of[State_id::to_string(ids[i])];
        if (static_cast<std::size_t>(k) < label.size() && label[static_cast<std::size_t>(k)] == b) {
          half.push_back(static_cast<int>(i));
        }
      }
      halves.sets.push_back(std::move(half));
    }
  }
  return {(Exact_rational::one() - f.holding) * q(1, d), 2 * d, std::move(halves),
          family_descriptor{"hypercube", static_cast<int>(ids.size()), d, std::nullopt, f.holding}};
}

// A set of s states has ratio (1 - h)(n - s)/(n - 1), least at the largest allowed size, n/2
// rounded down, which leaves (n + 1)/2 states outside. For n = 5 and h = 0 this is 3/4, reached by
// the C(5, 2) = 10 pairs. The divisor needs n ≥ 2.
answer complete_graph(int n, const Structural_certificate::Conductance_complete_graph& f) {
  return {(Exact_rational::one() - f.holding) * q((n + 1) / 2, n - 1), Hypercube_quotient::binomial(n, n / 2),
          fixed_size{n / 2}, family_descriptor{"complete_graph", n, std::nullopt, std::nullopt, f.holding}};
}

// The centre has mass 1/2, so adding a leaf to it exceeds the bound, while a set of leaves loses
// the share 1 - h of its mass to the centre. The 2^(n-1) - 1 nonempty leaf sets and the centre
// alone therefore tie: 8 minimizers for n = 4.
answer star_walk(int n, const Structural_certificate::Conductance_star& f) {
  mpz_class count;
  mpz_ui_pow_ui(count.get_mpz_t(), 2, static_cast<unsigned long>(n - 1));
  return {Exact_rational::one() - f.holding, count, star{f.center, f.leaves},
          family_descriptor{"star", n, std::nullopt, n - 1, f.holding}};
}

// A run of L states leaks (1 - h)/(2n) at each of its two ends and has mass L/n, giving (1 - h)/L,
// least at L = n/2 rounded down. For n = 7 and h = 0 this is 1/3, reached by 7 runs, one from each
// starting state.
answer cycle_walk(int n, const Structural_certificate::Conductance_cycle& f) {
  return {(Exact_rational::one() - f.holding) * q(1, n / 2), n, intervals{f.order, n / 2},
          family_descriptor{"cycle", n, std::nullopt, std::nullopt, f.holding}};
}

// A run has a single exit, carrying flow 1/n, so its ratio is 1/L; n = 5 gives 1/2 with 5 runs.
answer deterministic_cycle(int n, const Structural_certificate::Conductance_deterministic_cycle& f) {
  return {q(1, n / 2), n, intervals{f.cycle, n / 2},
          family_descriptor{"deterministic_cycle", n, std::nullopt, std::nullopt, std::nullopt}};
}

// Every minimizer of a birth-death chain is a run of the order or a union of two end runs; the
// cut after position k carries the flow q_k in either direction.
answer birth_death(const Validated_chain::t& chain, const vector& pi, const std::vector<int>& order) {
  // Entry k of prefix_mass and ratio belongs to the cut between positions k and k + 1, so both
  // have n - 1 entries. With masses 1/4, 1/2, 1/4 and equal flow q over both links, both ratios
  // are 4q and four sets tie: either end state, the two ends together, and the middle state.
  const auto& p = Validated_chain::stochastic_matrix(chain);
  const int n = static_cast<int>(order.size());
  const Exact_rational::t half = q(1, 2);
  vector prefix_mass, ratio;
  Exact_rational::t mass = Exact_rational::zero();
  for (int k = 0; k + 1 < n; ++k) {
    const auto here = static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
    const auto next = static_cast<std::size_t>(order[static_cast<std::size_t>(k + 1)]);
    mass += pi[here];
    prefix_mass.push_back(mass);
    // The lighter side is the one allowed as S. It has positive mass, since an irreducible chain
    // gives positive mass to each state and both sides of the cut are nonempty, so the division
    // below can be dereferenced.
    const Exact_rational::t smaller = std::min(mass, Exact_rational::one() - mass);
    ratio.push_back(*Exact_rational::div(pi[here] * p[here][next], smaller));
  }
  // Needs at least two states, or there is no cut to take the minimum of.
  const Exact_rational::t phi = *std::min_element(ratio.begin(), ratio.end());
  ends e;
  e.order = order;
  std::vector<Exact_rational::t> suffix_mass;
  for (int k = 0; k + 1 < n; ++k) {
    if (ratio[static_cast<std::size_t>(k)] != phi) continue;
    if (prefix_mass[static_cast<std::size_t>(k)] <= half) e.prefix_lengths.push_back(k + 1);
  }
  // Walking the cuts backwards lists the suffixes from shortest to longest, so suffix_mass
  // increases; the search for unions below depends on that order. A cut that splits the mass
  // exactly in half contributes both its prefix and its suffix.
  for (int k = n - 2; k >= 0; --k) {
    const Exact_rational::t rest = Exact_rational::one() - prefix_mass[static_cast<std::size_t>(k)];
    if (ratio[static_cast<std::size_t>(k)] == phi && rest <= half) {
      e.suffix_lengths.push_back(n - k - 1);
      suffix_mass.push_back(rest);
    }
  }
  mpz_class count = static_cast<unsigned long>(e.prefix_lengths.size() + e.suffix_lengths.size());
  for (int length : e.prefix_lengths) {
    const Exact_rational::t& own = prefix_mass[static_cast<std::size_t>(length - 1)];
    int unions = 0;
    // Flows and masses of two disjoint end runs add up, so a union of two optimal ends has the
    // optimal ratio too, provided it stays within mass 1/2. As the suffixes grow heavier, the
    // first one that does not fit ends the search.
    while (static_cast<std::size_t>(unions) < suffix_mass.size() && own + suffix_mass[static_cast<std::size_t>(unions)] <= half) {
      ++unions;
    }
    // A union of mass exactly 1/2 leaves a middle run with the same mass and the same flow, which
    // is one more minimizer. Only the heaviest fitting suffix can reach 1/2, so there is at most
    // one for each prefix.
    const int complements = unions >= 1 && own + suffix_mass[static_cast<std::size_t>(unions - 1)] == half ? 1 : 0;
    // Parallel to prefix_lengths: the prefix at index i pairs with the first union_counts[i]
    // suffixes.
    e.union_counts.push_back(unions);
    e.complement_counts.push_back(complements);
    count += unions + complements;
  }
  return {phi, count, std::move(e), family_descriptor{"birth_death", n, std::nullopt, std::nullopt, std::nullopt}};
}

// The family's own stationary distribution, which must be the chain's before its formula holds.
vector family_stationary(const Structural_certificate::conductance_family& family, int n, const vector& pi) {
  if (const auto* s = std::get_if<Structural_certificate::Conductance_star>(&family)) {
    // The leaves share one half equally: for n = 4 each has 1/6 and the centre 1/2.
    vector out(static_cast<std::size_t>(n), q(1, 2 * (n - 1)));
    out[static_cast<std::size_t>(s->center)] = q(1, 2);
    return out;
  }
  // The birth-death formula works from pi itself, so there is no separate distribution to compare.
  if (std::holds_alternative<Structural_certificate::Conductance_birth_death>(family)) return pi;
  return vector(static_cast<std::size_t>(n), q(1, n));
}

answer family_formula(const Validated_chain::t& chain, const Structural_certificate::conductance_family& family,
                      const vector& pi) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  return std::visit(
      [&](const auto& f) -> answer {
        using F = std::decay_t<decltype(f)>;
        // Each helper accepts one family type, so the branches must be discarded at compile time;
        // a plain if would not compile.
        if constexpr (std::is_same_v<F, Structural_certificate::Conductance_hypercube>) return hypercube(chain, f);
        if constexpr (std::is_same_v<F, Structural_certificate::Conductance_complete_graph>) return complete_graph(n, f);
        if constexpr (std::is_same_v<F, Structural_certificate::Conductance_star>) return star_walk(n, f);
        if constexpr (std::is_same_v<F, Structural_certificate::Conductance_cycle>) return cycle_walk(n, f);
        if constexpr (std::is_same_v<F, Structural_certificate::Conductance_deterministic_cycle>) {
          return deterministic_cycle(n, f);
        }
        if constexpr (std::is_same_v<F, Structural_certificate::Conductance_birth_death>) {
          return birth_death(chain, pi, f.order);
        }
      },
      family);
}

// ---- The enumeration.

// Reports (0, total) first and then once per whole percent reached.
class progress {
 public:
  // The total must be nonzero, because step divides by it.
  progress(const report_callback& report, std::uint64_t total) : report_(report), total_(total) {
    if (report_) report_(0, total_);
  }
  void step() {
    ++completed_;
    if (!report_) return;
    // Integer division makes the value change at most 100 times. With 6 cuts the calls come at 16,
    // 33, 50, 66, 83 and 100 percent; with many cuts, steps below one percent stay silent.
    const std::uint64_t percent = completed_ * 100 / total_;
    if (percent != last_percent_) {
      last_percent_ = percent;
      report_(completed_, total_);
    }
  }

 private:
  // Held by reference, so the callback must outlive this object.
  const report_callback& report_;
  std::uint64_t total_;
  std::uint64_t completed_ = 0;
  std::uint64_t last_percent_ = 0;
};

// These overloads let one enumeration run on either integer type; the GMP versions write into an
// existing object, which spares a temporary in the inner loop.
inline void multiply(__int128& r, const __int128& a, const __int128& b) { r = a * b; }
inline void multiply(mpz_class& r, const mpz_class& a, const mpz_class& b) {
  mpz_mul(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
}
inline void twice(__int128& r, const __int128& a) { r = a + a; }
inline void twice(mpz_class& r, const mpz_class& a) { mpz_mul_2exp(r.get_mpz_t(), a.get_mpz_t(), 1); }

// Masses and stationary flows as integers over one common denominator `whole`.
template <class Int>
struct integer_flows {
  // Stands for the value one: a probability x is stored as x · whole.
  Int whole;
  std::vector<Int> mass;
  std::vector<std::vector<std::pair<int, Int>>> out;  // (j, flow v → j), j ≠ v
  std::vector<std::vector<std::pair<int, Int>>> in;   // (i, flow i → v), i ≠ v
};

struct enumerated {
  // The flow and mass of the first minimizer found, both still scaled by the common denominator.
  mpz_class flow;
  mpz_class mass;
  std::vector<std::uint32_t> minimizers;
};

// Visits the sets in Gray-code order, so each step moves one state across the cut and updates
// Q(S, S^c) and π(S) by that state's flows only.
template <class Int>
enumerated enumerate(int n, const integer_flows<Int>& flows, progress& tally,
                     mpz_class (*to_mpz)(const Int&)) {
  // The masks have 32 bits, so n must stay below 32; the state limit checked before the
  // enumeration ensures it.
  const std::uint32_t full = (std::uint32_t{1} << n) - 1;
  std::uint32_t set = 0;
  Int flow = 0, mass = 0, best_flow = 0, best_mass = 0, left = 0, right = 0;
  bool have = false;
  std::vector<std::uint32_t> minimizers;
  for (std::uint32_t i = 1; i <= full; ++i) {
    // Flipping the lowest set bit of i steps through the Gray code. For n = 3 the flipped states
    // are 0, 1, 0, 2, 0, 1, 0 and the sets are 1, 3, 2, 6, 7, 5, 4, each nonempty set once.
    const int v = std::countr_zero(i);
    const std::uint32_t bit = std::uint32_t{1} << v;
    const auto inside = [&](int s) { return (set >> s) & 1u; };
    if (set & bit) {
      // When v leaves, its flows to outside states stop crossing the cut, and the flows into it
      // from the states that remain start to cross.
      for (const auto& [j, f] : flows.out[static_cast<std::size_t>(v)]) if (!inside(j)) flow -= f;
      set ^= bit;
      for (const auto& [s, f] : flows.in[static_cast<std::size_t>(v)]) if (inside(s)) flow += f;
      mass -= flows.mass[static_cast<std::size_t>(v)];
    } else {
      // The reverse of the removal: flows from members into v become internal, and v's flows to
      // outside states now cross.
      for (const auto& [s, f] : flows.in[static_cast<std::size_t>(v)]) if (inside(s)) flow -= f;
      set ^= bit;
      for (const auto& [j, f] : flows.out[static_cast<std::size_t>(v)]) if (!inside(j)) flow += f;
      mass += flows.mass[static_cast<std::size_t>(v)];
    }
    // The full set has no complement. It turns up midway in the order, and skipping it before the
    // tally keeps the number of steps at 2^n - 2.
    if (set == full) continue;
    // Tests π(S) ≤ 1/2 without fractions, as 2 · mass ≤ whole.
    twice(left, mass);
    if (left <= flows.whole) {
      // 1 means better than the best so far, 0 a tie and -1 worse; the first admissible set counts
      // as better.
      int order = 1;
      if (have) {
        // Compares flow/mass by cross-multiplying, which is valid because the masses are positive.
        // For 3/8 against 2/5 the products are 3 · 5 = 15 and 2 · 8 = 16, so 3/8 wins.
        multiply(left, flow, best_mass);
        multiply(right, best_flow, mass);
        order = left < right ? 1 : (left == right ? 0 : -1);
      }
      if (order > 0) {
        have = true;
        best_flow = flow;
        best_mass = mass;
        minimizers.clear();
      }
      if (order >= 0) minimizers.push_back(set);
    }
    // Sets that are too heavy count as examined too, so the tally reaches its total.
    tally.step();
  }
  // Gray-code order is not ascending, but the catalogue of masks promises that it is.
  std::sort(minimizers.begin(), minimizers.end());
  return {to_mpz(best_flow), to_mpz(best_mass), std::move(minimizers)};
}

// The values passed here are at most whole, which is below 2^62 on this path, so they fit a 64-bit
// long.
mpz_class small_to_mpz(const __int128& z) { return mpz_class(static_cast<long>(z)); }
mpz_class same_mpz(const mpz_class& z) { return z; }

template <class Int>
integer_flows<Int> integer_flows_of(const Stationary_flow::t& table, const vector& pi, const mpz_class& whole,
                                    Int (*from_mpz)(const mpz_class&)) {
  const std::size_t n = pi.size();
  integer_flows<Int> out{from_mpz(whole), {}, std::vector<std::vector<std::pair<int, Int>>>(n),
                         std::vector<std::vector<std::pair<int, Int>>>(n)};
  // The inner division is exact because whole is a multiple of each denominator: with whole = 24,
  // 3/8 becomes 3 · 3 = 9.
  auto scaled = [&](const Exact_rational::t& x) { return from_mpz(x.num() * (whole / x.den())); };
  for (std::size_t i = 0; i < n; ++i) {
    out.mass.push_back(scaled(pi[i]));
    for (std::size_t j = 0; j < n; ++j) {
      const auto& f = Stationary_flow::get(table, i, j);
      // A state's flow to itself never crosses a cut, and leaving out zero flows shortens the
      // lists scanned at each step.
      if (i == j || Exact_rational::is_zero(f)) continue;
      out.out[i].emplace_back(static_cast<int>(j), scaled(f));
      out.in[j].emplace_back(static_cast<int>(i), scaled(f));
    }
  }
  return out;
}

answer generic(const Validated_chain::t& chain, const vector& pi, const report_callback& report) {
  const int n = static_cast<int>(pi.size());
  const auto table = Stationary_flow::create(chain, pi);
  // Becomes the least common multiple of the denominators of the masses and flows, so that scaling
  // leaves integers.
  mpz_class whole = 1;
  for (std::size_t i = 0; i < pi.size(); ++i) {
    whole = Exact_matrix::lcm(whole, pi[i].den());
    for (std::size_t j = 0; j < pi.size(); ++j) whole = Exact_matrix::lcm(whole, Stationary_flow::get(table, i, j).den());
  }
  progress tally(report, (std::uint64_t{1} << n) - 2);
  // Products of two sums stay below whole², which fits 128 bits while whole fits 62.
  const enumerated found =
      mpz_sizeinbase(whole.get_mpz_t(), 2) <= 62
          ? enumerate<__int128>(n, integer_flows_of<__int128>(table, pi, whole, [](const mpz_class& z) {
                                  return static_cast<__int128>(z.get_si());
                                }),
                                tally, small_to_mpz)
          : enumerate<mpz_class>(n, integer_flows_of<mpz_class>(table, pi, whole, same_mpz), tally, same_mpz);
  // Flow and mass carry the same scale, which cancels in the quotient.
  return {Exact_rational::make_exn(found.flow, found.mass), static_cast<unsigned long>(found.minimizers.size()),
          masks{found.minimizers}, std::nullopt};
}

result with_diagnostics(answer a, Query_planner::diagnostics d) {
  return {std::move(a.conductance), std::move(a.count), std::move(a.minimizers), std::move(a.family), std::move(d)};
}

}  // namespace

std::string catalogue_kind(const catalogue& c) {
  // Must follow the order of the alternatives in the catalogue variant, since its index selects
  // the name.
  static const char* const kinds[] = {"subsets", "masks", "fixed_size", "star", "intervals", "ends"};
  return kinds[c.index()];
}

Result::t<result, failure> analyze_with_context(const Structural_context::t& context, const report_callback& report,
                                                Query_planner::mode m) {
  const auto& chain = Structural_context::chain(context);
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  // A single state has no nonempty proper subset to cut off.
  if (n < 2) return Result::error(failure::Trivial_chain);
  const auto structure = Structure::analyze_dispatch_with_context(context).value;
  if (!structure) return Result::error(failure::Stationary_unavailable);
  if (!structure->irreducible) return Result::error(failure::Reducible_chain);
  const vector& pi = *structure->stationary;
  // Planned before the mode is looked at, because the diagnostics of a forced run quote the plan
  // too.
  const auto plan = Query_planner::plan_conductance(chain, context);
  auto run_generic = [&](std::optional<Query_planner::reason> why) -> Result::t<result, failure> {
    // The limit binds here alone: a family formula may serve a larger chain, but falling back to
    // the enumeration can still fail.
    if (n > max_generic_states) return Result::error(failure::State_space_limit);
    return with_diagnostics(generic(chain, pi, report), Query_planner::make_diagnostics(plan, solver::Generic, why, false));
  };
  if (m == Query_planner::mode::Forced_generic) return run_generic(Query_planner::reason::Forced_generic_mode);
  const auto structure_cache = Structural_context::cached_conductance_structure(context);
  if (plan.chosen == solver::Generic || !structure_cache || !structure_cache->family) return run_generic(plan.why);
  const auto& family = *structure_cache->family;
  // A mismatch is not an error: the enumeration answers instead, and the diagnostics record the
  // rejection.
  if (!Stationary::is_stationary(chain, family_stationary(family, n, pi))) {
    return run_generic(Query_planner::reason::Specialized_solver_rejected);
  }
  return with_diagnostics(family_formula(chain, family, pi),
                          Query_planner::make_diagnostics(plan, plan.chosen, std::nullopt, false));
}

}  // namespace Conductance
