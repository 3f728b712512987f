// The live runs of a worker process and the seven operations on them.

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "chain/distribution.hpp"
#include "chain/raw_graph.hpp"
#include "chain/validated_chain.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/compat_safe_integer.hpp"
#include "simulation_worker/simulation_worker_api.hpp"
#include "simulation_worker/canonical_events.hpp"

namespace Simulation_worker_api {

using Canonical_value::t;

// Keeps the worker's live simulation runs and carries out the operations on them, taking canonical
// values in and giving canonical values back. A create decodes or checks its configuration,
// charges the run's visit counts against a shared limit and stores the run under a fresh ID; later
// operations find it by that ID. A dispose gives the charge back and erases the run, so the total
// must change together with the table. Bad input is raised as a named error with a code, while
// results or runs too big to hold throw Too_large, and both checks come before the run is changed
// or stored.
runs create() {
  runs state;
  state.table.reserve(16);
  return state;
}

// The error's details carry the code under "code". The exception is a Compat_error::Raised, which
// execute_using turns into a "threw" outcome.
void raise_code(const std::string& error_name, const std::string& code, const std::string& message) {
  Compat_error::raise_named(error_name, error_name, message, {{"code", Canonical_value::string(code)}});
}

void raise_simulator_error(const Simulator::error& e) {
  std::string message = Simulator::error_message(e);
  // The cases need no break because raise_code does not return; a version of it that could return
  // would fall through to the next case.
  switch (e.kind) {
    case Simulator::error::starting_distribution_mismatch:
      raise_code("TypeError", "invalid_simulation_starting_distribution", message);
    case Simulator::error::negative_advance_count:
      raise_code("RangeError", "invalid_simulation_advance_count", message);
    case Simulator::error::generator_error: raise_code("RangeError", "invalid_simulation_seed", message);
    case Simulator::error::missing_edge_identity:
    case Simulator::error::duplicate_edge_identity:
      raise_code("TypeError", "invalid_simulation_transition", message);
    case Simulator::error::state_without_positive_transition:
      raise_code("RangeError", "invalid_simulation_chain", message);
  }
  // Takes a kind that no case above names, and keeps the function from returning, as its
  // declaration promises.
  raise_code("RangeError", "invalid_simulation_chain", message);
}

// The wording follows n: 1 gives "exactly 1 argument." and 2 gives "exactly 2 arguments.".
void exact_arguments(std::size_t n, const arguments_t& arguments) {
  if (arguments.size() != n)
    raise_code("TypeError", "invalid_simulation_arguments",
               "Simulation operation requires exactly " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ".");
}

std::string decode_run_id(const t& v) {
  const auto* s = v.as<Canonical_value::String>();
  if (!s || s->value.empty())
    raise_code("TypeError", "invalid_simulation_run_id", "Simulation runId must be a nonempty string.");
  return s->value;
}

// The reference points into the table. Adding other runs does not move it, since unordered_map
// keeps its elements in place when it rehashes; erasing this run ends it.
Simulator::t& find_run(runs& state, const std::string& run_id) {
  auto it = state.table.find(run_id);
  if (it == state.table.end())
    raise_code("RangeError", "unknown_simulation_run", "Unknown or disposed simulation run: " + run_id + ".");
  return it->second;
}

// Two limits apply: the value must be a nonnegative safe integer, and it must fit a signed long,
// since get_si would otherwise drop the high bits.
long long advance_count(const t& v) {
  auto n = Compat_safe_integer::nonnegative(v);
  if (!n || !n->integer.fits_slong_p())
    raise_code("RangeError", "invalid_simulation_advance_count",
               "Simulation advance count must be a nonnegative safe integer supported by this runtime.");
  return n->integer.get_si();
}

namespace {

struct decoded_configuration {
  Validated_chain::t chain;
  Distribution::t starting_distribution;
  mpz_class seed;
};

// The result is a reference into `configuration`, which must outlive it. A configuration that is
// not an object and one that lacks the property give different messages under the same code.
const t& required_property(const t& configuration, const std::string& name) {
  const auto* object = configuration.as<Canonical_value::Object>();
  if (!object)
    raise_code("TypeError", "invalid_simulation_configuration", "Simulation configuration must be an object.");
  const t* found = Canonical_value::object_field(name, object->fields);
  if (!found)
    raise_code("TypeError", "invalid_simulation_configuration", "Simulation configuration requires " + name + ".");
  return *found;
}

// The text of a nonempty canonical string field, or nothing.
std::optional<std::string> nonempty_string(const t& object, std::string_view name) {
  const t* field = Canonical_value::object_field(name, object);
  if (!field) return std::nullopt;
  const auto* s = field->as<Canonical_value::String>();
  if (!s || s->value.empty()) return std::nullopt;
  return s->value;
}

// Absent and not a rational both give null, so a probability sent as a plain number is refused.
// The pointer is borrowed from `object`.
const Exact_rational::t* rational_field(const t& object, std::string_view name) {
  const t* field = Canonical_value::object_field(name, object);
  if (!field) return nullptr;
  const auto* q = field->as<Canonical_value::Rational>();
  return q ? &q->value : nullptr;
}

// The order of the IDs is kept, and it is the graph order the starting distribution must follow.
std::vector<State_id::t> decode_state_ids(const t& v) {
  const auto* array = v.as<Canonical_value::Array>();
  if (!array || array->items.empty())
    raise_code("TypeError", "invalid_simulation_states", "Simulation stateIds must be a nonempty array.");
  std::vector<State_id::t> ids;
  std::unordered_set<std::string> seen(array->items.size());
  for (const t& item : array->items) {
    const auto* s = item.as<Canonical_value::String>();
    if (!s || s->value.empty())
      raise_code("TypeError", "invalid_simulation_states", "Simulation state IDs must be nonempty strings.");
    // insert reports false for an ID already seen, so ["a", "b", "a"] is refused at its third
    // item.
    if (!seen.insert(s->value).second)
      raise_code("TypeError", "invalid_simulation_states", "Simulation state IDs must be unique.");
    ids.push_back(State_id::of_string_exn(s->value));
  }
  return ids;
}

// Fields are checked in a fixed order, so a transition with several faults is reported for the
// first. `index` counts from 0: the second transition is named "Simulation transition 1".
Raw_graph::edge decode_transition(std::size_t index, const t& v) {
  // The lambda ends in raise_code and does not return, which is what lets the code below
  // dereference each value right after its check.
  auto fail = [&](const std::string& what) {
    raise_code("TypeError", "invalid_simulation_transition",
               "Simulation transition " + std::to_string(index) + " " + what + ".");
  };
  if (!v.is<Canonical_value::Object>()) fail("must be an object");
  auto edge_id = nonempty_string(v, "edgeId");
  if (!edge_id) fail("requires a nonempty edgeId");
  auto from = nonempty_string(v, "fromStateId");
  if (!from) fail("requires a nonempty fromStateId");
  auto to = nonempty_string(v, "toStateId");
  if (!to) fail("requires a nonempty toStateId");
  const Exact_rational::t* probability = rational_field(v, "probability");
  if (!probability) fail("requires an exact rational probability");
  return Raw_graph::edge{*edge_id, State_id::of_string_exn(*from), State_id::of_string_exn(*to),
                         Exact_rational::to_weight_text(*probability), *probability};
}

// An empty array passes here, unlike an empty stateIds; what it means for the chain is left to
// Validated_chain::create.
std::vector<Raw_graph::edge> decode_transitions(const t& v) {
  const auto* array = v.as<Canonical_value::Array>();
  if (!array) raise_code("TypeError", "invalid_simulation_transitions", "Simulation transitions must be an array.");
  std::vector<Raw_graph::edge> edges;
  edges.reserve(array->items.size());
  for (std::size_t i = 0; i < array->items.size(); ++i) edges.push_back(decode_transition(i, array->items[i]));
  return edges;
}

// Entries are matched by position and not looked up: entry i must name state i. A state with
// probability zero therefore still needs its entry.
Distribution::t decode_starting_distribution(const t& v, const std::vector<State_id::t>& ids) {
  const std::string code = "invalid_simulation_starting_distribution";
  const auto* array = v.as<Canonical_value::Array>();
  if (!array || array->items.size() != ids.size())
    raise_code("TypeError", code, "The resolved starting distribution must contain one entry per state in graph order.");
  std::vector<Exact_rational::t> probabilities;
  probabilities.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const t& entry = array->items[i];
    if (!entry.is<Canonical_value::Object>())
      raise_code("TypeError", code, "Each resolved starting-distribution entry must be an object.");
    const t* state = Canonical_value::object_field("stateId", entry);
    const auto* text = state ? state->as<Canonical_value::String>() : nullptr;
    const Exact_rational::t* probability = rational_field(entry, "probability");
    // With ids ["a", "b"], entries for "b" then "a" fail here even though both states are present.
    if (!text || text->value != ids[i].text() || !probability)
      raise_code("TypeError", code,
                 "The resolved starting distribution must use exact probabilities and graph-ordered state IDs.");
    probabilities.push_back(*probability);
  }
  // The shape is settled by now, so a refusal from here on concerns the probabilities themselves
  // and is a RangeError, not a TypeError.
  auto d = Distribution::create(ids, probabilities);
  if (!d) raise_code("RangeError", code, d.error());
  return std::move(d).value();
}

// Checks only that the value is a bigint. The value itself goes to the simulator, whose
// generator_error is raised under this same code as a RangeError.
mpz_class decode_seed(const t& v) {
  const auto* z = v.as<Canonical_value::Bigint>();
  if (!z) raise_code("TypeError", "invalid_simulation_seed", "Simulation seed must be an unsigned 64-bit bigint.");
  return z->value;
}

// The order of decoding decides which fault a client hears about first: states, transitions, the
// chain they form, the starting distribution, then the seed.
decoded_configuration decode_configuration(const t& configuration) {
  auto ids = decode_state_ids(required_property(configuration, "stateIds"));
  auto edges = decode_transitions(required_property(configuration, "transitions"));
  std::vector<Raw_graph::node> nodes;
  nodes.reserve(ids.size());
  // The IDs are copied into the nodes because decode_starting_distribution still needs the list
  // afterwards.
  for (const auto& id : ids) nodes.push_back(Raw_graph::node{id, std::nullopt, false});
  auto chain = Validated_chain::create(Raw_graph::create(std::move(nodes), std::move(edges), Raw_graph::mode::directed()));
  if (!chain) raise_code("RangeError", "invalid_simulation_chain", chain.error());
  auto start = decode_starting_distribution(required_property(configuration, "startingDistribution"), ids);
  auto seed = decode_seed(required_property(configuration, "seed"));
  return decoded_configuration{std::move(chain).value(), std::move(start), std::move(seed)};
}

t object(std::vector<Canonical_value::field> fields) { return Canonical_value::Object{std::move(fields)}; }

t value_of_kernel_transition(const Simulator::transition& tr) {
  return object({{"edgeId", Canonical_value::string(tr.edge_id)},
                 {"fromStateId", Canonical_value::string(tr.from_state_id.text())},
                 {"toStateId", Canonical_value::string(tr.to_state_id.text())},
                 {"probability", Canonical_value::rational(tr.probability)}});
}

t value_of_probability_entry(const State_id::t& id, const Exact_rational::t& p) {
  return object({{"stateId", Canonical_value::string(id.text())}, {"probability", Canonical_value::rational(p)}});
}

// No transition is written as null, so "lastTransition" is present in every snapshot.
t value_of_optional_transition(const std::optional<Simulator::event>& e) {
  if (!e) return Canonical_value::Null{};
  return value_of_transition(*e);
}

// The length of a text as an answer writes it: its quotes, and two or six bytes for each byte
// the writer escapes.
std::uint64_t written_length(std::string_view text) {
  // The two quotes and the raw bytes; the loop adds what escaping costs on top.
  std::uint64_t n = 2 + text.size();
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') n += 1;
    else if (byte < 0x20) n += 5;
  }
  return n;
}

}  // namespace

