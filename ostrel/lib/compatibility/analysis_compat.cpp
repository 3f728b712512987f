/*
 * Reads the positional canonical values of an analysis call into engine types, and builds the
 * canonical documents that answer it. The readers report a wrong shape by raising through
 * Compat_error, while a graph that gives no chain comes back as a finished document for the
 * adapter to return. States travel between the two halves as int positions in chain order, so a
 * position has meaning only with the chain, or the id texts, it was taken from. A starting
 * distribution is normalised against the graph value, so it has to be read before release_graph
 * drops that value.
 */
#include "compatibility/analysis_compat.hpp"

#include <algorithm>
#include <utility>

#include "analysis/archetypes.hpp"
#include "compatibility/compat_dispatch.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/compat_safe_integer.hpp"
#include "compatibility/distribution_compat.hpp"
#include "compatibility/graph_compat.hpp"
#include "compatibility/linear_system_compat.hpp"
#include "compatibility/matrix_compat.hpp"
#include "compatibility/structural_profile_compat.hpp"

namespace Analysis_compat {

namespace cv = Canonical_value;
using cv::t;

const t& argument(const arguments& args, std::size_t position) { return Compat_dispatch::argument(args, position); }

// The builder's own error is discarded: whatever made the graph unusable, the caller gets the same
// document.
Result::t<Validated_chain::t, t> chain(const arguments& args) {
  auto built = Graph_compat::validated_chain_of_graph(argument(args, 0));
  if (!built) return Result::error(invalid_chain());
  return built.value();
}

void release_graph(arguments& args) {
  // The slot is overwritten, not erased, so the later arguments keep their positions.
  if (!args.empty()) args.front() = cv::Undefined{};
}

const t& options_t::field(std::string_view name) const {
  // Static because the function returns a reference, which must outlive the call when the field is
  // absent. A found value instead lives inside this options_t and must not be used after it is
  // gone.
  static const t undefined;
  const t* found = cv::object_field(name, fields);
  return found ? *found : undefined;
}

// The fields are copied out of the value, so the result stays usable after the argument list
// changes.
options_t options(const t& value, const std::string& message) {
  if (value.is<cv::Undefined>() || value.is<cv::Null>()) return {};
  const auto* object = value.as<cv::Object>();
  if (!object) Compat_error::raise_type(message);
  return {object->fields};
}

// With states a, b, c at positions 0, 1, 2, the value ["c", "zz", "a", "c"] collects 2, 0, 2 and
// returns 0, 2. An item that is not a String raises even when valid ids came before it.
std::vector<int> state_set(const Validated_chain::t& chain, const t& value) {
  const auto* items = value.as<cv::Array>();
  const char* message = "State IDs must be an array of strings.";
  if (!items) Compat_error::raise_type(message);
  std::vector<int> out;
  for (const t& item : items->items) {
    const auto* text = item.as<cv::String>();
    if (!text) Compat_error::raise_type(message);
    const auto id = State_id::of_string(text->value);
    // Text that cannot form a state id is treated like an id the chain does not have: both are
    // skipped without an error.
    if (!id) continue;
    if (const auto index = Validated_chain::index_of(chain, *id)) out.push_back(static_cast<int>(*index));
  }
  // Sorting has to come first, since std::unique removes only neighbouring duplicates.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

int state(const Validated_chain::t& chain, const t& value) {
  const auto* text = value.as<cv::String>();
  if (!text) Compat_error::raise_type("State ID must be a string.");
  const auto id = State_id::of_string(text->value);
  // The lookup runs only when the text formed an id; malformed text and an unknown id then meet in
  // the same RangeError below.
  const auto index = id ? Validated_chain::index_of(chain, *id) : std::nullopt;
  if (!index) Compat_error::raise_range("State IDs must identify graph states.");
  return static_cast<int>(*index);
}

starting_distribution_t starting_distribution(const t& graph, const t& value) {
  if (value.is<cv::Undefined>()) return {};
  if (value.is<cv::Null>()) return {starting_distribution_t::Null, {}};
  starting_distribution_t out{starting_distribution_t::Given, {}};
  // The ids are dropped and only the order is kept, so a mass is tied to its state by position
  // alone.
  for (auto& [id, mass] : Distribution_compat::normalize(graph, value)) out.masses.push_back(std::move(mass));
  return out;
}

std::optional<Exact_rational::t> rational(const t& value) { return Matrix_compat::rational_entry(value); }

int horizon(const t& value) {
  const auto n = Compat_safe_integer::nonnegative(value);
  // The bound is tested on the big integer before it is narrowed, so the cast below sees 0 to 999
  // and cannot overflow: 999 passes, 1000 raises. The message spells the limit out and has to
  // change together with max_horizon.
  if (!n || n->integer > max_horizon) Compat_error::raise_range("Horizon must be a safe integer from 0 to 999.");
  return static_cast<int>(n->integer.get_si());
}

Structural_context::t context(const Validated_chain::t& chain, const t& profile) {
  // A profile that yields no hints is not an error; the context is then created without them.
  if (auto hints = Structural_profile_compat::portable(chain, profile)) return Structural_context::create(chain, *hints);
  return Structural_context::create(chain);
}

Structural_context::t context(const Validated_chain::t& chain, const options_t& opts) {
  return context(chain, opts.field("structuralProfile"));
}

Exact_linear_system::checkpoint_callback checkpoint(const Callback_runtime::t& runtime, long long position,
                                                    const options_t& opts) {
  // An attached callback wins, and the `checkpoint` field is then not looked at.
  if (auto found = Callback_runtime::find(runtime, position, {"checkpoint"})) {
    // Copied so that the returned function owns its callback, as `found` ends with this block and
    // the solver calls later.
    Callback_runtime::callback f = *found;
    return [f](const Exact_linear_system::checkpoint& c) { f({Linear_system_compat::checkpoint_value(c)}); };
  }
  const t& given = opts.field("checkpoint");
  if (!given.is<cv::Null>() && !given.is<cv::Undefined>()) {
    Compat_error::raise_type("Linear-system checkpoint must be a function.");
  }
  return {};
}

// Unlike checkpoint, this does not inspect the options for a leftover `onProgress` value. Absence
// is nullopt, not an empty function, so callers test the optional before reporting.
std::optional<progress_report> progress(const Callback_runtime::t& runtime, long long position) {
  auto found = Callback_runtime::find(runtime, position, {"onProgress"});
  if (!found) return std::nullopt;
  Callback_runtime::callback f = *found;
  return progress_report([f](const t& value) { f({value}); });
}

// ---- Documents ---------------------------------------------------------------------------------

namespace {

fields moved(std::initializer_list<moved_field> list) {
  fields out;
  out.reserve(list.size());
  // The move works through a const element because `value` is mutable. It leaves the list's values
  // spent, so a list can be passed through here once.
  for (const auto& f : list) out.emplace_back(f.name, std::move(f.value));
  return out;
}

}  // namespace

t object(std::initializer_list<moved_field> object_fields) { return cv::Object{moved(object_fields)}; }

t success(const std::string& status, std::initializer_list<moved_field> operation_fields,
          const std::optional<Query_planner::diagnostics>& diagnostics) {
  return success(status, moved(operation_fields), diagnostics);
}

// The frame fields come first, then the operation's in the given order, then diagnostics. Names
// are not checked for duplicates, so an operation must not pass `ok`, `status` or `diagnostics`
// itself.
t success(const std::string& status, fields operation_fields, const std::optional<Query_planner::diagnostics>& diagnostics) {
  cv::Object out{{{"ok", boolean(true)}, {"status", cv::string(status)}}};
  for (auto& f : operation_fields) out.fields.push_back(std::move(f));
  if (diagnostics) out.fields.emplace_back("diagnostics", diagnostics_value(*diagnostics));
  return out;
}

// `member` is the name of the field that holds the code. For example, failed("invalid_chain", m)
// gives ok false, status "failed", error "invalid_chain", message m, while not_applicable puts its
// code under "reason".
t failure(const std::string& status, const std::string& member, const std::string& code, const std::string& message,
          fields extra) {
  cv::Object out{{{"ok", boolean(false)},
                  {"status", cv::string(status)},
                  {member, cv::string(code)},
                  {"message", cv::string(message)}}};
  for (auto& f : extra) out.fields.push_back(std::move(f));
  return out;
}

t failed(const std::string& code, const std::string& message, fields extra) {
  return failure("failed", "error", code, message, std::move(extra));
}

t not_applicable(const std::string& code, const std::string& message, fields extra) {
  return failure("not_applicable", "reason", code, message, std::move(extra));
}

t invalid_chain() { return failed("invalid_chain", "Analyses can only run on an exact stochastic chain."); }

t stationary_computation_failed() {
  return failed("stationary_computation_failed", "The stationary distribution could not be computed.");
}

// Without a state id the `stateId` field is left out, not written as Null.
t finite_entry(const std::optional<std::string>& state_id, const Exact_rational::t& value) {
  cv::Object out;
  if (state_id) out.fields.emplace_back("stateId", cv::string(*state_id));
  out.fields.emplace_back("status", cv::string("finite"));
  out.fields.emplace_back("value", cv::rational(value));
  return out;
}

t infinite_entry(const std::optional<std::string>& state_id, const std::string& reason, const std::string& explanation,
                 const std::optional<std::string>& escape_explanation) {
  cv::Object out;
  if (state_id) out.fields.emplace_back("stateId", cv::string(*state_id));
  out.fields.emplace_back("status", cv::string("infinite"));
  out.fields.emplace_back("reason", cv::string(reason));
  out.fields.emplace_back("explanation", cv::string(explanation));
  if (escape_explanation) out.fields.emplace_back("escapeExplanation", cv::string(*escape_explanation));
  return out;
}

// Trace entries and cache states keep the order in which the trace holds them. `fallbackReason` is
// present even when there was no fallback, as Null, so the document has the same fields either
// way.
t diagnostics_value(const Query_planner::diagnostics& d) {
  namespace sc = Structural_context;
  cv::Array entries;
  for (const auto& e : d.trace.entries) {
    entries.items.push_back(cv::Object{{{"family", cv::string(sc::family_name(e.fam))},
                                        {"outcome", cv::string(sc::outcome_name(e.result))}}});
  }
  cv::Array states;
  for (const auto& [family, state] : d.trace.states) {
    states.items.push_back(cv::Object{{{"family", cv::string(sc::family_name(family))},
                                       {"state", cv::string(sc::cache_state_name(state))}}});
  }
  return cv::Object{{
      {"query", cv::string(Query_planner::query_name(d.kind))},
      {"plannedSolver", cv::string(Query_planner::solver_name(d.planned_solver))},
      {"executedSolver", cv::string(Query_planner::solver_name(d.executed_solver))},
      {"fallbackReason", d.fallback_reason ? cv::string(Query_planner::reason_name(*d.fallback_reason)) : null_value()},
      {"comparedWithGeneric", boolean(d.compared_with_generic)},
      {"discovery", cv::Object{{{"entries", std::move(entries)},
                                {"states", std::move(states)},
                                {"earlyDecision", boolean(d.trace.early_decision)}}}},
  }};
}

// Makes the id texts of the whole chain on each call. An adapter that writes several lists can
// take the texts once and use the overloads below.
t distribution_value(const Validated_chain::t& chain, const std::vector<Exact_rational::t>& masses) {
  return distribution_value(Archetypes::state_id_texts(chain), masses);
}

t chain_state_ids(const Validated_chain::t& chain) { return chain_state_ids(Archetypes::state_id_texts(chain)); }

t state_id_set(const Validated_chain::t& chain, const std::vector<int>& indices) {
  return state_id_set(Archetypes::state_id_texts(chain), indices);
}

t distribution_value(const std::vector<std::string>& ids, const std::vector<Exact_rational::t>& masses) {
  Distribution_compat::normalized entries;
  // Pairs ids and masses by position and stops at the shorter list, so 3 ids with 2 masses give 2
  // entries.
  for (std::size_t i = 0; i < ids.size() && i < masses.size(); ++i) entries.emplace_back(ids[i], masses[i]);
  return Distribution_compat::entries_value(entries);
}

t chain_state_ids(const std::vector<std::string>& ids) {
  cv::Array out;
  out.items.reserve(ids.size());
  for (const auto& id : ids) out.items.push_back(cv::string(id));
  return out;
}

t state_id_set(const std::vector<std::string>& ids, const std::vector<int>& indices) {
  cv::Array out;
  out.items.reserve(indices.size());
  // The indices are positions in `ids`, as state_set returns them for the same chain. They are not
  // range-checked here, so each must lie from 0 to ids.size() - 1.
  for (int i : Archetypes::sorted_indices(ids, indices)) out.items.push_back(cv::string(ids[static_cast<std::size_t>(i)]));
  return out;
}

// `index` must be a position in the chain, such as the one `state` returns; the vector access does
// not check it.
t state_id(const Validated_chain::t& chain, int index) {
  return cv::string(State_id::to_string(chain.get().state_ids[static_cast<std::size_t>(index)]));
}

t rationals_value(const std::vector<Exact_rational::t>& values) {
  cv::Array out;
  for (const auto& q : values) out.items.push_back(cv::rational(q));
  return out;
}

// The count becomes a double, which holds whole numbers exactly up to 2^53 in magnitude; larger
// ones may be rounded.
t count(long long n) { return cv::number_of(static_cast<double>(n)); }
t number(double d) { return cv::number_of(d); }
t boolean(bool b) { return cv::Boolean{b}; }
t null_value() { return cv::Null{}; }

}  // namespace Analysis_compat
