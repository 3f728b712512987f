#include "simulation/simulator.hpp"

#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace Simulator {

std::string error_message(const error& e) {
  switch (e.kind) {
    case error::starting_distribution_mismatch:
      return "The starting distribution must use the validated chain's state IDs in graph order.";
    case error::negative_advance_count: return "Simulation advance counts must be nonnegative integers.";
    case error::generator_error: return Simulation_rng::error_message(e.generator);
    case error::missing_edge_identity:
      return "Simulation transition " + std::to_string(e.edge_index) + " requires a nonempty edge identity.";
    case error::duplicate_edge_identity:
      return "Simulation transition edge identities must be unique: " + e.text + ".";
    case error::state_without_positive_transition:
      return "Simulation state has no positive outgoing transition: " + e.text + ".";
  }
  return {};
}

namespace {

std::uint64_t word_of(const mpz_class& z) { return Simulation_rng::uint64_bits_of_z(z); }

bool fits_word(const mpz_class& z) { return z <= Simulation_rng::maximum_seed(); }

// Precomputes, for a row whose weights sum to one, the exact test that decides each entry.
void plan_row(row& r, const std::vector<transition>& transitions) {
  Exact_rational::t remaining = Exact_rational::one();
  for (row_entry& entry : r) {
    const Exact_rational::t& weight = transitions[entry.edge_index].probability;
    entry.certain = weight == remaining;
    if (!entry.certain) {
      auto ratio = Exact_rational::div(weight, remaining);
      if (!ratio) throw std::logic_error("transition row weights exceed one");
      entry.accept = ratio->num();
      entry.bound = ratio->den();
      entry.word_sized = fits_word(entry.bound);
      if (entry.word_sized) {
        entry.accept_word = word_of(entry.accept);
        entry.bound_word = word_of(entry.bound);
      }
      remaining -= weight;
    }
  }
}

error generator_failure(Simulation_rng::error e) {
  error out{error::generator_error};
  out.generator = e;
  return out;
}

}  // namespace

Result::t<kernel, error> compile_kernel(const Validated_chain::t& chain) {
  kernel k;
  k.state_ids = Validated_chain::state_ids(chain);
  std::unordered_map<std::string, std::size_t> index(k.state_ids.size());
  for (std::size_t i = 0; i < k.state_ids.size(); ++i) index.emplace(k.state_ids[i].text(), i);
  auto lookup = [&](const State_id::t& id) {
    auto it = index.find(id.text());
    if (it == index.end()) throw std::logic_error("edge endpoint outside the validated chain: " + id.text());
    return it->second;
  };
  std::unordered_set<std::string> seen(32);
  k.rows.resize(k.state_ids.size());
  const auto& edges = Validated_chain::raw_graph(chain).edge_list();
  k.transitions.reserve(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const auto& e = edges[i];
    if (!e.id || e.id->empty()) {
      error out{error::missing_edge_identity};
      out.edge_index = i;
      return Result::error(out);
    }
    if (!seen.insert(*e.id).second) {
      error out{error::duplicate_edge_identity};
      out.text = *e.id;
      return Result::error(out);
    }
    std::size_t source = lookup(e.from);
    std::size_t target = lookup(e.to);
    k.transitions.push_back({*e.id, e.from, e.to, e.probability});
    if (Exact_rational::is_zero(e.probability)) continue;
    row_entry entry;
    entry.edge_index = i;
    entry.target_index = target;
    k.rows[source].push_back(std::move(entry));
  }
  for (std::size_t s = 0; s < k.rows.size(); ++s) {
    if (k.rows[s].empty()) {
      error out{error::state_without_positive_transition};
      out.text = k.state_ids[s].text();
      return Result::error(out);
    }
    plan_row(k.rows[s], k.transitions);
  }
  return k;
}

Result::t<std::pair<std::size_t, Simulation_rng::t>, error> sample_weighted(
    const Simulation_rng::t& g, const std::vector<std::pair<std::size_t, Exact_rational::t>>& entries) {
  Exact_rational::t remaining = Exact_rational::one();
  Simulation_rng::t current = g;
  for (const auto& [item, weight] : entries) {
    if (Exact_rational::is_zero(weight)) continue;
    if (weight == remaining) return std::pair<std::size_t, Simulation_rng::t>{item, std::move(current)};
    auto ratio = Exact_rational::div(weight, remaining);
    if (!ratio) throw std::logic_error("weighted choice ran past its mass");
    auto drawn = Simulation_rng::draw_below(current, ratio->den());
    if (!drawn) return Result::error(generator_failure(drawn.error()));
    auto [u, next] = std::move(drawn).value();
    if (u < ratio->num()) return std::pair<std::size_t, Simulation_rng::t>{item, std::move(next)};
    current = std::move(next);
    remaining -= weight;
  }
  throw std::logic_error("weights of a choice sum to less than one");
}

std::vector<std::pair<State_id::t, Exact_rational::t>> probability_entries(const Distribution::t& d) {
  std::vector<std::pair<State_id::t, Exact_rational::t>> out;
  out.reserve(d.ids().size());
  for (std::size_t i = 0; i < d.ids().size(); ++i) out.emplace_back(d.ids()[i], d.values()[i]);
  return out;
}

bool same_state_ids(const std::vector<State_id::t>& a, const std::vector<State_id::t>& b) {
  return a == b;
}

