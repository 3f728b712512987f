#pragma once
// What every analysis operation does the same way: reading its positional arguments (the chain,
// options, state sets, single states, starting distributions, rationals, horizons, callbacks),
// creating the one structural context of the operation from a structural profile, and writing
// the parts every result document shares (success frame, failure documents, per-state entries,
// planner diagnostics, distributions and lists of state ids).
//
// Argument shapes that are wrong raise compatibility errors; everything that depends on the
// chain (invalid chain, reducible chain, a limit, an infinite value) is a returned document.
// Check order: argument 0 (the chain) first, then the others in position order.
//
// Using it in an adapter:
//
//   namespace ac = Analysis_compat;
//   Canonical_value::t analyze_x(Callback_runtime::t& runtime, const ac::arguments& args) {
//     auto chain = ac::chain(args);                       // argument 0 first
//     if (!chain) return chain.error();                   // the "invalid_chain" document
//     const ac::options_t opts = ac::options(ac::argument(args, 1));
//     const auto targets = ac::state_set(chain.value(), opts.field("targetStateIds"));
//     const auto context = ac::context(chain.value(), opts);   // one per operation
//     auto structure = Structure::analyze_dispatch_with_context(context);
//     if (!structure.value) return ac::stationary_computation_failed();
//     ... plan the query and run it with Query_planner::run in the same context ...
//     return ac::success("success", {{"value", Canonical_value::rational(v)}}, run.diag);
//   }
//
// Limits the application reads are `failed(code, message, {{"limit", ac::count(8192)}})`
// (member `error`) or `not_applicable(code, message)` (member `reason`), as each operation says.

#include <gmpxx.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/query_planner.hpp"
#include "analysis/structural_context.hpp"
#include "chain/validated_chain.hpp"
#include "compatibility/callback_runtime.hpp"
#include "compatibility/canonical_value.hpp"
#include "compatibility/compat_error.hpp"
#include "foundation/exact_linear_system.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/exact_size_limit.hpp"
#include "foundation/result.hpp"