std::uint64_t max_transition_text(const Simulator::configuration& c, const mpz_class& last_step) {
  // A transition's text is these literals around its six texts, and a comma after it.
  constexpr std::string_view literals[] = {
      R"({"$type":"object","fields":[["step",{"$type":"bigint","value":)",
      R"(}],["edgeId",{"$type":"string","value":)",
      R"(}],["fromStateId",{"$type":"string","value":)",
      R"(}],["toStateId",{"$type":"string","value":)",
      R"(}],["probability",{"$type":"rational","numerator":)",
      R"(,"denominator":)",
      R"(}]]},)"};
  // The longest edge ID, state ID, numerator and denominator are found separately and added up. No
  // single transition need have them all, so the sum is an upper bound.
  std::uint64_t bytes = 0;
  for (const std::string_view literal : literals) bytes += literal.size();
  // Two quotes and the decimal digits. mpz_sizeinbase may give one digit too many in base 10 but
  // not one too few, so the bound holds.
  bytes += 2 + mpz_sizeinbase(last_step.get_mpz_t(), 10);
  std::uint64_t edge_id = 0, state_id = 0, numerator = 0, denominator = 0;
  // The weights are those of the edges (the list also holds the starting distribution's).
  std::vector<bool> weighed(c.transitions.weights.size(), false);
  for (std::size_t e = 0; e < c.transitions.size(); ++e) {
    edge_id = std::max(edge_id, written_length(c.transitions.id(e)));
    const std::uint32_t w = c.transitions.weight[e];
    // Many edges can share a weight, and a number's digits need measuring once.
    if (weighed[w]) continue;
    weighed[w] = true;
    const Exact_rational::t& q = c.transitions.weights[w];
    // Three extra bytes: two quotes and room for a sign, which mpz_sizeinbase does not count. The
    // denominator needs only the quotes.
    numerator = std::max<std::uint64_t>(numerator, 3 + mpz_sizeinbase(q.num().get_mpz_t(), 10));
    denominator = std::max<std::uint64_t>(denominator, 2 + mpz_sizeinbase(q.den().get_mpz_t(), 10));
  }
  for (const State_id::t& id : c.state_ids) state_id = std::max(state_id, written_length(id.text()));
  // The state ID counts twice, for fromStateId and toStateId.
  return bytes + edge_id + 2 * state_id + numerator + denominator;
}