Result::t<t, error> create(const Validated_chain::t& chain, const Distribution::t& start, const mpz_class& seed) {
  auto generator = Simulation_rng::create(seed);
  if (!generator) return Result::error(generator_failure(generator.error()));
  auto compiled = compile_kernel(chain);
  if (!compiled) return Result::error(compiled.error());
  kernel k = std::move(compiled).value();
  if (!same_state_ids(start.ids(), k.state_ids)) return Result::error(error{error::starting_distribution_mismatch});
  std::vector<std::pair<std::size_t, Exact_rational::t>> entries;
  entries.reserve(k.state_ids.size());
  for (std::size_t i = 0; i < k.state_ids.size(); ++i) entries.emplace_back(i, start.values()[i]);
  auto drawn = sample_weighted(generator.value(), entries);
  if (!drawn) return Result::error(drawn.error());
  auto [index, rng] = std::move(drawn).value();
  auto config = std::make_shared<configuration>();
  config->seed = seed;
  config->rng_algorithm = std::string(Simulation_rng::algorithm_id);
  config->state_ids = k.state_ids;
  config->transitions = std::move(k.transitions);
  config->initial_distribution = probability_entries(start);
  t run;
  run.configuration = std::move(config);
  run.rows = std::make_shared<const std::vector<row>>(std::move(k.rows));
  run.rng = std::move(rng);
  run.time = 0;
  run.initial_index = run.current_index = index;
  run.visits.emplace(index, mpz_class(1));
  return run;
}

Result::t<std::size_t, error> step_in_place(t& run) {
  const row& r = (*run.rows)[run.current_index];
  Simulation_rng::t& g = run.rng;
  Simulation_rng::t before = g;  // a draw that fails leaves the run as it was
  const row_entry* chosen = nullptr;
  for (const row_entry& entry : r) {
    if (entry.certain) {
      chosen = &entry;
      break;
    }
    if (entry.word_sized) {
      if (Simulation_rng::draw_below_word(g, entry.bound_word) < entry.accept_word) {
        chosen = &entry;
        break;
      }
      continue;
    }
    auto drawn = Simulation_rng::draw_below(g, entry.bound);
    if (!drawn) {
      run.rng = std::move(before);
      return Result::error(generator_failure(drawn.error()));
    }
    g = std::move(drawn.value().second);
    if (drawn.value().first < entry.accept) {
      chosen = &entry;
      break;
    }
  }
  if (!chosen) throw std::logic_error("transition row weights sum to less than one");
  ++run.time;
  run.current_index = chosen->target_index;
  run.last_edge_index = chosen->edge_index;
  auto [it, inserted] = run.visits.try_emplace(chosen->target_index, 0);
  ++it->second;
  return chosen->edge_index;
}

event event_of(const t& run, std::size_t edge_index, const mpz_class& step) {
  const transition& tr = run.configuration->transitions[edge_index];
  return event{step, tr.edge_id, tr.from_state_id, tr.to_state_id, tr.probability};
}

std::optional<event> last_event(const t& run) {
  if (!run.last_edge_index) return std::nullopt;
  return event_of(run, *run.last_edge_index, run.time);
}

Result::t<std::tuple<t, event, std::size_t>, error> step_with_edge_index(const t& run) {
  t next = run;
  auto taken = step_in_place(next);
  if (!taken) return Result::error(taken.error());
  event e = event_of(next, taken.value(), next.time);
  return std::tuple<t, event, std::size_t>{std::move(next), std::move(e), taken.value()};
}

Result::t<std::pair<t, event>, error> step(const t& run) {
  auto r = step_with_edge_index(run);
  if (!r) return Result::error(r.error());
  auto [next, e, index] = std::move(r).value();
  return std::pair<t, event>{std::move(next), std::move(e)};
}

Result::t<std::pair<t, std::vector<event>>, error> advance(const t& run, long long count) {
  if (count < 0) return Result::error(error{error::negative_advance_count});
  t next = run;
  std::vector<event> events;
  events.reserve(static_cast<std::size_t>(count));
  for (long long k = 0; k < count; ++k) {
    auto taken = step_in_place(next);
    if (!taken) return Result::error(taken.error());
    events.push_back(event_of(next, taken.value(), next.time));
  }
  return std::pair<t, std::vector<event>>{std::move(next), std::move(events)};
}

Result::t<t, error> advance_without_events(const t& run, long long count) {
  if (count < 0) return Result::error(error{error::negative_advance_count});
  t next = run;
  for (long long k = 0; k < count; ++k) {
    auto taken = step_in_place(next);
    if (!taken) return Result::error(taken.error());
  }
  return next;
}

Result::t<std::pair<t, std::vector<std::size_t>>, error> advance_edge_indices(const t& run, long long count) {
  if (count < 0) return Result::error(error{error::negative_advance_count});
  std::vector<std::size_t> indices(static_cast<std::size_t>(count));
  t next = run;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    auto taken = step_in_place(next);
    if (!taken) return Result::error(taken.error());
    indices[k] = taken.value();
  }
  return std::pair<t, std::vector<std::size_t>>{std::move(next), std::move(indices)};
}

snapshot_t snapshot(const t& run) {
  const auto& ids = run.configuration->state_ids;
  std::vector<std::pair<State_id::t, mpz_class>> counts;
  counts.reserve(ids.size());
  auto it = run.visits.begin();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (it != run.visits.end() && it->first == i) {
      counts.emplace_back(ids[i], it->second);
      ++it;
    } else {
      counts.emplace_back(ids[i], mpz_class(0));
    }
  }
  return snapshot_t{run.time, ids[run.initial_index], ids[run.current_index], last_event(run), std::move(counts)};
}

}  // namespace Simulator
