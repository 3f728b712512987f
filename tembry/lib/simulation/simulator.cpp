#include "simulation/simulator.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <future>
#include <limits>
#include <stdexcept>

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

error generator_failure(Simulation_rng::error e) {
  error out{error::generator_error};
  out.generator = e;
  return out;
}

using u128 = unsigned __int128;

u128 gcd(u128 a, u128 b) {
  if (a == 0) return b;
  if (b == 0) return a;
  const auto zeros = [](u128 x) {
    const auto low = static_cast<std::uint64_t>(x);
    return low ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(x >> 64));
  };
  const int shift = std::min(zeros(a), zeros(b));
  a >>= zeros(a);
  do {
    b >>= zeros(b);
    if (a > b) std::swap(a, b);
    b -= a;
  } while (b != 0);
  return a << shift;
}

bool fits_word(u128 x) { return x <= std::numeric_limits<std::uint64_t>::max(); }

mpz_class z_of(u128 x) {
  mpz_class z(static_cast<unsigned long>(x >> 64));
  z <<= 64;
  z += mpz_class(static_cast<unsigned long>(static_cast<std::uint64_t>(x) >> 32)) << 32;
  z += static_cast<unsigned long>(static_cast<std::uint32_t>(x));
  return z;
}

bool word_of(const mpz_class& z, std::uint64_t& out) {
  static_assert(sizeof(unsigned long) == sizeof(std::uint64_t), "a GMP limb is a machine word here");
  if (sgn(z) < 0 || !mpz_fits_ulong_p(z.get_mpz_t())) return false;
  out = mpz_get_ui(z.get_mpz_t());
  return true;
}

// The exact tests of one choice among weights taken in order (a row, or the starting
// distribution): each weight is the whole remaining mass, or is chosen when a draw below the
// reduced denominator of weight / remaining falls under its numerator. Fractions of machine
// words are worked in double words; anything larger in GMP rationals, with the same answers.
class choice_plan {
 public:
  struct test {
    bool certain = false;
    bool word = false;
    std::uint64_t accept = 0, bound = 0;  // when `word`
    mpz_class big_accept, big_bound;      // otherwise
  };

  // The test of the next weight, which must be positive and at most the remaining mass.
  test next(const Exact_rational::t& weight) {
    test out;
    std::uint64_t a = 0, b = 0;
    if (machine_ && word_of(weight.num(), a) && word_of(weight.den(), b)) {
      if (a == rn_ && b == rd_) {
        out.certain = true;
        return out;
      }
      const u128 num = u128(a) * rd_, den = u128(b) * rn_;
      if (num > den) throw std::logic_error("weights of a choice exceed one");
      const u128 g = gcd(num, den);
      set_ratio(out, num / g, den / g);
      // remaining - weight = (rn b - a rd) / (rd b)
      const u128 left = u128(rn_) * b - u128(a) * rd_, under = u128(rd_) * b;
      const u128 h = gcd(left, under);
      if (fits_word(left / h) && fits_word(under / h)) {
        rn_ = static_cast<std::uint64_t>(left / h);
        rd_ = static_cast<std::uint64_t>(under / h);
      } else {
        machine_ = false;
        remaining_ = Exact_rational::make_exn(z_of(left / h), z_of(under / h));
      }
      return out;
    }
    if (machine_) {
      machine_ = false;
      remaining_ = Exact_rational::make_exn(mpz_class(static_cast<unsigned long>(rn_)), mpz_class(static_cast<unsigned long>(rd_)));
    }
    if (weight == remaining_) {
      out.certain = true;
      return out;
    }
    const auto ratio = Exact_rational::div(weight, remaining_);
    if (!ratio || *ratio > Exact_rational::one()) throw std::logic_error("weights of a choice exceed one");
    std::uint64_t accept = 0, bound = 0;
    if (word_of(ratio->num(), accept) && word_of(ratio->den(), bound)) {
      out.word = true;
      out.accept = accept;
      out.bound = bound;
    } else {
      out.big_accept = ratio->num();
      out.big_bound = ratio->den();
    }
    remaining_ -= weight;
    return out;
  }