// For packed indices, 16 characters hold 3 steps, so 4 GiB allows 4294967296 / 16 * 3 = 805306368
// steps. For transitions the limit depends on the run, through its longest IDs and weights and its
// present time.
std::optional<std::uint64_t> max_answer_steps(const Simulator::t& run, const std::string& operation) {
  // Packed indices are four bytes a step in base64, four characters for every three bytes.
  if (operation == "simulation.advanceEdgeIndices") return max_steps_text_bytes / 16 * 3;
  // Without steps in the answer its size does not grow with the count, so there is no limit.
  if (operation != "simulation.advance") return std::nullopt;
  // Each transition at its longest, its step as long as the longest step an answer may reach.
  const std::uint64_t most_steps = max_steps_text_bytes / 64;
  // The literals alone take more than 64 bytes a transition, so an answer cannot reach more than
  // max_steps_text_bytes / 64 steps and this step number is long enough for all of them.
  const mpz_class last_step = run.time + mpz_class(static_cast<unsigned long>(most_steps));
  // At 400 bytes a transition this gives 10737418 steps; the division rounds down, which keeps the
  // answer within the limit.
  return max_steps_text_bytes / max_transition_text(Simulator::configuration_of(run), last_step);
}

// `count` must not be negative, as the cast would make it huge; advance_count sees to that.
// Callers check before they step, so a refused advance leaves the run where it was.
void check_advance_size(const Simulator::t& run, const std::string& operation, long long count) {
  const std::optional<std::uint64_t> most = max_answer_steps(run, operation);
  if (!most || static_cast<std::uint64_t>(count) <= *most) return;
  throw Too_large("Simulation advance of " + std::to_string(count) + " steps cannot be returned in one response of at most " +
                  std::string(max_bytes_text) + "; request at most " + std::to_string(*most) + " steps at a time.");
}

