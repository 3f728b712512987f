/*
 * Checks Simulator by exact results: chosen edge indices, visit counts, error messages and the
 * random generator's state after a walk. Small chains go from edge_spec through Raw_graph and
 * Validated_chain, while large ones are written straight into Simulator::chain_parts, where
 * identities share one string and edges refer to weights by index. Advancing gives back a new run
 * beside its steps, so the tests step one starting value in several ways and compare the ends.
 * Equal generator states at the end show that two walks also used the same randomness, not just
 * the same edges.
 */
#include "simulation/simulator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>

namespace simulator_test {
namespace {

Exact_rational::t Q(long n, long d) { return Exact_rational::make_exn(n, d); }
State_id::t id(const std::string& s) { return State_id::of_string_exn(s); }

struct edge_spec {
  // An absent identity and an empty one are different inputs here; the creation test expects the
  // same message for both.
  std::optional<std::string> id;
  std::string from, to;
  Exact_rational::t p;
};

Validated_chain::t chain(const std::vector<std::string>& states, const std::vector<edge_spec>& edges) {
  std::vector<Raw_graph::node> nodes;
  for (const auto& s : states) nodes.push_back({id(s), std::nullopt, false});
  std::vector<Raw_graph::edge> raw;
  // The weight goes in twice, as text and as the exact value, both made from e.p so that they
  // cannot disagree.
  for (const auto& e : edges) raw.push_back({e.id, id(e.from), id(e.to), Exact_rational::to_weight_text(e.p), e.p});
  // value() throws when the graph is refused, so a chain that is faulty before it reaches the
  // simulator stops the test here.
  return Validated_chain::create(Raw_graph::create(nodes, raw, Raw_graph::mode::directed())).value();
}

Distribution::t distribution(const std::vector<std::string>& states, const std::vector<Exact_rational::t>& p) {
  std::vector<State_id::t> ids;
  for (const auto& s : states) ids.push_back(id(s));
  return Distribution::create(ids, p).value();
}

// Success becomes "ok", so a case that should fail but does not shows up as a plain string
// mismatch.
std::string error_of(const Validated_chain::t& c, const Distribution::t& d) {
  auto r = Simulator::create(c, d, mpz_class(1));
  return r ? "ok" : Simulator::error_message(r.error());
}

TEST(Simulator, CreationErrorsNameTheFirstFaultyEdgeOrState) {
  auto one = Q(1, 1), zero = Q(0, 1);
  auto start = distribution({"a", "b"}, {one, zero});
  struct error_case {
    std::vector<edge_spec> edges;
    std::string message;
  };
  // Positions in the messages count from zero: in the first case the edge without identity is the
  // fourth, named as 3. That edge has weight zero, so identities are required even of edges no
  // walk can take. The rows sum to one in each case, which leaves the identities as the fault.
  for (const auto& c : std::vector<error_case>{
           {{{"e0", "a", "b", one}, {"e1", "b", "a", one}, {"e2", "b", "b", zero}, {std::nullopt, "b", "b", zero}},
            "Simulation transition 3 requires a nonempty edge identity."},
           {{{"e0", "a", "b", one}, {"", "b", "a", one}}, "Simulation transition 1 requires a nonempty edge identity."},
           {{{"e1", "a", "b", one}, {"e1", "b", "a", one}}, "Simulation transition edge identities must be unique: e1."},
       })
    EXPECT_EQ(error_of(chain({"a", "b"}, c.edges), start), c.message);
  // The distribution itself is sound, with all its weight on a; just the order of its states
  // differs from the chain's.
  EXPECT_EQ(error_of(chain({"a", "b"}, {{"ab", "a", "b", one}, {"ba", "b", "a", one}}), distribution({"b", "a"}, {zero, one})),
            "The starting distribution must use the validated chain's state IDs in graph order.");
  auto ok = Simulator::create(chain({"a", "b"}, {{"ab", "a", "b", one}, {"ba", "b", "a", one}}), start, mpz_class(1)).value();
  EXPECT_EQ(Simulator::error_message(Simulator::advance(ok, -1).error()),
            "Simulation advance counts must be nonnegative integers.");
}

// A chain made from its parts, large enough that its identities are checked beside its rows'
// plan: a repeated identity is still the fault named first, then a state without a way out.
TEST(Simulator, LargeChainsFromPartsNameTheFirstFault) {
  const std::uint32_t n = 40000;  // two edges a state
  struct fault_case {
    bool repeated_identity, state_without_exit;
    std::string message;
  };
  for (const auto& c : std::vector<fault_case>{
           {true, true, "Simulation transition edge identities must be unique: e7."},
           {false, true, "Simulation state has no positive outgoing transition: s39999."},
           {false, false, "ok"},
       }) {
    Simulator::chain_parts parts;
    Simulator::edge_table& edges = parts.transitions;
    // Edges and start entries hold positions in this list: 0 is 1/2, 1 is zero and 2 is one.
    edges.weights = {Q(1, 2), Q(0, 1), Q(1, 1)};
    for (std::uint32_t i = 0; i < n; ++i) {
      parts.state_ids.push_back(id("s" + std::to_string(i)));
      const bool last = i + 1 == n;
      for (std::uint32_t k = 0; k < 2; ++k) {
        // State i owns edges 2i and 2i + 1, the first to the next state and the second back to
        // itself. State 39999 has edges 79998, which wraps round to state 0, and 79999.
        const std::uint32_t e = 2 * i + k;
        // The repeated name goes on the very last edge, 79999, while its first use is edge 7, the
        // loop of state 3. The two lie far apart, so a check confined to neighbouring edges or to
        // one stretch of the list would miss it.
        edges.ids += last && k == 1 && c.repeated_identity ? "e7" : "e" + std::to_string(e);
        // Identities are stored end to end, each closed by its end offset: "e0" and "e1" give
        // "e0e1" with ends 2 and 4. The offset must be taken after the append.
        edges.id_ends.push_back(static_cast<std::uint32_t>(edges.ids.size()));
        edges.from.push_back(i);
        edges.to.push_back(k == 0 ? (i + 1) % n : i);
        // Position 1 is the zero weight, so both edges of the last state become impossible and it
        // has no way out.
        edges.weight.push_back(last && c.state_without_exit ? 1 : 0);
      }
    }
    // Position 1 is zero and position 2 is one, which puts the whole start on s0.
    std::vector<std::uint32_t> start(n, 1);
    start[0] = 2;
    auto r = Simulator::create(std::move(parts), std::move(start), mpz_class(1));
    EXPECT_EQ(r ? "ok" : Simulator::error_message(r.error()), c.message);
  }
}

// Copies of a three-state chain, copy c's first row drawn below 2^(65 + c % 13) and then below
// a bound past a word too, its other rows in words or certain: one copy alone, or as many copies
// as make a chain whose rows are planned in ranges side by side; the start is the first copy's
// first state, which takes no draw.
Simulator::t copies_of_a_chain(std::uint32_t copies, std::uint32_t first_copy) {
  Simulator::chain_parts parts;
  Simulator::edge_table& edges = parts.transitions;
  // These four come first because the later rows name them by fixed positions 1, 2 and 3, and the
  // start uses 0 and 1. The first rows' weights are appended from position 4 on.
  edges.weights = {Q(0, 1), Q(1, 1), Q(1, 3), Q(2, 3)};
  // The first row's three weights of each (c % 13, c % 11), made once.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> first_rows;
  const auto first_row = [&](std::uint32_t c) {
    // The list's size is read before anything is appended, so it is the position of the first of
    // the three new weights. For a pair already present emplace changes nothing and gives back the
    // earlier position. There are at most 13 × 11 = 143 pairs, however many copies are made.
    const auto [at, added] = first_rows.emplace(std::pair(c % 13, c % 11), static_cast<std::uint32_t>(edges.weights.size()));
    if (added) {
      mpz_class two, three;
      mpz_ui_pow_ui(two.get_mpz_t(), 2, 64 + c % 13);
      mpz_ui_pow_ui(three.get_mpz_t(), 3, 41 + c % 11);
      // to_v is just under 1/2, with denominator 2^(65 + c % 13); its numerator is odd, so the
      // fraction cannot shrink. 3^41 already exceeds 2^64, so to_w needs more than a word as well.
      // The third weight is what remains, which makes the row sum to exactly one.
      const auto to_v = Exact_rational::make_exn(two - 1, 2 * two), to_w = Exact_rational::make_exn(mpz_class(1), three);
      for (const auto& q : {to_v, to_w, Exact_rational::sub(Exact_rational::sub(Exact_rational::one(), to_v), to_w)})
        edges.weights.push_back(q);
    }
    return at->second;
  };
  for (std::uint32_t k = 0; k < copies; ++k) {
    // Positions follow k but names and weights follow c. A copy built alone therefore starts at
    // state 0 and edge 0 yet has the same weights as copy c of the large chain.
    const std::uint32_t c = first_copy + k, u = 3 * k, w = first_row(c);
    for (const char* name : {"u", "v", "w"}) parts.state_ids.push_back(id(name + std::to_string(c)));
    // The first row's weights w, w + 1 and w + 2 must keep the order in which first_row appends
    // them: to v, to w, stay. Each copy takes six edges, of which 0 leaves u for v and 2 stays at
    // u.
    const std::vector<std::array<std::uint32_t, 3>> exits = {{u, u + 1, w},     {u, u + 2, w + 1}, {u, u, w + 2},
                                                            {u + 1, u, 2},     {u + 1, u + 2, 3}, {u + 2, u, 1}};
    for (const auto& [from, to, weight] : exits) {
      edges.ids += "e" + std::to_string(edges.from.size());
      edges.id_ends.push_back(static_cast<std::uint32_t>(edges.ids.size()));
      edges.from.push_back(from);
      edges.to.push_back(to);
      edges.weight.push_back(weight);
    }
  }
  std::vector<std::uint32_t> start(parts.state_ids.size(), 0);
  start[0] = 1;
  return Simulator::create(std::move(parts), std::move(start), mpz_class(20260101)).value();
}

// A large chain's rows are planned in ranges side by side, each range's unbounded draws listed
// after those before it: a walk in any copy takes the steps that copy takes alone.
TEST(Simulator, LargeChainsWalkEachPartAsItWalksAlone) {
  const std::uint32_t copies = 12000;  // 72,000 row entries
  const Simulator::t large = copies_of_a_chain(copies, 0);
  for (const std::uint32_t walked : {0u, 5000u, 7777u, copies - 1}) {
    Simulator::t whole = large;
    // The run is moved by hand to the copy's first state. Since the start took no draw and the
    // seed is the same, its generator is where the lone copy's is.
    whole.current_index = 3 * walked;
    const auto [after, steps] = Simulator::advance_edge_indices(whole, 3000).value();
    const auto [alone_after, alone] = Simulator::advance_edge_indices(copies_of_a_chain(1, walked), 3000).value();
    std::vector<std::size_t> within;
    // Six edges a copy: edge 30002 of the large chain is edge 2 of copy 5000.
    for (const std::size_t e : steps) within.push_back(e - 6 * walked);
    EXPECT_EQ(within, alone) << "copy " << walked;
    EXPECT_EQ(after.rng.state, alone_after.rng.state) << "copy " << walked;
    // The walk leaves its first state both ways, so every test of its row is drawn.
    EXPECT_GT(std::count(alone.begin(), alone.end(), 0u), 100) << "copy " << walked;
    EXPECT_GT(std::count(alone.begin(), alone.end(), 2u), 100) << "copy " << walked;
  }
}

TEST(Simulator, DeterministicRowsConsumeNoRandomnessAndZeroEdgesAreNeverTaken) {
  auto c = chain({"a", "b", "c"}, {{"ab", "a", "b", Q(1, 1)}, {"ac", "a", "c", Q(0, 1)}, {"bc", "b", "c", Q(1, 1)},
                                   {"ca", "c", "a", Q(1, 1)}});
  // All weight is on the second state, so a start that merely took the first would be noticed.
  auto start = distribution({"a", "b", "c"}, {Q(0, 1), Q(1, 1), Q(0, 1)});
  for (const char* seed : {"0", "99", "18446744073709551615"}) {
    auto run = Simulator::create(c, start, mpz_class(seed)).value();
    auto [after, indices] = Simulator::advance_edge_indices(run, 6).value();
    // From b the walk goes bc, ca, ab and round again. Edge 1, the zero edge ac, is absent from
    // the steps but still counted among the four transitions below.
    EXPECT_EQ(indices, (std::vector<std::size_t>{2, 3, 0, 2, 3, 0}));
    EXPECT_EQ(after.rng.state, run.rng.state);
    EXPECT_EQ(Simulator::configuration_of(after).transitions.size(), 4u);
  }
}

TEST(Simulator, SnapshotsCountVisitsAndSplitAdvancesMatchWholeOnes) {
  // ab and ab2 join the same two states, so the walk's edge cannot be told from its end states
  // alone.
  auto c = chain({"a", "b", "c"}, {{"ab", "a", "b", Q(1, 3)}, {"ab2", "a", "b", Q(1, 6)}, {"aa", "a", "a", Q(1, 2)},
                                   {"ba", "b", "a", Q(3, 7)}, {"bc", "b", "c", Q(4, 7)}, {"ca", "c", "a", Q(1, 1)}});
  auto start = distribution({"a", "b", "c"}, {Q(1, 5), Q(4, 5), Q(0, 1)});
  auto run = Simulator::create(c, start, mpz_class("12345")).value();
  auto first = Simulator::snapshot(run);
  EXPECT_EQ(first.time, 0);
  EXPECT_FALSE(first.last_transition);
  EXPECT_EQ(first.initial_state_id, first.current_state_id);
  auto whole = Simulator::advance(run, 10).value();
  auto split = run;
  // 3 + 3 + 4 makes the same ten steps, and through the variant without events, so this compares
  // both the splitting and the two ways of advancing.
  for (long long count : {3, 3, 4}) split = Simulator::advance_without_events(split, count).value();
  auto a = Simulator::snapshot(whole.first), b = Simulator::snapshot(split);
  EXPECT_EQ(a.time, 10);
  EXPECT_EQ(a.current_state_id, b.current_state_id);
  EXPECT_EQ(a.visit_counts, b.visit_counts);
  EXPECT_EQ(whole.first.rng.state, split.rng.state);
  mpz_class total = 0;
  for (const auto& [state, count] : a.visit_counts) total += count;
  // The starting state counts as a visit: ten steps give eleven.
  EXPECT_EQ(total, 11);
  EXPECT_EQ(a.last_transition->step, 10);
  EXPECT_EQ(whole.second.back().edge_id, a.last_transition->edge_id);
  // The value stepped from is untouched: it replays the same future.
  EXPECT_EQ(Simulator::snapshot(Simulator::advance(run, 10).value().first).visit_counts, a.visit_counts);
}

// The planned rows must choose exactly what the general weighted choice chooses.
TEST(Simulator, PlannedRowsAgreeWithTheGeneralWeightedChoice) {
  // A fixed seed gives the same 200 rows on each run, so a failure can be repeated.
  std::mt19937_64 random(2024);
  for (int trial = 0; trial < 200; ++trial) {
    int k = 1 + static_cast<int>(random() % 5);
    std::vector<long> parts;
    long total = 0;
    for (int i = 0; i < k; ++i) {
      long w = static_cast<long>(random() % 4 == 0 ? 0 : 1 + random() % 1000);
      parts.push_back(w);
      total += w;
    }
    // A row of zeros has no sum to divide by; its last weight becomes 1, making that edge certain.
    if (total == 0) parts.back() = total = 1;
    std::vector<edge_spec> edges;
    std::vector<std::pair<std::size_t, Exact_rational::t>> entries;
    for (int i = 0; i < k; ++i) {
      // The edges all lead from a back to a, so one list of entries describes the choice at each
      // of the 20 steps.
      edges.push_back({"e" + std::to_string(i), "a", "a", Q(parts[i], total)});
      entries.emplace_back(static_cast<std::size_t>(i), Q(parts[i], total));
    }
    auto run = Simulator::create(chain({"a"}, edges), distribution({"a"}, {Q(1, 1)}), mpz_class(trial)).value();
    // Taken after creation and before the advance, so both choosers begin from the same state.
    Simulation_rng::t g = run.rng;
    auto [after, indices] = Simulator::advance_edge_indices(run, 20).value();
    for (std::size_t index : indices) {
      auto [item, next] = Simulator::sample_weighted(g, entries).value();
      EXPECT_EQ(item, index);
      // The next choice must go on from the returned generator; starting again from g would repeat
      // the same draw.
      g = next;
    }
    EXPECT_EQ(g.state, after.rng.state);
  }
}

// A run keeps each weight of its chain and of its start once: the starting distribution's
// weights join the edges' in one list, which the configuration's values are read from.
TEST(Simulator, ConfigurationKeepsEachWeightOnce) {
  const auto c = chain({"a", "b", "c"}, {{"ab", "a", "b", Q(1, 3)}, {"aa", "a", "a", Q(2, 3)}, {"bc", "b", "c", Q(1, 2)},
                                         {"ba", "b", "a", Q(1, 2)}, {"ca", "c", "a", Q(1, 1)}});
  const auto run = Simulator::create(c, distribution({"a", "b", "c"}, {Q(1, 2), Q(0, 1), Q(1, 2)}), mpz_class(3)).value();
  const Simulator::configuration& config = Simulator::configuration_of(run);
  std::vector<std::string> weights;
  for (const auto& w : config.transitions.weights) weights.push_back(w.gmp().get_str());
  // Sorting as text leaves the order inside the list free. The 1/2 occurs twice among the edges
  // and twice in the start but is expected once, and 0 comes from the start alone.
  std::sort(weights.begin(), weights.end());
  EXPECT_EQ(weights, (std::vector<std::string>{"0", "1", "1/2", "1/3", "2/3"}));
  std::vector<std::string> start;
  for (const auto& [id, p] : Simulator::initial_distribution(config)) start.push_back(id.text() + "=" + p.gmp().get_str());
  EXPECT_EQ(start, (std::vector<std::string>{"a=1/2", "b=0", "c=1/2"}));
}

}  // namespace
}  // namespace simulator_test
