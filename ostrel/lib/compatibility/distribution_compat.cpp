/*
 * Checks starting distributions given as canonical values and computes with them in exact rational
 * arithmetic. normalize gets the state ids from the graph, and normalize_ids turns the assignments
 * into one mass per state in that order; evolve runs the masses through the chain, and aggregate
 * reuses the same check with the ids taken from the distribution itself. total_variation works on
 * plain probability vectors without ids. Bad input raises an error instead of returning a failure
 * value, and masses are not rescaled to make them sum to one.
 */
#include "compatibility/distribution_compat.hpp"

#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "analysis/evolution.hpp"
#include "chain/distribution.hpp"
#include "compatibility/analysis_compat.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/compat_safe_integer.hpp"
#include "compatibility/graph_compat.hpp"
#include "compatibility/matrix_compat.hpp"
#include "foundation/exact_size_limit.hpp"

namespace Distribution_compat {

namespace {

using Canonical_value::t;
namespace cv = Canonical_value;

[[noreturn]] void raise_code(const std::string& kind, const std::string& code, const std::string& message) {
  // The code is attached as a field, so a caller can tell the errors apart without reading the
  // message.
  Compat_error::raise_named(kind, kind, message, {{"code", cv::string(code)}});
}

// Gives null for an absent value, a value of another type and an empty string alike, so one test
// covers them. The pointer refers into v and is good only while v lives.
const std::string* nonempty_string(const t* v) {
  if (v == nullptr) return nullptr;
  const auto* s = v->as<cv::String>();
  return s && !s->value.empty() ? &s->value : nullptr;
}

const t& field_or_undefined(const t& v, std::string_view name) {
  // Static because the function returns a reference, which has to outlive the call when the field
  // is missing.
  static const t undefined;
  const t* f = cv::object_field(name, v);
  return f ? *f : undefined;
}

std::vector<std::string> graph_state_ids(const t& graph) {
  auto invalid = [] {
    raise_code("TypeError", "invalid_graph_states", "Starting distributions require nonempty graph states with unique string IDs.");
  };
  // A Graph_argument already records whether its ids are unique, so only that flag and the node
  // count are tested; a plain graph value has its ids checked one by one below.
  if (const auto* argument = graph.as<Graph_argument>()) {
    const auto& g = argument->graph();
    if (g.node_count() == 0 || !g.node_ids_unique) invalid();
    std::vector<std::string> ids;
    ids.reserve(g.node_count());
    for (std::size_t i = 0; i < g.node_count(); ++i) ids.emplace_back(g.node_ids[i]);
    return ids;
  }
  const auto& nodes = Graph_compat::graph_nodes(graph);
  if (nodes.empty()) invalid();
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const t& node : nodes) {
    const std::string* id = node.is<cv::Object>() ? nonempty_string(cv::object_field("id", node)) : nullptr;
    // insert reports false for an id seen before, so a missing, empty or repeated id ends here.
    if (!id || !seen.insert(*id).second) invalid();
    ids.push_back(*id);
  }
  return ids;
}

Exact_rational::t rational_probability(const std::string& id, const t& v) {
  auto q = Matrix_compat::rational_entry(v);
  if (!q) {
    raise_code("TypeError", "malformed_starting_distribution_probability",
               "Starting mass for state ID " + id + " must be an exact rational.");
  }
  return *q;
}

// The position of each of a list's ids, which are unique.
std::unordered_map<std::string_view, std::size_t> positions_of(const std::vector<std::string>& ids) {
  // The keys are views of the strings in ids, so the list must stay alive and unchanged while the
  // map is used.
  std::unordered_map<std::string_view, std::size_t> out(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) out.emplace(ids[i], i);
  return out;
}

// Returns one mass per id in the order of ids, whatever the order of the assignments, with zero
// for a state that is not assigned. For ids a, b, c and assignments c = 1/4, a = 3/4 the result is
// a 3/4, b 0, c 1/4. Entries are checked in sequence, and the first bad one raises.
normalized normalize_ids(const std::vector<std::string>& ids, const t& assignments) {
  std::vector<Exact_rational::t> masses(ids.size(), Exact_rational::zero());
  std::vector<bool> seen(ids.size(), false);
  const auto* entries = assignments.as<cv::Array>();
  if (!entries) {
    raise_code("TypeError", "invalid_starting_distribution", "Starting distribution assignments must be an array.");
  }
  const auto position = positions_of(ids);
  for (const t& entry : entries->items) {
    const std::string* id = entry.is<cv::Object>() ? nonempty_string(cv::object_field("stateId", entry)) : nullptr;
    if (!id) {
      raise_code("TypeError", "malformed_starting_distribution_entry",
                 "Each starting distribution entry requires a nonempty string stateId.");
    }
    const auto found = position.find(*id);
    if (found == position.end()) {
      raise_code("RangeError", "unknown_starting_distribution_state", "Unknown starting distribution state ID: " + *id + ".");
    }
    // A separate flag is needed because a mass of zero is a valid assignment: a second entry for a
    // state first given 0 is still a duplicate.
    if (seen[found->second]) {
      raise_code("RangeError", "duplicate_starting_distribution_state",
                 "Duplicate starting distribution assignment for state ID: " + *id + ".");
    }
    auto mass = rational_probability(*id, field_or_undefined(entry, "probability"));
    if (Exact_rational::sign(mass) < 0) {
      raise_code("RangeError", "negative_starting_distribution_mass",
                 "Starting mass for state ID " + *id + " cannot be negative.");
    }
    seen[found->second] = true;
    masses[found->second] = std::move(mass);
  }
  // The sum is exact, so three masses of 1/3 pass, and three of 333/1000, which make 999/1000, are
  // rejected.
  if (!Exact_rational::is_one(Exact_rational::sum(masses))) {
    raise_code("RangeError", "starting_distribution_not_normalized", "Starting distribution masses must sum exactly to one.");
  }
  normalized out;
  for (std::size_t i = 0; i < ids.size(); ++i) out.emplace_back(ids[i], masses[i]);
  return out;
}

// A nonempty array of nonnegative exact rationals summing to one.
std::vector<Exact_rational::t> probability_vector(const t& v) {
  auto fail = [] { Compat_error::raise_type("Total-variation distance requires equal-length rational distributions."); };
  const auto* items = v.as<cv::Array>();
  if (!items || items->items.empty()) fail();
  std::vector<Exact_rational::t> out;
  for (const t& item : items->items) {
    auto q = Matrix_compat::rational_entry(item);
    if (!q || Exact_rational::sign(*q) < 0) fail();
    out.push_back(*q);
  }
  if (!Exact_rational::is_one(Exact_rational::sum(out))) fail();
  return out;
}

// A finite state value: a Rational, or Bigint numerator over a nonzero Bigint denominator.
std::optional<Exact_rational::t> finite_value(const t& v) {
  if (const auto* q = v.as<cv::Rational>()) return q->value;
  if (!v.is<cv::Object>()) return std::nullopt;
  const t* num = cv::object_field("numerator", v);
  const t* den = cv::object_field("denominator", v);
  const auto* n = num ? num->as<cv::Bigint>() : nullptr;
  const auto* d = den ? den->as<cv::Bigint>() : nullptr;
  // The zero test has to come before make_exn builds the fraction.
  if (!n || !d || sgn(d->value) == 0) return std::nullopt;
  return Exact_rational::make_exn(n->value, d->value);
}

}  // namespace