namespace {

}  // namespace

// max_transition_text spells out this same layout as literals. A field added, renamed or dropped
// here has to be changed there too, or the size limit no longer holds.
Canonical_value::t value_of_transition(const Simulator::event& e) {
  return object({{"step", Canonical_value::bigint(e.step)},
                 {"edgeId", Canonical_value::string(e.edge_id)},
                 {"fromStateId", Canonical_value::string(e.from_state_id.text())},
                 {"toStateId", Canonical_value::string(e.to_state_id.text())},
                 {"probability", Canonical_value::rational(e.probability)}});
}

// Every state's count is included, so the value grows with the chain and not with the steps taken.
Canonical_value::t value_of_snapshot(const Simulator::snapshot_t& s) {
  Canonical_value::Array counts;
  counts.items.reserve(s.visit_counts.size());
  for (const auto& [id, count] : s.visit_counts)
    counts.items.push_back(object({{"stateId", Canonical_value::string(id.text())}, {"count", Canonical_value::bigint(count)}}));
  return object({{"time", Canonical_value::bigint(s.time)},
                 {"initialStateId", Canonical_value::string(s.initial_state_id.text())},
                 {"currentStateId", Canonical_value::string(s.current_state_id.text())},
                 {"lastTransition", value_of_optional_transition(s.last_transition)},
                 {"visitCounts", std::move(counts)}});
}

