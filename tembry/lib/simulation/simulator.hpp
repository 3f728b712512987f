#pragma once
// One exact random walk on a validated chain. Every choice among weighted alternatives is made
// with probabilities exactly equal to the rational weights, from uniform integer draws of the
// seeded generator, so chain, starting distribution and seed decide the whole walk. A run is
// a value: stepping a copy replays the same future.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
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
#include "simulation/visit_counts.hpp"

namespace Simulator {

struct transition {
  std::string edge_id;
  State_id::t from_state_id;
  State_id::t to_state_id;
  Exact_rational::t probability;
};

// Every edge of a chain, in edge order, held compactly: an identity is a slice of one text, the
// ends are state indexes and the probability is one of the chain's distinct weights, so that a
// chain of millions of edges costs a few dozen bytes an edge. `at` gives an edge's transition.
struct edge_table {
  std::string ids;
  std::vector<std::uint32_t> id_ends;  // the identities' text stays below 4 GiB
  std::vector<std::uint32_t> from, to, weight;
  std::vector<Exact_rational::t> weights;

  std::size_t size() const { return from.size(); }
  std::string_view id(std::size_t edge) const {
    const std::size_t begin = edge == 0 ? 0 : id_ends[edge - 1];
    return std::string_view(ids).substr(begin, id_ends[edge] - begin);
  }
  const Exact_rational::t& probability(std::size_t edge) const { return weights[weight[edge]]; }
};

// How a row entry is decided once the walk reaches it: taken at once (`certain`), or taken when a
// draw below `bound` falls under `accept` (exactly the weight over the mass not yet passed
// over), on machine words (`word`) or, when the bound outgrows a word, on the pair of integers
// at index `accept` of the rows' `unbounded` list.
enum class row_test : std::uint8_t { certain, word, unbounded };

struct row_entry {
  std::uint32_t edge_index = 0;
  std::uint32_t target_index = 0;
  std::uint64_t accept = 0, bound = 0;
  row_test test = row_test::certain;
  std::uint8_t mask_shift = 0;  // the draw's mask, of bound - 1's bits, is ~0 >> mask_shift
  // Where the target's row starts in `entries`, so that a step reaches its next row in one load.
  std::uint32_t target_start = 0;
};

// Each state's positive outgoing edges in edge order: state i's entries are
// entries[starts[i] .. starts[i + 1]).
struct rows_t {
  std::vector<std::uint32_t> starts;
  std::vector<row_entry> entries;
  std::vector<std::pair<mpz_class, mpz_class>> unbounded;  // (accept, bound)
};

struct kernel {
  std::vector<State_id::t> state_ids;
  edge_table transitions;  // every edge, in edge order
  rows_t rows;
};

struct configuration {
  mpz_class seed;
  std::string rng_algorithm;
  std::vector<State_id::t> state_ids;
  edge_table transitions;
  // The starting distribution by state index, as indexes into `transitions.weights`.
  std::vector<std::uint32_t> initial_weights;
};

struct event {
  mpz_class step;
  std::string edge_id;
  State_id::t from_state_id;
  State_id::t to_state_id;
  Exact_rational::t probability;
};

struct t {
  std::shared_ptr<const Simulator::configuration> configuration;
  std::shared_ptr<const rows_t> rows;
  Simulation_rng::t rng;
  mpz_class time;
  std::size_t initial_index = 0;
  std::size_t current_index = 0;
  std::optional<std::size_t> last_edge_index;  // the last event is this edge at step `time`
  Visit_counts::t visits{0};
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

// A chain as a reader holds it once it has checked that it is one (its states' ids unique and
// nonempty, every edge's ends among them, each state's weights nonnegative and summing exactly
// to one): the walk it makes is the one `create` makes of the validated chain.
struct chain_parts {
  std::vector<State_id::t> state_ids;
  edge_table transitions;  // every edge, in edge order, with a nonempty identity
};
// The same run from such parts, its starting distribution given as indexes into the
// transitions' weights, one a state.
Result::t<t, error> create(chain_parts parts, std::vector<std::uint32_t> start, const mpz_class& seed);

// Chooses among (item, weight) entries whose weights sum exactly to one.
Result::t<std::pair<std::size_t, Simulation_rng::t>, error> sample_weighted(
    const Simulation_rng::t& g, const std::vector<std::pair<std::size_t, Exact_rational::t>>& entries);

Result::t<std::pair<t, event>, error> step(const t& run);
Result::t<std::tuple<t, event, std::size_t>, error> step_with_edge_index(const t& run);
Result::t<std::pair<t, std::vector<event>>, error> advance(const t& run, long long count);
Result::t<t, error> advance_without_events(const t& run, long long count);
Result::t<std::pair<t, std::vector<std::size_t>>, error> advance_edge_indices(const t& run, long long count);

// Steps taken on `run` itself, at most `count`, `each(edge_index)` called after every one;
// answers how many were taken and the error that stopped them short, if one did. The steps
// taken stay taken, whatever stops them (an error, or an exception from `each`).
template <class Each>
std::pair<std::uint64_t, std::optional<error>> advance_in_place(t& run, std::uint64_t count, Each&& each);

// One step on `run` itself, which is changed only when the step succeeds; answers the edge
// index taken.
Result::t<std::size_t, error> step_in_place(t& run);

snapshot_t snapshot(const t& run);
std::optional<event> last_event(const t& run);
event event_of(const t& run, std::size_t edge_index, const mpz_class& step);

std::vector<std::pair<State_id::t, Exact_rational::t>> probability_entries(const Distribution::t& d);
bool same_state_ids(const std::vector<State_id::t>& a, const std::vector<State_id::t>& b);

inline const Simulator::configuration& configuration_of(const t& run) { return *run.configuration; }
transition transition_at(const configuration& c, std::size_t edge_index);
std::vector<std::pair<State_id::t, Exact_rational::t>> initial_distribution(const configuration& c);

namespace detail {
// The draw of an entry whose bound outgrows a word: whether it is taken, or the generator's error.
Result::t<bool, error> unbounded_test(Simulation_rng::t& g, const rows_t& rows, const row_entry& entry);
}  // namespace detail

template <class Each>
std::pair<std::uint64_t, std::optional<error>> advance_in_place(t& run, std::uint64_t count, Each&& each) {
  // The walk's position and its generator's state live in locals, which nothing else can
  // write, and are written back however the loop ends.
  struct committer {
    t& run;
    std::uint64_t taken = 0;
    std::size_t current, last_edge = 0;
    std::uint64_t rng;
    ~committer() {
      run.rng.state = rng;
      if (taken == 0) return;
      run.time += mpz_class(static_cast<unsigned long>(taken >> 32)) << 32;
      run.time += static_cast<unsigned long>(taken & 0xffffffffULL);
      run.current_index = current;
      run.last_edge_index = last_edge;
    }
  } commit{run, 0, run.current_index, 0, run.rng.state};
  const rows_t& rows = *run.rows;
  const row_entry* entries = rows.entries.data();
  const row_entry* row = entries + rows.starts[commit.current];
  for (; commit.taken < count;) {
    const row_entry* entry = row;
    const std::uint64_t step_start = commit.rng;  // a step that fails leaves the generator as it was
    for (;; ++entry) {
      if (entry->test == row_test::certain) break;
      if (entry->test == row_test::word) {
        const std::uint64_t mask = ~std::uint64_t{0} >> entry->mask_shift;
        if (Simulation_rng::draw_below_word(commit.rng, entry->bound, mask) < entry->accept) break;
        continue;
      }
      run.rng.state = commit.rng;
      auto taken = detail::unbounded_test(run.rng, rows, *entry);
      if (!taken) {
        commit.rng = step_start;
        return {commit.taken, taken.error()};
      }
      commit.rng = run.rng.state;
      if (taken.value()) break;
    }
    commit.current = entry->target_index;
    commit.last_edge = entry->edge_index;
    row = entries + entry->target_start;
    run.visits.add(commit.current);
    ++commit.taken;
    each(static_cast<std::size_t>(entry->edge_index));
  }
  return {commit.taken, std::nullopt};
}

}  // namespace Simulator
