/*
 * Checks the conductance analysis against a table of exact results, and each family formula
 * against a plain enumeration of cuts. A formula and the enumeration may describe the same
 * minimising cuts in different catalogue forms, so expand turns either form into a set of state
 * masks before they are compared. Other tests cover the progress reports of the enumeration and
 * the errors for chains that cannot be analysed. State i is bit i of a 32-bit mask throughout,
 * which keeps these helpers to chains of fewer than 32 states.
 */
#include "analysis/conductance.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "analysis/hypercube_quotient.hpp"
#include "example_chains.hpp"
#include "fixtures.hpp"

namespace conductance_test {
namespace {

using fixtures::q;
using Query_planner::mode;
using Query_planner::solver;
using cuts = std::set<std::uint32_t>;

// Bit s stands for state s, so {0, 3} becomes 1 + 8 = 9. The order of the states does not matter,
// which lets differently written cuts compare equal.
std::uint32_t mask_of(const std::vector<int>& states) {
  std::uint32_t m = 0;
  for (int s : states) m |= std::uint32_t{1} << s;
  return m;
}

// Every cut a catalogue stands for, as state masks.
cuts expand(const Conductance::catalogue& catalogue, int n) {
  // Collecting into a set removes cuts that a catalogue yields twice, so its size can be checked
  // against the reported count.
  cuts out;
  const std::uint32_t full = (std::uint32_t{1} << n) - 1;
  // Takes length states from the order and wraps past its end: with order {0, 1, 2}, from 2 and
  // length 2 it gives states 2 and 0. Intervals on a cycle need the wrap, while prefixes and
  // suffixes never reach it.
  auto run = [](const std::vector<int>& order, int from, int length) {
    std::vector<int> states;
    for (int k = 0; k < length; ++k) states.push_back(order[static_cast<std::size_t>((from + k) % static_cast<int>(order.size()))]);
    return states;
  };
  if (const auto* s = std::get_if<Conductance::subsets>(&catalogue)) {
    for (const auto& set : s->sets) out.insert(mask_of(set));
  } else if (const auto* m = std::get_if<Conductance::masks>(&catalogue)) {
    out.insert(m->values.begin(), m->values.end());
  } else if (const auto* f = std::get_if<Conductance::fixed_size>(&catalogue)) {
    // Starting at 1 and stopping before full leaves out the empty set and the whole state space,
    // neither of which is a cut.
    for (std::uint32_t set = 1; set < full; ++set)
      if (std::popcount(set) == f->size) out.insert(set);
  } else if (const auto* st = std::get_if<Conductance::star>(&catalogue)) {
    out.insert(mask_of({st->center}));
    const std::uint32_t leaves = mask_of(st->leaves);
    // Steps through every nonempty subset of the leaves: subtracting 1 and masking gives the next
    // smaller one. Leaves {0, 2} have mask 5, so the loop visits 5, 4 and 1; with the centre alone
    // that makes four cuts.
    for (std::uint32_t set = leaves; set != 0; set = (set - 1) & leaves) out.insert(set);
  } else if (const auto* iv = std::get_if<Conductance::intervals>(&catalogue)) {
    for (int from = 0; from < n; ++from) out.insert(mask_of(run(iv->order, from, iv->length)));
  } else {
    // Whatever is left must be the ends form; std::get throws if the catalogue holds any other
    // alternative.
    const auto& e = std::get<Conductance::ends>(catalogue);
    auto prefix = [&](int length) { return mask_of(run(e.order, 0, length)); };
    auto suffix = [&](int length) { return mask_of(run(e.order, n - length, length)); };
    for (int length : e.suffix_lengths) out.insert(suffix(length));
    for (std::size_t i = 0; i < e.prefix_lengths.size(); ++i) {
      out.insert(prefix(e.prefix_lengths[i]));
      // Prefix i is joined with the first union_counts[i] suffixes, so the order of suffix_lengths
      // matters.
      for (int u = 0; u < e.union_counts[i]; ++u) {
        const std::uint32_t joined = prefix(e.prefix_lengths[i]) | suffix(e.suffix_lengths[static_cast<std::size_t>(u)]);
        out.insert(joined);
        // Only the last union of a prefix can add its complement. For E4, prefix {0} and suffix
        // {3} give masks 1 and 8, their union 9 and its complement 6, the four cuts counted.
        // Masking with full keeps bits above the last state clear.
        if (u + 1 == e.union_counts[i] && e.complement_counts[i] == 1) out.insert(full & ~joined);
      }
    }
  }
  return out;
}

struct family_case {
  const char* name;
  Validated_chain::t chain;
  const char* phi;
  std::size_t count;
  Conductance::catalogue catalogue;
  std::optional<Conductance::family_descriptor> family;
  solver executed;
};

// Each row fixes the catalogue in its exact form, and the solver that produced it. A cut and its
// complement both count when both attain the minimum, as {0} and {1} do for FL, where each holds
// half the mass. In K3 a pair holds 2/3, so only the three single states appear. The mask 480 for
// CD has bits 5 to 8 set.
std::vector<family_case> examples_table() {
  using D = Conductance::family_descriptor;
  return {
      {"C2", examples::c2(), "1/2", 1, Conductance::ends{{0, 1}, {1}, {}, {0}, {0}}, D{"birth_death", 2, {}, {}, {}},
       solver::Birth_death_conductance},
      {"FL", examples::fl(), "1", 2, Conductance::subsets{{{0}, {1}}}, D{"hypercube", 2, 1, {}, q("0")},
       solver::Hypercube_conductance},
      {"BD3", examples::bd3(), "1/2", 4, Conductance::star{1, {0, 2}}, D{"star", 3, {}, 2, q("1/2")},
       solver::Star_conductance},
      {"K3", examples::k3(), "1", 3, Conductance::fixed_size{1}, D{"complete_graph", 3, {}, {}, q("0")},
       solver::Complete_graph_conductance},
      {"Q2", examples::q2(), "1/4", 4, Conductance::subsets{{{0, 3}, {1, 2}, {0, 1}, {2, 3}}},
       D{"hypercube", 4, 2, {}, q("1/2")}, solver::Hypercube_conductance},
      {"DC3", examples::deterministic_cycle(3), "1", 3, Conductance::intervals{{0, 1, 2}, 1},
       D{"deterministic_cycle", 3, {}, {}, {}}, solver::Deterministic_cycle_conductance},
      {"E4", examples::e4(), "1/8", 4, Conductance::ends{{0, 1, 2, 3}, {1}, {1}, {1}, {1}},
       D{"birth_death", 4, {}, {}, {}}, solver::Birth_death_conductance},
      {"CD", examples::cd(), "1/13", 1, Conductance::masks{{480}}, std::nullopt, solver::Generic},
  };
}

TEST(Conductance, Examples) {
  for (const auto& c : examples_table()) {
    auto out = Conductance::analyze_with_context(Structural_context::create(c.chain));
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_EQ(out->conductance, q(c.phi)) << c.name;
    EXPECT_EQ(out->count, c.count) << c.name;
    EXPECT_EQ(out->minimizers, c.catalogue) << c.name;
    EXPECT_EQ(out->family, c.family) << c.name;
    EXPECT_EQ(out->diagnostics.executed_solver, c.executed) << c.name;
    EXPECT_FALSE(out->diagnostics.compared_with_generic) << c.name;
    // Expanding the catalogue must give as many distinct cuts as the count claims, so neither a
    // repeated cut nor a wrong count goes unnoticed.
    EXPECT_EQ(expand(out->minimizers, static_cast<int>(Validated_chain::state_count(c.chain))).size(), c.count)
        << c.name;
  }
}

// Reports carry the cuts done and the total, 2^n - 2 for n states. With fewer than a hundred cuts
// each one brings a report, so two states give three reports including the one at the start.
TEST(Conductance, EnumerationReportsWholePercents) {
  using report = std::pair<std::uint64_t, std::uint64_t>;
  std::vector<report> seen;
  auto record = [&](std::uint64_t done, std::uint64_t total) { seen.emplace_back(done, total); };
  auto c2 = Conductance::analyze_with_context(Structural_context::create(examples::c2()), record, mode::Forced_generic);
  // Forced enumeration returns the cut {0} as mask 1, where the birth-death formula describes it
  // as a prefix of length 1.
  EXPECT_EQ(c2->minimizers, (Conductance::catalogue{Conductance::masks{{1}}}));
  EXPECT_EQ(c2->diagnostics.fallback_reason, Query_planner::reason::Forced_generic_mode);
  EXPECT_EQ(seen, (std::vector<report>{{0, 2}, {1, 2}, {2, 2}}));
  seen.clear();
  auto cd = Conductance::analyze_with_context(Structural_context::create(examples::cd()), record);
  EXPECT_EQ(cd->diagnostics.fallback_reason, Query_planner::reason::No_applicable_certificate);
  // One report at the start and one for each percent make 101. One percent of 510 is 5.1, so the
  // first report after the start comes at cut 6.
  ASSERT_EQ(seen.size(), 101u);
  EXPECT_EQ(seen.front(), report(0, 510));
  EXPECT_EQ(seen[1], report(6, 510));  // the first cut count reaching 1 %
  EXPECT_EQ(seen.back(), report(510, 510));
}

TEST(Conductance, Failures) {
  // 19 states, each moving up or back to the start: no family, too many cuts.
  fixtures::Rows restart(19, std::vector<Exact_rational::t>(19));
  for (int i = 0; i < 19; ++i) {
    restart[i][0] = q("1/2");
    // Adding instead of assigning matters for state 18, whose next state wraps to 0: its two
    // halves land in the same cell and make 1.
    restart[i][(i + 1) % 19] = restart[i][(i + 1) % 19] + q("1/2");
  }
  struct Case { const char* name; Validated_chain::t chain; Conductance::failure failure; };
  const std::vector<Case> cases = {
      {"GR", examples::gr(), Conductance::failure::Reducible_chain},
      {"one state", examples::one_state(), Conductance::failure::Trivial_chain},
      {"19 states", fixtures::chain(restart), Conductance::failure::State_space_limit},
  };
  for (const auto& c : cases) {
    auto out = Conductance::analyze_with_context(Structural_context::create(c.chain));
    ASSERT_FALSE(out.ok()) << c.name;
    EXPECT_EQ(out.error(), c.failure) << c.name;
  }
  // A family chain of 19 states needs no enumeration.
  auto cycle = Conductance::analyze_with_context(Structural_context::create(examples::deterministic_cycle(19)));
  ASSERT_TRUE(cycle.ok());
  // The best cut is a run of 9 consecutive states, the largest within half of 19. One state's flow
  // leaves it, so the ratio is (1/19) / (9/19) = 1/9.
  EXPECT_EQ(cycle->conductance, q("1/9"));
}

// Random birth-death chains with small weights (and some with large ones, which take the
// big-integer enumeration).
std::vector<Validated_chain::t> random_birth_death(int count, bool large) {
  // A fixed seed repeats the same chains on each run with a given standard library, and the large
  // chains get a seed of their own.
  std::mt19937 random(20261217u + (large ? 1u : 0u));
  std::vector<Validated_chain::t> out;
  for (int c = 0; c < count; ++c) {
    // Sizes run from 2 to 12 and then repeat, so 22 chains cover each size twice and 6 chains
    // cover sizes 2 to 7.
    const int n = 2 + c % 11;
    fixtures::Rows p(static_cast<std::size_t>(n), std::vector<Exact_rational::t>(static_cast<std::size_t>(n)));
    for (int i = 0; i < n; ++i) {
      const long scale = large ? 1000003L * 999983L : 8;
      std::uniform_int_distribution<long> pick(1, scale);
      // The denominator is three times the largest weight, so up and down together take at most
      // 2/3 and every state holds with at least 1/3. In the small case that is at most 8 + 8 out
      // of 24.
      mpz_class den = large ? mpz_class(scale) * 3 : mpz_class(scale * 3);
      // Weights start at 1, so each step between neighbours has positive probability and the chain
      // is irreducible, which the analysis requires. Only the missing moves at the two ends are 0.
      mpz_class up = i + 1 < n ? mpz_class(pick(random)) : mpz_class(0);
      mpz_class down = i > 0 ? mpz_class(pick(random)) : mpz_class(0);
      p[i][i] = Exact_rational::make_exn(den - up - down, den);
      if (i + 1 < n) p[i][i + 1] = Exact_rational::make_exn(up, den);
      if (i > 0) p[i][i - 1] = Exact_rational::make_exn(down, den);
    }
    out.push_back(fixtures::chain(p));
  }
  return out;
}

TEST(Conductance, EveryFamilyFormulaMatchesTheEnumeration) {
  std::vector<std::pair<std::string, Validated_chain::t>> chains;
  for (const auto& c : examples_table()) chains.emplace_back(c.name, c.chain);
  chains.emplace_back("Q3", examples::q3());
  chains.emplace_back("4-cube", families::cube_chain(4, "1/5"));
  // Cycles come with both odd and even sizes: with 18 states a run of 9 holds exactly half the
  // mass, while with 17 no run does. 18 is also the largest size used with the enumeration, since
  // the 19-state chain without a family is refused.
  chains.emplace_back("lazy 6-cycle", examples::lazy_cycle(6));
  chains.emplace_back("lazy 17-cycle", examples::lazy_cycle(17));
  chains.emplace_back("lazy 18-cycle", examples::lazy_cycle(18));
  chains.emplace_back("lazy star 17", examples::lazy_star(17));
  chains.emplace_back("lazy path 18", examples::lazy_path(18));
  chains.emplace_back("DC18", examples::deterministic_cycle(18));
  chains.emplace_back("DC17", examples::deterministic_cycle(17));
  std::vector<std::vector<int>> complete(18);
  for (int i = 0; i < 18; ++i)
    for (int j = 0; j < 18; ++j)
      if (i != j) complete[i].push_back(j);
  chains.emplace_back("complete 18", fixtures::chain(fixtures::walk_rows(complete, "1/3")));
  complete.resize(7);
  // Shrinking to 7 rows leaves neighbours up to 17 in the lists that remain, so those must go
  // before the rows describe a graph on 7 states.
  for (auto& row : complete) row.erase(std::remove_if(row.begin(), row.end(), [](int j) { return j >= 7; }), row.end());
  chains.emplace_back("complete 7", fixtures::chain(fixtures::walk_rows(complete, "0")));
  int index = 0;
  for (bool large : {false, true}) {
    for (auto& chain : random_birth_death(large ? 6 : 22, large)) chains.emplace_back("random " + std::to_string(index++), chain);
  }
  std::set<solver> families_seen;
  for (const auto& [name, chain] : chains) {
    const int n = static_cast<int>(Validated_chain::state_count(chain));
    auto formula = Conductance::analyze_with_context(Structural_context::create(chain));
    // The same chain is analysed again with its families ignored and without a progress callback,
    // which gives an independent answer to compare.
    auto enumerated = Conductance::analyze_with_context(Structural_context::create(chain), {}, mode::Forced_generic);
    ASSERT_TRUE(formula.ok() && enumerated.ok()) << name;
    families_seen.insert(formula->diagnostics.executed_solver);
    EXPECT_EQ(formula->conductance, enumerated->conductance) << name;
    EXPECT_EQ(formula->count, enumerated->count) << name;
    // The two catalogues rarely share a form, so the comparison is made on the cuts they stand
    // for.
    EXPECT_EQ(expand(formula->minimizers, n), expand(enumerated->minimizers, n)) << name;
  }
  // Guards against an empty comparison: if a formula stopped being chosen, its chains would be
  // enumerated twice and still agree. Generic belongs in the set because CD has no family.
  EXPECT_EQ(families_seen, (std::set<solver>{solver::Generic, solver::Hypercube_conductance,
                                             solver::Complete_graph_conductance, solver::Star_conductance,
                                             solver::Cycle_conductance, solver::Deterministic_cycle_conductance,
                                             solver::Birth_death_conductance}));
}

}  // namespace
}  // namespace conductance_test