Canonical_value::t value_of_configuration(const Simulator::configuration& c) {
  Canonical_value::Array ids, transitions, start;
  for (const auto& id : c.state_ids) ids.items.push_back(Canonical_value::string(id.text()));
  transitions.items.reserve(c.transitions.size());
  for (std::size_t e = 0; e < c.transitions.size(); ++e)
    transitions.items.push_back(value_of_kernel_transition(Simulator::transition_at(c, e)));
  // The starting distribution is read back from the stored configuration, so the answer shows what
  // the run uses.
  for (const auto& [id, p] : Simulator::initial_distribution(c)) start.items.push_back(value_of_probability_entry(id, p));
  return object({{"seed", Canonical_value::bigint(c.seed)},
                 {"rngAlgorithm", Canonical_value::string(c.rng_algorithm)},
                 {"stateIds", std::move(ids)},
                 {"transitions", std::move(transitions)},
                 {"startingDistribution", std::move(start)}});
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  // Four characters for every three bytes, rounded up: 4 bytes give 4 * (6 / 3) = 8 characters,
  // padding included.
  out.reserve(4 * ((bytes.size() + 2) / 3));
  Packed_edge_indices::append_base64(out, bytes);
  return out;
}

// Holds the whole base64 text in memory at once; write_packed_edge_indices gives the same value in
// pieces.
Canonical_value::t value_of_packed_edge_indices(const Packed_edge_indices::t& packed) {
  // Built field by field: a braced list would copy the block's text.
  std::vector<Canonical_value::field> fields;
  fields.emplace_back("encoding", Canonical_value::string(packed_encoding));
  // A double holds the count exactly, since the most steps an answer may hold is far below 2^53.
  fields.emplace_back("count", Canonical_value::number_of(static_cast<double>(packed.size())));
  fields.emplace_back("data", Canonical_value::String{packed.text()});
  return object(std::move(fields));
}

