#pragma once
// One exact random walk on a validated chain. Every choice among weighted alternatives is made
// with probabilities exactly equal to the rational weights, from uniform integer draws of the
// seeded generator, so chain, starting distribution and seed decide the whole walk. A run is
// a value: stepping a copy replays the same future.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chain/distribution.hpp"
#include "chain/state_id.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"
#include "simulation/simulation_rng.hpp"

namespace Simulator {

struct transition {
  std::string edge_id;
  State_id::t from_state_id;
  State_id::t to_state_id;
  Exact_rational::t probability;
};

// One positive outgoing edge of a state, with what choosing it among its row costs: the entry
// is taken when a draw below `bound` falls under `accept` (exactly the weight over the mass not
// yet passed over), or at once when `certain`.
struct row_entry {
  std::size_t edge_index = 0;
  std::size_t target_index = 0;
  bool certain = false;
  mpz_class accept, bound;
  std::uint64_t accept_word = 0, bound_word = 0;  // the same when the bound fits a word
  bool word_sized = false;
};

using row = std::vector<row_entry>;

struct kernel {
  std::vector<State_id::t> state_ids;
  std::vector<transition> transitions;  // every edge, in edge order
  std::vector<row> rows;                // by state index
};

struct configuration {
  mpz_class seed;
  std::string rng_algorithm;
  std::vector<State_id::t> state_ids;
  std::vector<transition> transitions;
  std::vector<std::pair<State_id::t, Exact_rational::t>> initial_distribution;
};

struct event {
  mpz_class step;
  std::string edge_id;
  State_id::t from_state_id;
  State_id::t to_state_id;
  Exact_rational::t probability;
};

// Visit counts by state index, in increasing index order.
using Int_map = std::map<std::size_t, mpz_class>;

struct t {
  std::shared_ptr<const Simulator::configuration> configuration;
  std::shared_ptr<const std::vector<row>> rows;
  Simulation_rng::t rng;
  mpz_class time;
  std::size_t initial_index = 0;
  std::size_t current_index = 0;
  std::optional<std::size_t> last_edge_index;  // the last event is this edge at step `time`
  Int_map visits;
};

struct snapshot_t {
  mpz_class time;
  State_id::t initial_state_id;
  State_id::t current_state_id;
  std::optional<event> last_transition;
  std::vector<std::pair<State_id::t, mpz_class>> visit_counts;
};

struct error {
  enum kind_t {
    starting_distribution_mismatch,
    negative_advance_count,
    generator_error,
    missing_edge_identity,
    duplicate_edge_identity,
    state_without_positive_transition,
  };
  explicit error(kind_t k) : kind(k) {}
  kind_t kind;
  Simulation_rng::error generator = Simulation_rng::error::invalid_seed;
  std::size_t edge_index = 0;
  std::string text;  // the duplicate identity or the state id
};

std::string error_message(const error& e);

Result::t<kernel, error> compile_kernel(const Validated_chain::t& chain);
Result::t<t, error> create(const Validated_chain::t& chain, const Distribution::t& start, const mpz_class& seed);

// Chooses among (item, weight) entries whose weights sum exactly to one.
Result::t<std::pair<std::size_t, Simulation_rng::t>, error> sample_weighted(
    const Simulation_rng::t& g, const std::vector<std::pair<std::size_t, Exact_rational::t>>& entries);

Result::t<std::pair<t, event>, error> step(const t& run);
Result::t<std::tuple<t, event, std::size_t>, error> step_with_edge_index(const t& run);
Result::t<std::pair<t, std::vector<event>>, error> advance(const t& run, long long count);
Result::t<t, error> advance_without_events(const t& run, long long count);
Result::t<std::pair<t, std::vector<std::size_t>>, error> advance_edge_indices(const t& run, long long count);

// One step taken on `run` itself, which is changed only when the step succeeds; answers the
// edge index taken. The worker commits steps this way, one at a time.
Result::t<std::size_t, error> step_in_place(t& run);

snapshot_t snapshot(const t& run);
std::optional<event> last_event(const t& run);
event event_of(const t& run, std::size_t edge_index, const mpz_class& step);

std::vector<std::pair<State_id::t, Exact_rational::t>> probability_entries(const Distribution::t& d);
bool same_state_ids(const std::vector<State_id::t>& a, const std::vector<State_id::t>& b);

inline const Simulator::configuration& configuration_of(const t& run) { return *run.configuration; }

}  // namespace Simulator
