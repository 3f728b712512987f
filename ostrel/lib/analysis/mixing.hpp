#pragma once
// Mixing-time analyses. A mixing time is the first step t at which a non-increasing distance
// d(t) falls to a threshold ε; every solver finds it with one threshold search (doubling, then
// narrowing) over its own exact comparison of d(t) with ε. The generic comparison measures the
// worst-case total-variation distance of the chain's powers; an accelerator registered here
// may answer those comparisons faster. Certified families compare on small class chains
// instead. The mixing profile lists the worst-case distances themselves.

#include <gmpxx.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/query_planner.hpp"
#include "analysis/structural_context.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"

namespace Mixing {

// ---- The accelerator registry.

// A comparison answers −1, 0 or 1 for d(t) below, equal to or above ε, or nothing when the
// search must compute it exactly itself.
struct accelerator {
  std::function<std::optional<int>(const mpz_class& t, const Exact_matrix::progress_callback& progress)>
      worst_case;
  std::function<std::optional<int>(const mpz_class& t, std::size_t start,
                                   const Exact_matrix::progress_callback& progress)>
      from_state;
  std::function<void()> release;  // called when the search ends, also when it fails
};

// (transition matrix rows, target distribution, threshold ε) → an accelerator, or nothing.
using accelerator_factory = std::function<std::optional<accelerator>(
    const Exact_matrix::rows& p, const std::vector<Exact_rational::t>& target, const Exact_rational::t& epsilon)>;

// Stores the factory as the only one; a later registration replaces it.
void register_generic_accelerator(accelerator_factory factory);
// The registered factory; an empty function when none is registered.
const accelerator_factory& generic_accelerator();

// ---- The threshold search.

// The largest step count a search examines.
inline constexpr int max_steps = 999;

// One progress report: {step} while doubling, {phase "narrowing"} once when narrowing starts,
// then {phase "narrowing", step} for each step examined while narrowing.
struct progress_value {
  bool narrowing = false;
  std::optional<int> step;
  bool operator==(const progress_value&) const = default;
};
// Whatever it throws ends the search.
using report_callback = std::function<void(const progress_value&)>;

// The sign of d(t) − ε.
using comparison = std::function<int(int t)>;

// The first t in 0 … 999 with d(t) ≤ ε, or nothing when d(999) > ε. An empty report sends
// nothing.
std::optional<int> threshold_search(const comparison& compare, const report_callback& report = {});

// The exact comparisons of the chain's worst-case distance (and of one start state's
// distance) with ε, asking the registered accelerator first. The accelerator is released
// exactly once: by `release`, or at the latest when the comparator is destroyed, so a search
// ended by an exception releases it too. When P·P would already pass the exact size bound, the
// first two steps are compared over the stored entries of P and every later step is refused
// (`Exact_size_limit::exceeded`), without an accelerator or any n × n form.
class comparator {
 public:
  comparator(const Exact_matrix::t& p, std::vector<Exact_rational::t> pi, Exact_rational::t epsilon);
  ~comparator();
  comparator(const comparator&) = delete;
  comparator& operator=(const comparator&) = delete;

  // Sign of max_i ‖P^t(i, ·) − π‖_TV − ε.
  int compare(int t);
  // Sign of ‖P^t(start, ·) − π‖_TV − ε.
  int compare_from(int t, std::size_t start);
  void release();

 private:
  // The sign of ‖row start of P^t − π‖_TV − ε, or of the worst row's, for t = 0 or 1 over the
  // stored entries of P; a later t is refused.
  int compare_unpowered(int t, std::optional<std::size_t> start) const;

  Exact_matrix::t p_;
  std::vector<Exact_rational::t> pi_;
  Exact_rational::t epsilon_;
  bool powers_fit_;  // whether P·P stays within the size bound
  std::optional<accelerator> record_;
  bool released_ = false;
  Exact_matrix::power_cache cache_;
};

// ---- Mixing time.

struct obstruction {
  enum class kind { Multiple_closed_classes, Periodic_closed_class };
  kind what;
  long count;  // the number of closed classes, or the class's period
  bool operator==(const obstruction&) const = default;
};

struct mixing_time {
  enum class status { Finite, Does_not_mix, Not_found_within_limit };
  status what;
  int steps = 0;  // with Finite
  std::vector<obstruction> obstructions;  // with Does_not_mix
  bool operator==(const mixing_time&) const = default;
};

enum class failure { Stationary_unavailable, Multiple_closed_classes };

template <class V>
struct analysis_outcome {
  Result::t<V, failure> value;
  std::optional<Query_planner::diagnostics> diagnostics;  // absent when no query was planned
  std::optional<std::vector<Exact_rational::t>> stationary;  // the unique stationary distribution
  std::optional<Result::t<V, failure>> reference;  // the generic value, when compared with it
};

analysis_outcome<mixing_time> time_dispatch_with_context(
    const Structural_context::t& context, const Exact_rational::t& epsilon, const report_callback& report = {},
    Query_planner::mode m = Query_planner::mode::Automatic);
Result::t<mixing_time, failure> time(const Validated_chain::t& chain, const Exact_rational::t& epsilon);

// ---- Mixing profile: d(0), …, d(T), each reported as {step t} when a report is given.

analysis_outcome<std::vector<Exact_rational::t>> profile_dispatch_with_context(
    const Structural_context::t& context, int horizon, const report_callback& report = {},
    Query_planner::mode m = Query_planner::mode::Automatic);

}  // namespace Mixing