 private:
  static void set_ratio(test& out, u128 accept, u128 bound) {
    if (fits_word(bound)) {
      out.word = true;
      out.accept = static_cast<std::uint64_t>(accept);
      out.bound = static_cast<std::uint64_t>(bound);
    } else {
      out.big_accept = z_of(accept);
      out.big_bound = z_of(bound);
    }
  }

  bool machine_ = true;
  std::uint64_t rn_ = 1, rd_ = 1;  // the remaining mass while it is a fraction of words
  Exact_rational::t remaining_;
};

// Open addressing over indexes into a list that holds the keys themselves: `find_or_add(i)`
// answers the index of the first key equal to key i, adding i when there is none. Each slot
// holds its key's index beside the high half of the key's hash, so that a probe compares keys
// (reading them from the list, a memory wait in a large one) only where the halves agree.
template <class Hash, class Equal>
class index_set {
 public:
  index_set(std::size_t expected, Hash hash, Equal equal) : hash_(std::move(hash)), equal_(std::move(equal)) {
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    slots_.assign(size, 0);
  }

  std::uint32_t find_or_add(std::uint32_t index) { return find_or_add(index, hash_(index)); }

  // The same with the key's hash given, as `prefetch` was given it a little before.
  std::uint32_t find_or_add(std::uint32_t index, std::size_t hash) {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = static_cast<std::uint64_t>(hash) >> 32 << 32;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0) {
        slots_[at] = tag | (std::uint64_t{index} + 1);
        if (2 * ++used_ > slots_.size()) grow();
        return index;
      }
      const auto known = static_cast<std::uint32_t>(slot - 1);
      if ((slot >> 32 << 32) == tag && equal_(known, index)) return known;
    }
  }

  // Asks for the slot of a key with this hash to be brought into the cache: a large set's
  // look-ups are otherwise one memory wait each.
  void prefetch(std::size_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }

 private:
  void grow() {
    std::vector<std::uint64_t> old(2 * slots_.size(), 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
      if (slot == 0) continue;
      std::size_t at = hash_(static_cast<std::uint32_t>(slot - 1)) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  Hash hash_;
  Equal equal_;
  std::vector<std::uint64_t> slots_;  // the hash's high half and index + 1, or 0 for a free slot
  std::size_t used_ = 0;
};

std::size_t hash_of(const mpz_class& z) {
  const std::size_t low = mpz_size(z.get_mpz_t()) ? mpz_getlimbn(z.get_mpz_t(), 0) : 0;
  return low * 0x9e3779b97f4a7c15ULL ^ mpz_size(z.get_mpz_t());
}

// The chain's distinct weights, each kept once.
class weight_pool {
 public:
  weight_pool(std::vector<Exact_rational::t>& weights, std::size_t expected)
      : weights_(weights),
        set_(expected, [this](std::uint32_t i) { return hash_of(weights_[i].num()) * 31 + hash_of(weights_[i].den()); },
             [this](std::uint32_t a, std::uint32_t b) { return weights_[a] == weights_[b]; }) {}

  // Enters the weight already at `index` of the list, which is distinct from those entered.
  void enter(std::uint32_t index) { set_.find_or_add(index); }

  std::uint32_t index_of(const Exact_rational::t& q) {
    weights_.push_back(q);
    const auto index = static_cast<std::uint32_t>(weights_.size() - 1);
    const std::uint32_t found = set_.find_or_add(index);
    if (found != index) weights_.pop_back();
    return found;
  }

 private:
  std::vector<Exact_rational::t>& weights_;
  index_set<std::function<std::size_t(std::uint32_t)>, std::function<bool(std::uint32_t, std::uint32_t)>> set_;
};

std::uint32_t index32(std::size_t i) {
  if (i > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("chain too large for the simulator");
  return static_cast<std::uint32_t>(i);
}

}  // namespace

namespace {

// The first fault of the edges' identities among the first `named` edges, which all have one:
// an identity that an edge before it already has.
std::optional<error> duplicate_identity(const edge_table& table, std::size_t named) {
  // Identities are seen by edge index: equal when their slices of `ids` are.
  index_set seen(
      named, [&](std::uint32_t e) { return std::hash<std::string_view>{}(table.id(e)); },
      [&](std::uint32_t a, std::uint32_t b) { return table.id(a) == table.id(b); });
  // The identities' hashes are made a few edges ahead, and their slots fetched meanwhile.
  constexpr std::size_t ahead = 16;
  std::size_t hashes[ahead] = {};
  const auto hash_of_edge = [&](std::size_t e) { return std::hash<std::string_view>{}(table.id(e)); };
  for (std::size_t e = 0; e < std::min(ahead, named); ++e) seen.prefetch(hashes[e] = hash_of_edge(e));
  for (std::size_t i = 0; i < named; ++i) {
    const std::size_t hash = hashes[i % ahead];
    if (i + ahead < named) seen.prefetch(hashes[i % ahead] = hash_of_edge(i + ahead));
    if (seen.find_or_add(index32(i), hash) != i) {
      error out{error::duplicate_edge_identity};
      out.text = std::string(table.id(i));
      return out;
    }
  }
  return std::nullopt;
}

// The tests of the rows of states [first, last), their unbounded ones appended to `unbounded`.
void plan_row_tests(const edge_table& table, rows_t& rows, std::size_t first, std::size_t last,
                    std::vector<std::pair<mpz_class, mpz_class>>& unbounded) {
  for (std::size_t s = first; s < last; ++s) {
    choice_plan plan;
    for (std::size_t at = rows.starts[s]; at < rows.starts[s + 1]; ++at) {
      row_entry& entry = rows.entries[at];
      choice_plan::test test = plan.next(table.probability(entry.edge_index));
      if (test.certain) {
        entry.test = row_test::certain;
      } else if (test.word) {
        entry.test = row_test::word;
        entry.accept = test.accept;
        entry.bound = test.bound;
        entry.mask_shift = static_cast<std::uint8_t>(64 - std::bit_width(test.bound - 1));
      } else {
        entry.test = row_test::unbounded;
        entry.accept = unbounded.size();
        unbounded.emplace_back(std::move(test.big_accept), std::move(test.big_bound));
      }
    }
  }
}

// Rows: the positive edges of each state in edge order, then each row's tests.
std::optional<error> plan_rows(kernel& k) {
  const edge_table& table = k.transitions;
  const std::size_t n = k.state_ids.size();
  rows_t& rows = k.rows;
  rows.starts.assign(n + 1, 0);
  for (std::size_t i = 0; i < table.size(); ++i)
    if (!Exact_rational::is_zero(table.probability(i))) ++rows.starts[table.from[i] + 1];
  for (std::size_t s = 0; s < n; ++s) {
    if (rows.starts[s + 1] == 0) {
      error out{error::state_without_positive_transition};
      out.text = k.state_ids[s].text();
      return out;
    }
    rows.starts[s + 1] += rows.starts[s];
  }
  rows.entries.resize(rows.starts[n]);
  {
    std::vector<std::uint32_t> fill(rows.starts.begin(), rows.starts.end() - 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (Exact_rational::is_zero(table.probability(i))) continue;
      row_entry& entry = rows.entries[fill[table.from[i]]++];
      entry.edge_index = index32(i);
      entry.target_index = table.to[i];
      entry.target_start = index32(rows.starts[table.to[i]]);
    }
  }
  // A large chain's rows are planned a few ranges of states side by side, ranges of about as
  // many entries each: each row's tests are its own, and a range's unbounded tests, numbered
  // from zero, follow those of the ranges before it.
  const std::size_t ranges = rows.entries.size() >= (std::size_t{1} << 16) ? 4 : 1;
  std::vector<std::size_t> bounds{0};
  for (std::size_t r = 1; r < ranges; ++r) {
    const auto entries_before = static_cast<std::uint32_t>(rows.entries.size() * r / ranges);
    const auto at = std::lower_bound(rows.starts.begin(), rows.starts.end() - 1, entries_before);
    bounds.push_back(std::max(bounds.back(), static_cast<std::size_t>(at - rows.starts.begin())));
  }
  bounds.push_back(n);
  std::vector<std::vector<std::pair<mpz_class, mpz_class>>> unbounded(ranges);
  std::vector<std::future<void>> beside;
  for (std::size_t r = 1; r < ranges; ++r)
    beside.push_back(std::async(std::launch::async, [&, r] { plan_row_tests(table, rows, bounds[r], bounds[r + 1], unbounded[r]); }));
  plan_row_tests(table, rows, bounds[0], bounds[1], rows.unbounded);
  for (std::size_t r = 1; r < ranges; ++r) {
    beside[r - 1].get();
    if (unbounded[r].empty()) continue;
    const std::size_t offset = rows.unbounded.size();
    for (std::size_t at = rows.starts[bounds[r]]; at < rows.starts[bounds[r + 1]]; ++at)
      if (rows.entries[at].test == row_test::unbounded) rows.entries[at].accept += offset;
    for (auto& test : unbounded[r]) rows.unbounded.push_back(std::move(test));
  }
  return std::nullopt;
}

}  // namespace

Result::t<kernel, error> compile_kernel(const Validated_chain::t& chain) {
  kernel k;
  k.state_ids = Validated_chain::state_ids(chain);
  // The graph's parts are read as it holds them: a validated chain's ends are its nodes, in the
  // chain's order, and its distinct probabilities are already listed once each.
  const Raw_graph::t& graph = Validated_chain::raw_graph(chain);
  const std::size_t edge_count = graph.edge_count();
  const auto state_of = [&](std::uint32_t position) {
    if (position >= k.state_ids.size()) throw std::logic_error("edge endpoint outside the validated chain");
    return position;
  };
  edge_table& table = k.transitions;
  table.weights = graph.distinct_probabilities();
  std::size_t id_bytes = 0;
  for (std::size_t i = 0; i < edge_count; ++i)
    if (const std::optional<std::string_view> id = graph.id_of(i)) id_bytes += id->size();
  table.ids.reserve(id_bytes);
  table.id_ends.reserve(edge_count);
  table.from.reserve(edge_count);
  table.to.reserve(edge_count);
  table.weight.reserve(edge_count);
  std::optional<std::size_t> unnamed;  // the first edge without an identity
  for (std::size_t i = 0; i < edge_count && !unnamed; ++i) {
    const std::optional<std::string_view> id = graph.id_of(i);
    if (!id || id->empty()) {
      unnamed = i;
      break;
    }
    table.ids += *id;
    table.id_ends.push_back(index32(table.ids.size()));
    table.from.push_back(state_of(graph.from_position(i)));
    table.to.push_back(state_of(graph.to_position(i)));
    table.weight.push_back(graph.probability_position(i));
  }
  // The first fault in edge order: a duplicate before the first edge without an identity, or that edge.
  if (auto duplicate = duplicate_identity(table, table.size())) return Result::error(*duplicate);
  if (unnamed) {
    error out{error::missing_edge_identity};
    out.edge_index = *unnamed;
    return Result::error(out);
  }
  if (auto failure = plan_rows(k)) return Result::error(*failure);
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

namespace detail {

Result::t<bool, error> unbounded_test(Simulation_rng::t& g, const rows_t& rows, const row_entry& entry) {
  const auto& [accept, bound] = rows.unbounded[entry.accept];
  auto drawn = Simulation_rng::draw_below(g, bound);
  if (!drawn) return Result::error(generator_failure(drawn.error()));
  g.state = drawn.value().second.state;
  return drawn.value().first < accept;
}

}  // namespace detail

namespace {

// The run of a compiled kernel from a starting distribution, given as the weight of each state
// (`start_weight(i)`, which may read the kernel and `start_indexes`: both are taken only once the
// start is drawn) and, for the configuration, as indexes into the kernel's weights
// (`start_indexes`, made by `index_starts` when empty).
template <class Start_weight, class Index_starts>
Result::t<t, error> start_run(kernel&& k, Simulation_rng::t rng, const mpz_class& seed, std::size_t states,
                              const Start_weight& start_weight, std::vector<std::uint32_t>&& start_indexes,
                              const Index_starts& index_starts) {
  // The starting state: the same choice as the rows make, over (state index, probability).
  std::optional<std::size_t> drawn;
  choice_plan plan;
  for (std::size_t i = 0; i < states && !drawn; ++i) {
    const Exact_rational::t& value = start_weight(i);
    if (Exact_rational::is_zero(value)) continue;
    const choice_plan::test test = plan.next(value);
    if (test.certain) {
      drawn = i;
    } else if (test.word) {
      if (Simulation_rng::draw_below_word(rng, test.bound) < test.accept) drawn = i;
    } else {
      auto u = Simulation_rng::draw_below(rng, test.big_bound);
      if (!u) return Result::error(generator_failure(u.error()));
      rng.state = u.value().second.state;
      if (u.value().first < test.big_accept) drawn = i;
    }
  }
  if (!drawn) throw std::logic_error("weights of a choice sum to less than one");
  auto config = std::make_shared<configuration>();
  config->seed = seed;
  config->rng_algorithm = std::string(Simulation_rng::algorithm_id);
  if (start_indexes.empty()) start_indexes = index_starts(k.transitions.weights);
  config->initial_weights = std::move(start_indexes);
  config->state_ids = std::move(k.state_ids);
  config->transitions = std::move(k.transitions);
  t run;
  run.configuration = std::move(config);
  run.rows = std::make_shared<const rows_t>(std::move(k.rows));
  run.rng = std::move(rng);
  run.time = 0;
  run.initial_index = run.current_index = *drawn;
  run.visits = Visit_counts::t(states);
  run.visits.add(*drawn);
  return run;
}

}  // namespace

Result::t<t, error> create(const Validated_chain::t& chain, const Distribution::t& start, const mpz_class& seed) {
  auto generator = Simulation_rng::create(seed);
  if (!generator) return Result::error(generator_failure(generator.error()));
  auto compiled = compile_kernel(chain);
  if (!compiled) return Result::error(compiled.error());
  kernel k = std::move(compiled).value();
  if (!same_state_ids(start.ids(), k.state_ids)) return Result::error(error{error::starting_distribution_mismatch});
  const auto& values = start.values();
  const auto index_starts = [&](std::vector<Exact_rational::t>& weights) {
    std::vector<std::uint32_t> indexes;
    indexes.reserve(values.size());
    weight_pool pool(weights, weights.size() + 16);
    // Entered by position: adding a weight appends to the list, which moves its values.
    for (std::size_t w = 0; w < weights.size(); ++w) pool.enter(index32(w));
    for (const auto& v : values) indexes.push_back(pool.index_of(v));
    return indexes;
  };
  return start_run(std::move(k), std::move(generator).value(), seed, values.size(),
                   [&](std::size_t i) -> const Exact_rational::t& { return values[i]; }, std::vector<std::uint32_t>(),
                   index_starts);
}

Result::t<t, error> create(chain_parts parts, std::vector<std::uint32_t> start, const mpz_class& seed) {
  auto generator = Simulation_rng::create(seed);
  if (!generator) return Result::error(generator_failure(generator.error()));
  kernel k;
  k.state_ids = std::move(parts.state_ids);
  k.transitions = std::move(parts.transitions);
  // The identities' check reads the edges and the rows' plan writes only the rows: a large
  // chain's two go side by side, each a few hundred milliseconds at a million states. A fault
  // of the identities still comes first.
  const auto check_identities = [&k] { return duplicate_identity(k.transitions, k.transitions.size()); };
  const bool beside = k.transitions.size() >= (std::size_t{1} << 16);
  std::future<std::optional<error>> duplicate =
      std::async(beside ? std::launch::async : std::launch::deferred, check_identities);
  const std::optional<error> failure = plan_rows(k);
  if (auto found = duplicate.get()) return Result::error(*found);
  if (failure) return Result::error(*failure);
  if (start.size() != k.state_ids.size()) return Result::error(error{error::starting_distribution_mismatch});
  const std::size_t states = start.size();
  const auto start_weight = [&](std::size_t i) -> const Exact_rational::t& { return k.transitions.weights[start[i]]; };
  return start_run(std::move(k), std::move(generator).value(), seed, states, start_weight, std::move(start),
                   [](std::vector<Exact_rational::t>&) { return std::vector<std::uint32_t>(); });
}

Result::t<std::size_t, error> step_in_place(t& run) {
  std::size_t taken = 0;
  auto [steps, failure] = advance_in_place(run, 1, [&](std::size_t edge) { taken = edge; });
  if (failure) return Result::error(*failure);
  return taken;
}

transition transition_at(const configuration& c, std::size_t edge_index) {
  const edge_table& e = c.transitions;
  return transition{std::string(e.id(edge_index)), c.state_ids[e.from[edge_index]], c.state_ids[e.to[edge_index]],
                    e.probability(edge_index)};
}

std::vector<std::pair<State_id::t, Exact_rational::t>> initial_distribution(const configuration& c) {
  std::vector<std::pair<State_id::t, Exact_rational::t>> out;
  out.reserve(c.state_ids.size());
  for (std::size_t i = 0; i < c.state_ids.size(); ++i)
    out.emplace_back(c.state_ids[i], c.transitions.weights[c.initial_weights[i]]);
  return out;
}

event event_of(const t& run, std::size_t edge_index, const mpz_class& step) {
  transition tr = transition_at(*run.configuration, edge_index);
  return event{step, std::move(tr.edge_id), std::move(tr.from_state_id), std::move(tr.to_state_id),
               std::move(tr.probability)};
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
  mpz_class step = next.time;
  auto [taken, failure] = advance_in_place(next, static_cast<std::uint64_t>(count), [&](std::size_t edge) {
    ++step;
    events.push_back(event_of(next, edge, step));
  });
  if (failure) return Result::error(*failure);
  return std::pair<t, std::vector<event>>{std::move(next), std::move(events)};
}

Result::t<t, error> advance_without_events(const t& run, long long count) {
  if (count < 0) return Result::error(error{error::negative_advance_count});
  t next = run;
  auto [taken, failure] = advance_in_place(next, static_cast<std::uint64_t>(count), [](std::size_t) {});
  if (failure) return Result::error(*failure);
  return next;
}

Result::t<std::pair<t, std::vector<std::size_t>>, error> advance_edge_indices(const t& run, long long count) {
  if (count < 0) return Result::error(error{error::negative_advance_count});
  std::vector<std::size_t> indices(static_cast<std::size_t>(count));
  t next = run;
  std::size_t k = 0;
  auto [taken, failure] =
      advance_in_place(next, static_cast<std::uint64_t>(count), [&](std::size_t edge) { indices[k++] = edge; });
  if (failure) return Result::error(*failure);
  return std::pair<t, std::vector<std::size_t>>{std::move(next), std::move(indices)};
}

snapshot_t snapshot(const t& run) {
  const auto& ids = run.configuration->state_ids;
  std::vector<std::pair<State_id::t, mpz_class>> counts;
  counts.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) counts.emplace_back(ids[i], run.visits.count(i));
  return snapshot_t{run.time, ids[run.initial_index], ids[run.current_index], last_event(run), std::move(counts)};
}

}  // namespace Simulator