normalized normalize(const t& graph, const t& assignments) { return normalize_ids(graph_state_ids(graph), assignments); }

// Writes zero-mass states too, under the same field names that normalize_ids reads.
t entries_value(const normalized& d) {
  cv::Array out;
  for (const auto& [id, q] : d) out.items.push_back(cv::Object{{{"stateId", cv::string(id)}, {"probability", cv::rational(q)}}});
  return out;
}

Structural_context::t structural_context(const Validated_chain::t& chain, const t& options) {
  if (const t* profile = cv::object_field("structuralProfile", options)) return Analysis_compat::context(chain, *profile);
  return Structural_context::create(chain);
}

t evolve(const t& graph, const t& assignments, const t& steps, const t& options) {
  // The chain is checked before the assignments, so a graph that is not a valid chain is reported
  // first even when the distribution is wrong too.
  auto chain = Graph_compat::validated_chain_of_graph(graph);
  if (!chain) {
    raise_code("RangeError", "invalid_chain", "Starting distributions can only evolve on an exact stochastic chain.");
  }
  const normalized start = normalize(graph, assignments);
  const mpz_class k = Matrix_compat::safe_nonnegative_integer(steps, "Matrix exponent must be a nonnegative safe integer.");
  std::vector<Exact_rational::t> masses;
  for (const auto& entry : start) masses.push_back(entry.second);
  std::optional<Evolution::distribution> evolved;
  try {
    // A far step count can grow the exact values past the size bound: the caller's RangeError,
    // as in the matrix operations, not an internal failure.
    auto outcome =
        Evolution::evolve_dispatch_with_context(std::nullopt, structural_context(chain.value(), options), masses, k);
    if (outcome.value) evolved = std::move(outcome.value.value());
  } catch (const Exact_size_limit::exceeded& e) {
    Compat_error::raise_range(e.what());
  }
  if (!evolved) Compat_error::raise_range("Distribution must be nonnegative and sum exactly to one.");
  normalized out;
  // Ids are put back by position, which relies on the evolved masses keeping the order in which
  // they were passed in.
  for (std::size_t i = 0; i < start.size(); ++i) out.emplace_back(start[i].first, (*evolved)[i]);
  return entries_value(out);
}