// Must match value_of_packed_edge_indices in its fields and their order, so that a client cannot
// tell a deferred answer from a built one.
void write_packed_edge_indices(const Packed_edge_indices::t& packed, Json_line::writer& writer) {
  Canonical_events::writer<Json_line::writer> out(writer);
  out.object_start();
  out.field_start("encoding");
  out.scalar("string", packed_encoding);
  out.field_end();
  out.field_start("count");
  Canonical_value::write(Canonical_value::number_of(static_cast<double>(packed.size())), writer);
  out.field_end();
  out.field_start("data");
  // The string's canonical wrapper is written by hand here, because a ready-made string value
  // would need its full text first.
  writer.StartObject();
  out.key("$type");
  out.literal("string");
  out.key("value");
  // Base64's letters, digits, '+', '/' and '=' need no escaping in JSON, so the pieces can go out
  // as they are.
  writer.unescaped_string([&](const std::function<void(std::string_view)>& put) { packed.write_text(put); });
  writer.EndObject(2);
  out.field_end();
  out.object_end(3);
}

Canonical_value::t value_of_packed_edge_indices(const std::vector<std::uint32_t>& indices) {
  Packed_edge_indices::t packed;
  packed.reserve(indices.size());
  for (std::uint32_t index : indices) packed.push_back(index);
  return value_of_packed_edge_indices(packed);
}

namespace {

// The visit counts a new run of `states` states would hold, refused when the live runs could
// not hold them too.
std::uint64_t visit_counts_of_new_run(const runs& state, std::size_t states) {
  // Charged at the largest the counts can become and not at their size now, so a run that is
  // stored cannot outgrow the limit later.
  const std::uint64_t counts = Visit_counts::t::most_bytes(states);
  // Comparing with what is left avoids a sum that could overflow, and the min keeps the
  // subtraction from going below zero. With 3 GiB held, a run of exactly 1 GiB still fits.
  if (counts > max_visit_count_bytes - std::min(state.visit_count_bytes, max_visit_count_bytes))
    throw Too_large("Simulation worker's live runs would hold more than " + std::string(max_bytes_text) +
                    " of visit counts; dispose of a run before creating another.");
  return counts;
}

// `counts` must be what visit_counts_of_new_run gave for this run, since dispose_run takes the
// same amount off again.
std::pair<std::string, const Simulator::t*> store_run(runs& state, Simulator::t run, std::uint64_t counts) {
  state.visit_count_bytes += counts;
  // The counter goes up before it is used, so the first run is "simulation-run-1". Disposing does
  // not lower it, so an ID is not handed out again.
  state.counter += 1;
  std::string run_id = "simulation-run-" + state.counter.get_str();
  // The address stays valid until the run is erased, as the table does not move its elements when
  // it grows.
  const auto& stored = state.table.insert_or_assign(run_id, std::move(run)).first->second;
  return {std::move(run_id), &stored};
}

// Whether a configuration read compactly passes every check its canonical value meets on the
// way to a run before the simulator's own: states, a stochastic matrix (each transition's
// probability at most one, each state's summing exactly to one) and a starting distribution.
bool passes_chain_checks(const Create_request_reader::configuration& c) {
  const std::size_t n = c.state_ids.size();
  // At least one state, and one starting entry for each.
  if (n == 0 || c.start.size() != n) return false;
  const auto& spellings = c.spellings;
  // Transitions refer to their probability by its place in `spellings`, so each distinct one is
  // compared once however many transitions share it. Unused spellings are skipped, as they may
  // belong to the start alone.
  std::vector<std::uint8_t> used(spellings.size(), 0);
  for (const std::uint32_t w : c.weight) used[w] = 1;
  for (std::size_t w = 0; w < spellings.size(); ++w)
    if (used[w] && (Exact_rational::sign(spellings[w].value) < 0 || spellings[w].value > Exact_rational::one())) return false;
  // Each state's probabilities, summed as the transitions were read.
  if (!c.sums.each_one()) return false;
  // The start: nonnegative probabilities summing to one, each counted by its spelling.
  std::vector<std::uint64_t> counts(spellings.size(), 0);
  // Counting first means one exact multiplication for each spelling instead of one addition for
  // each state.
  for (const std::uint32_t w : c.start) ++counts[w];
  mpq_class total = 0;
  for (std::size_t w = 0; w < spellings.size(); ++w) {
    if (counts[w] == 0) continue;
    if (Exact_rational::sign(spellings[w].value) < 0) return false;
    // Four states that share the spelling 1/4 add 1/4 * 4 = 1 in one go.
    total += spellings[w].value.gmp() * mpq_class(mpz_class(static_cast<unsigned long>(counts[w])));
  }
  // The sum is an exact rational, so there is no tolerance: 1/3 three times passes, and 333/1000
  // three times does not.
  return total == 1;
}

}  // namespace

