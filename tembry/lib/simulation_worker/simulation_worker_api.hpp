#pragma once
// The simulation worker's protocol side: the live runs and their seven operations over
// canonical values, the request envelope checks, outcomes, and the cooperative execution of
// advances (one committed step at a time, with cancellation and progress between steps).

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_line.hpp"
#include "compatibility/json_text.hpp"
#include "simulation/simulator.hpp"
#include "simulation_worker/create_request_reader.hpp"
#include "simulation_worker/packed_edge_indices.hpp"

namespace Simulation_worker_api {

inline constexpr std::string_view protocol = "zelvora-chain-simulation-worker/v1";
inline constexpr std::string_view packed_encoding = "uint32-le-base64-v1";

inline const std::vector<std::string_view>& operations() {
  static const std::vector<std::string_view> names = {
      "simulation.create",   "simulation.advance",      "simulation.advanceWithoutEvents",
      "simulation.advanceEdgeIndices", "simulation.snapshot", "simulation.configuration",
      "simulation.dispose"};
  return names;
}
bool is_advance(std::string_view operation);

// The longest text an advance's steps may take in its answer, as packed edge indices or as
// transitions: an answer of a few gigabytes is as much as a client can read and hold on a
// machine of this size (23 GB). The steps' edges are kept, four bytes a step, until the answer
// is written, so this bounds them too. And the visit counts the live runs of one process may
// hold together. Beyond them a request is refused before anything is allocated.
inline constexpr std::uint64_t max_steps_text_bytes = std::uint64_t{4} << 30;
inline constexpr std::uint64_t max_visit_count_bytes = std::uint64_t{4} << 30;
inline constexpr std::string_view max_bytes_text = "4 GiB";

struct runs {
  std::unordered_map<std::string, Simulator::t> table;
  mpz_class counter;
  std::uint64_t visit_count_bytes = 0;  // the live runs' counts, at their largest
};

runs create();

// The request is refused before it runs: it would need more than this process can hold.
struct Too_large : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using value = Json_text::value;
using allocator = Json_text::allocator;
using arguments_t = std::vector<Canonical_value::t>;
// Writes a returned value's canonical JSON as it is encoded, in the place the response keeps for it.
using value_writer = std::function<void(Json_line::writer&)>;

value capabilities_yojson(allocator& a);
value response(const std::optional<std::string>& request_id, const std::optional<std::string>& operation,
               value outcome, allocator& a);
value failed(const std::optional<std::string>& request_id, const std::optional<std::string>& operation,
             std::string_view code, std::string_view message, allocator& a);
std::optional<std::string> string_field(std::string_view name, const value& v);
const value* member(std::string_view name, const value& v);
std::optional<std::string> nonempty(std::optional<std::string> text);

using invoke_function = std::function<Canonical_value::t(runs&, const std::string&, const arguments_t&)>;
// With `returned`, a returned value is handed over there rather than put in the document, whose
// outcome then ends with a null in its place (for the caller to write the value as it encodes it).
// With `decoded`, the request's arguments were decoded as its line was read, and its own
// "arguments" is the empty array that stands for them.
value execute_using(runs& state, const invoke_function& invoke, const value& request, allocator& a,
                    value_writer* returned = nullptr, arguments_t* decoded = nullptr);

using cancel_poll = std::function<bool()>;
using progress_sink = std::function<void(const value&, allocator&)>;
// With `compact`, the request's one argument, a create's configuration, was read into it, and
// `decoded` holds a null in its place.
value execute_cooperatively_yojson(runs& state, const cancel_poll& cancelled, const progress_sink* progress,
                                   const value& request, allocator& a,
                                   value_writer* returned = nullptr,
                                   arguments_t* decoded = nullptr,
                                   Create_request_reader::configuration* compact = nullptr);
value execute_plain(runs& state, const value& request, allocator& a);

Canonical_value::t invoke(runs& state, const std::string& operation, const arguments_t& arguments);

// Run functions and their pieces.
Canonical_value::t create_run(runs& state, const arguments_t& arguments);
// What `create_run` does before it makes its answer: the run created and stored, and its ID.
std::pair<std::string, const Simulator::t*> add_run(runs& state, const arguments_t& arguments);
// The same for a configuration read compactly, which `arguments` (a null) stands for: a chain
// made straight from its parts, the same run and the same answers as from its canonical value.
std::pair<std::string, const Simulator::t*> add_run(runs& state, const arguments_t& arguments,
                                                    Create_request_reader::configuration& compact);
Canonical_value::t advance_run(runs& state, const arguments_t& arguments);
Canonical_value::t advance_without_events_run(runs& state, const arguments_t& arguments);
Canonical_value::t advance_edge_indices_run(runs& state, const arguments_t& arguments);
Canonical_value::t snapshot_run(runs& state, const arguments_t& arguments);
Canonical_value::t configuration_run(runs& state, const arguments_t& arguments);
Canonical_value::t dispose_run(runs& state, const arguments_t& arguments);

[[noreturn]] void raise_code(const std::string& error_name, const std::string& code, const std::string& message);
[[noreturn]] void raise_simulator_error(const Simulator::error& e);
void exact_arguments(std::size_t n, const arguments_t& arguments);
std::string decode_run_id(const Canonical_value::t& v);
Simulator::t& find_run(runs& state, const std::string& run_id);
long long advance_count(const Canonical_value::t& v);
// Throws Too_large when the advance's result could not be held.
void check_advance_size(const Simulator::t& run, const std::string& operation, long long count);
// The most steps of `run` one answer of the operation may hold (none for an advance that
// answers no steps).
std::optional<std::uint64_t> max_answer_steps(const Simulator::t& run, const std::string& operation);
// The longest text one transition of `run`'s chain takes in an answer, its step at most `last_step`.
std::uint64_t max_transition_text(const Simulator::configuration& c, const mpz_class& last_step);

Canonical_value::t value_of_snapshot(const Simulator::snapshot_t& s);
Canonical_value::t value_of_transition(const Simulator::event& e);
Canonical_value::t value_of_configuration(const Simulator::configuration& c);
Canonical_value::t value_of_packed_edge_indices(const std::vector<std::uint32_t>& indices);
Canonical_value::t value_of_packed_edge_indices(const Packed_edge_indices::t& packed);
// The same value's events, its text encoded as it is written.
void write_packed_edge_indices(const Packed_edge_indices::t& packed, Json_line::writer& writer);
std::string base64_encode(std::string_view bytes);

}  // namespace Simulation_worker_api