// Averages per-state values under a distribution, where a value may be infinite. The distribution
// is read twice: once for its ids, then by normalize_ids, which with those ids can only object to
// the probabilities and their sum. Values are then slotted by id, so their order need not match
// the distribution's.
t aggregate(const t& distribution, const t& values) {
  const auto* items = distribution.as<cv::Array>();
  if (!items || items->items.empty()) Compat_error::raise_type("A canonical starting distribution is required for aggregation.");
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const t& item : items->items) {
    const std::string* id = item.is<cv::Object>() ? nonempty_string(cv::object_field("stateId", item)) : nullptr;
    if (!id || !seen.insert(*id).second) {
      Compat_error::raise_type("Starting distribution entries must have unique string state IDs.");
    }
    ids.push_back(*id);
  }
  const normalized masses = normalize_ids(ids, distribution);

  const auto* state_values = values.as<cv::Array>();
  // Equal counts, together with the refusal of unknown and repeated ids below, ensure that every
  // slot of by_state is filled by the end of the loop.
  if (!state_values || state_values->items.size() != ids.size()) {
    Compat_error::raise_type("State values must contain one entry per distribution state.");
  }
  struct state_value {
    std::optional<Exact_rational::t> finite;
    std::optional<std::string> reason;
  };
  std::vector<std::optional<state_value>> by_state(ids.size());
  const auto positions = positions_of(ids);
  for (const t& item : state_values->items) {
    const auto* id = item.is<cv::Object>() ? cv::object_field("stateId", item) : nullptr;
    const auto* text = id ? id->as<cv::String>() : nullptr;
    const auto found = text ? positions.find(text->value) : positions.end();
    // ids.size() marks an id that is missing, not a string or unknown; it is tested before
    // by_state is indexed with it.
    const std::size_t position = found == positions.end() ? ids.size() : found->second;
    if (position == ids.size() || by_state[position]) {
      Compat_error::raise_type("State values must use each distribution state ID exactly once.");
    }
    const auto* status = cv::object_field("status", item);
    const auto* status_text = status ? status->as<cv::String>() : nullptr;
    if (!status_text || (status_text->value != "finite" && status_text->value != "infinite")) {
      Compat_error::raise_type("State values must have finite or infinite status.");
    }
    state_value read;
    if (status_text->value == "finite") {
      read.finite = finite_value(field_or_undefined(item, "value"));
      if (!read.finite) Compat_error::raise_type("Finite state values must contain an exact rational value.");
    } else {
      // The reason is optional: a missing or null one leaves it unset, and anything else that is
      // not a string raises.
      const t& reason = field_or_undefined(item, "reason");
      if (const auto* s = reason.as<cv::String>()) {
        read.reason = s->value;
      } else if (!reason.is<cv::Null>() && !reason.is<cv::Undefined>()) {
        Compat_error::raise_type("Infinite state-value reasons must be strings when provided.");
      }
    }
    by_state[position] = std::move(read);
  }

  Exact_rational::t total = Exact_rational::zero();
  cv::Array components;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // A state of zero mass adds nothing, even if its value is infinite. With a at 1/2 and value 3,
    // b at 1/2 and infinite, and c at 0 and infinite, the result is infinite with b as the one
    // component.
    if (Exact_rational::is_zero(masses[i].second)) continue;
    const state_value& v = *by_state[i];
    if (v.finite) {
      total = total + masses[i].second * *v.finite;
      continue;
    }
    cv::Object component{{{"stateId", cv::string(ids[i])}}};
    if (v.reason) component.fields.emplace_back("reason", cv::string(*v.reason));
    components.items.push_back(std::move(component));
  }
  // One infinite component decides the status, and the finite partial sum is dropped.
  if (components.items.empty()) return cv::Object{{{"status", cv::string("finite")}, {"value", cv::rational(total)}}};
  return cv::Object{{{"status", cv::string("infinite")}, {"infiniteComponents", std::move(components)}}};
}

t total_variation(const t& a, const t& b) {
  const auto p = probability_vector(a);
  const auto q = probability_vector(b);
  if (p.size() != q.size()) Compat_error::raise_type("Total-variation distance requires equal-length rational distributions.");
  auto distance = Distribution::total_variation(p, q);
  if (!distance) Compat_error::raise_type(distance.error());
  return cv::rational(distance.value());
}

t invoke(const std::string& name, const arguments& args) {
  auto arg = [&](std::size_t i) -> const t& { return Graph_compat::argument(args, i); };
  if (name == "MarkovChainAnalysis.aggregateStartingDistributionValues") return aggregate(arg(0), arg(1));
  if (name == "MarkovChainAnalysis.evolveStartingDistribution") return evolve(arg(0), arg(1), arg(2), arg(3));
  if (name == "MarkovChainAnalysis.normalizeStartingDistribution") return entries_value(normalize(arg(0), arg(1)));
  if (name == "MarkovChainAnalysis.totalVariationDistance") return total_variation(arg(0), arg(1));
  Compat_error::raise_range("Unknown Stage-2 distribution operation: " + name);
}

}  // namespace Distribution_compat