namespace Analysis_compat {

using arguments = std::vector<Canonical_value::t>;
using fields = std::vector<Canonical_value::field>;

// ---- Reading arguments ----------------------------------------------------------------------

// The argument at a position, Undefined past the end of the list.
const Canonical_value::t& argument(const arguments& args, std::size_t position);

// The validated chain of argument 0, or the "invalid_chain" document the adapter returns at
// once without reading any other argument.
Result::t<Validated_chain::t, Canonical_value::t> chain(const arguments& args);
// Lets argument 0, the graph, go, for an analysis that has read all it needs from it: a large
// graph is not kept beside its chain while the analysis runs. Nothing reads argument 0 after it.
void release_graph(arguments& args);

// The fields of an options argument (first occurrence of a name counts).
struct options_t {
  std::vector<Canonical_value::field> fields;
  // The field's value, Undefined when absent.
  const Canonical_value::t& field(std::string_view name) const;
};

inline constexpr const char* options_message = "Analysis options must be an object.";
// Undefined and Null give no fields, an Object its fields; anything else raises TypeError
// `message`.
options_t options(const Canonical_value::t& value, const std::string& message = options_message);

// The states an Array of Strings names, ascending and distinct; ids that name no state (the
// empty String included) are dropped. Anything but an Array of Strings raises TypeError.
std::vector<int> state_set(const Validated_chain::t& chain, const Canonical_value::t& value);
// The state a String names: TypeError when not a String, RangeError when it names no state.
int state(const Validated_chain::t& chain, const Canonical_value::t& value);

struct starting_distribution_t {
  enum kind_t { None, Null, Given };
  kind_t kind = None;
  std::vector<Exact_rational::t> masses;  // chain order, with Given
};
// Undefined → None; Null → Null (documents write Null in the distribution entry's place);
// otherwise the normalised assignments of the starting-distribution operations, whose coded
// errors are raised unchanged.
starting_distribution_t starting_distribution(const Canonical_value::t& graph, const Canonical_value::t& value);

// A Rational, or an Object whose first `numerator` and `denominator` are Bigints with a positive
// denominator; nothing otherwise.
std::optional<Exact_rational::t> rational(const Canonical_value::t& value);

inline constexpr int max_horizon = 999;
// A safe nonnegative integer at most 999, else RangeError.
int horizon(const Canonical_value::t& value);

// The structural context of the operation: with the hints of the `structuralProfile` field when
// that profile is bound to this chain, else with default options.
Structural_context::t context(const Validated_chain::t& chain, const options_t& opts);
Structural_context::t context(const Validated_chain::t& chain, const Canonical_value::t& profile);

// The checkpoint callback attached at (position, ["checkpoint"]), called with the checkpoint's
// canonical value; none when nothing is attached, and then the `checkpoint` field must be
// absent, Null or Undefined, else TypeError.
Exact_linear_system::checkpoint_callback checkpoint(const Callback_runtime::t& runtime, long long position,
                                                    const options_t& opts);

// The progress callback attached at (position, ["onProgress"]), called with one canonical value.
using progress_report = std::function<void(const Canonical_value::t&)>;
std::optional<progress_report> progress(const Callback_runtime::t& runtime, long long position);

// Runs an analysis whose exact values may grow past the exact size bound (distributions stepped
// to a far horizon, the powers behind a mixing time): the bound is the caller's RangeError, as the
// matrix operations refuse it, not an internal failure.
template <class F>
auto within_size_bound(F&& compute) {
  try {
    return compute();
  } catch (const Exact_size_limit::exceeded& e) {
    Compat_error::raise_range(e.what());
  }
}

// ---- Documents ---------------------------------------------------------------------------------

// A field of a braced list whose value is moved out of the list. The elements of an initializer
// list are const, so a braced list of plain fields is copied, a large answer's content with it.
struct moved_field {
  std::string name;
  mutable Canonical_value::t value;
};
// An Object of the fields, in their order.
Canonical_value::t object(std::initializer_list<moved_field> object_fields);

// {ok true, status, the fields..., diagnostics (planned operations only)}.
Canonical_value::t success(const std::string& status, fields operation_fields,
                           const std::optional<Query_planner::diagnostics>& diagnostics = std::nullopt);
Canonical_value::t success(const std::string& status, std::initializer_list<moved_field> operation_fields,
                           const std::optional<Query_planner::diagnostics>& diagnostics = std::nullopt);
// {ok false, status, member (code), message, extra fields...}.
Canonical_value::t failure(const std::string& status, const std::string& member, const std::string& code,
                           const std::string& message, fields extra = {});
// Status "failed" with an `error`.
Canonical_value::t failed(const std::string& code, const std::string& message, fields extra = {});
// Status "not_applicable" with a `reason`.
Canonical_value::t not_applicable(const std::string& code, const std::string& message, fields extra = {});
Canonical_value::t invalid_chain();
Canonical_value::t stationary_computation_failed();

// Entries: {stateId, status "finite", value} and {stateId, status "infinite", reason,
// explanation, escapeExplanation?}; without a state id for a starting distribution's entry.
Canonical_value::t finite_entry(const std::optional<std::string>& state_id, const Exact_rational::t& value);
Canonical_value::t infinite_entry(const std::optional<std::string>& state_id, const std::string& reason,
                                  const std::string& explanation,
                                  const std::optional<std::string>& escape_explanation = std::nullopt);

Canonical_value::t diagnostics_value(const Query_planner::diagnostics& d);

// [{stateId, probability}] over the chain's states in chain order.
Canonical_value::t distribution_value(const Validated_chain::t& chain, const std::vector<Exact_rational::t>& masses);
// The state ids of the chain in chain order.
Canonical_value::t chain_state_ids(const Validated_chain::t& chain);
// A set of states as its ids in state-id order.
Canonical_value::t state_id_set(const Validated_chain::t& chain, const std::vector<int>& indices);
// The same three from the chain's state ids (`Archetypes::state_id_texts`), for an answer made
// once its chain has gone.
Canonical_value::t distribution_value(const std::vector<std::string>& ids, const std::vector<Exact_rational::t>& masses);
Canonical_value::t chain_state_ids(const std::vector<std::string>& ids);
Canonical_value::t state_id_set(const std::vector<std::string>& ids, const std::vector<int>& indices);
// The id of one state.
Canonical_value::t state_id(const Validated_chain::t& chain, int index);
Canonical_value::t rationals_value(const std::vector<Exact_rational::t>& values);
// An integral Number.
Canonical_value::t count(long long n);
Canonical_value::t number(double d);
Canonical_value::t boolean(bool b);
Canonical_value::t null_value();

}  // namespace Analysis_compat