// Every check, the simulator's own included, comes before store_run, so a refused create adds no
// run, uses up no ID and charges nothing.
std::pair<std::string, const Simulator::t*> add_run(runs& state, const arguments_t& arguments) {
  exact_arguments(1, arguments);
  auto config = decode_configuration(arguments[0]);
  const std::uint64_t counts = visit_counts_of_new_run(state, Validated_chain::state_count(config.chain));
  // The simulator can still refuse what decoded well, for its seed for instance.
  auto run = Simulator::create(config.chain, config.starting_distribution, config.seed);
  if (!run) raise_simulator_error(run.error());
  return store_run(state, std::move(run).value(), counts);
}

// Takes `compact` apart: once the checks pass, its tables are moved into the run and it must not
// be used again. When they fail it is still whole, as to_canonical needs it.
std::pair<std::string, const Simulator::t*> add_run(runs& state, const arguments_t& arguments,
                                                    Create_request_reader::configuration& compact) {
  exact_arguments(1, arguments);
  // A configuration that fails a check is decoded as its canonical value, which words the fault.
  if (!passes_chain_checks(compact)) return add_run(state, {Create_request_reader::to_canonical(compact)});
  compact.sums = Create_request_reader::row_sums();  // a word pair a state, not needed past the check
  // Has to come before state_ids is moved away below, when its size would no longer be the number
  // of states.
  const std::uint64_t counts = visit_counts_of_new_run(state, compact.state_ids.size());
  Simulator::chain_parts parts;
  parts.state_ids = std::move(compact.state_ids);
  Simulator::edge_table& table = parts.transitions;
  table.ids = std::move(compact.edge_ids);
  table.id_ends = std::move(compact.edge_id_ends);
  table.from = std::move(compact.from);
  table.to = std::move(compact.to);
  table.weight = std::move(compact.weight);
  // Copied in the order of `spellings`, so the places held in `weight` and `start` still point at
  // the right values.
  table.weights.reserve(compact.spellings.size());
  for (const auto& spelling : compact.spellings) table.weights.push_back(spelling.value);
  const mpz_class seed(compact.seed, 10);
  auto run = Simulator::create(std::move(parts), std::move(compact.start), seed);
  if (!run) raise_simulator_error(run.error());
  return store_run(state, std::move(run).value(), counts);
}

// Builds the whole answer in memory, every transition included. The run is already stored by the
// time the answer is made.
Canonical_value::t create_run(runs& state, const arguments_t& arguments) {
  const auto [run_id, stored] = add_run(state, arguments);
  return object({{"runId", Canonical_value::string(run_id)},
                 {"configuration", value_of_configuration(Simulator::configuration_of(*stored))},
                 {"state", value_of_snapshot(Simulator::snapshot(*stored))}});
}

namespace {

// `run` points into the table and is good until that run is disposed of.
struct advance_request {
  Simulator::t* run;
  long long count;
};

// Shared by the advances below, so they report faults in one order: number of arguments, run ID,
// unknown run, then count.
advance_request advance_arguments(runs& state, const arguments_t& arguments) {
  exact_arguments(2, arguments);
  Simulator::t& run = find_run(state, decode_run_id(arguments[0]));
  return advance_request{&run, advance_count(arguments[1])};
}

}  // namespace

// Unlike the cooperative advance, which steps the stored run itself, this one gets a new run back
// and puts it in place after success. An error is raised before the assignment.
Canonical_value::t advance_run(runs& state, const arguments_t& arguments) {
  auto request = advance_arguments(state, arguments);
  check_advance_size(*request.run, "simulation.advance", request.count);
  auto r = Simulator::advance(*request.run, request.count);
  if (!r) raise_simulator_error(r.error());
  auto [next, events] = std::move(r).value();
  *request.run = std::move(next);
  Canonical_value::Array transitions;
  for (const auto& e : events) transitions.items.push_back(value_of_transition(e));
  // The snapshot is taken from the stored run after the assignment, so it shows the state the last
  // transition led to.
  return object({{"transitions", std::move(transitions)}, {"state", value_of_snapshot(Simulator::snapshot(*request.run))}});
}

// Needs no size check, since the answer is one snapshot whatever the count.
Canonical_value::t advance_without_events_run(runs& state, const arguments_t& arguments) {
  auto request = advance_arguments(state, arguments);
  auto r = Simulator::advance_without_events(*request.run, request.count);
  if (!r) raise_simulator_error(r.error());
  *request.run = std::move(r).value();
  return value_of_snapshot(Simulator::snapshot(*request.run));
}

// Answers with each step's edge as an index into the configuration's transitions, so a client
// needs that list to read them.
Canonical_value::t advance_edge_indices_run(runs& state, const arguments_t& arguments) {
  auto request = advance_arguments(state, arguments);
  check_advance_size(*request.run, "simulation.advanceEdgeIndices", request.count);
  auto r = Simulator::advance_edge_indices(*request.run, request.count);
  if (!r) raise_simulator_error(r.error());
  auto [next, indices] = std::move(r).value();
  *request.run = std::move(next);
  // The run already stands at its new time, so the start is worked back: after 5 steps to time 15
  // it is 15 - 5 = 10.
  return object({{"startTime", Canonical_value::bigint(request.run->time - mpz_class(static_cast<long>(request.count)))},
                 {"edgeIndices", value_of_packed_edge_indices(std::vector<std::uint32_t>(indices.begin(), indices.end()))},
                 {"state", value_of_snapshot(Simulator::snapshot(*request.run))}});
}

// Only reads the run, so it can be repeated without effect.
Canonical_value::t snapshot_run(runs& state, const arguments_t& arguments) {
  exact_arguments(1, arguments);
  return value_of_snapshot(Simulator::snapshot(find_run(state, decode_run_id(arguments[0]))));
}

Canonical_value::t configuration_run(runs& state, const arguments_t& arguments) {
  exact_arguments(1, arguments);
  return value_of_configuration(Simulator::configuration_of(find_run(state, decode_run_id(arguments[0]))));
}

Canonical_value::t dispose_run(runs& state, const arguments_t& arguments) {
  exact_arguments(1, arguments);
  // A copy of the ID, used for both the lookup and the erase.
  std::string run_id = decode_run_id(arguments[0]);
  // Done while the run still exists, as its number of states gives the charge to take off. An
  // unknown ID raises inside find_run before the total changes, so disposing twice is an error and
  // does not take the charge off twice.
  state.visit_count_bytes -= Visit_counts::t::most_bytes(find_run(state, run_id).visits.size());
  // Ends every pointer to this run, including those held by deferred writers that have not run
  // yet.
  state.table.erase(run_id);
  return Canonical_value::Boolean{true};
}

}  // namespace Simulation_worker_api
