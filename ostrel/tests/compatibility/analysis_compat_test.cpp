// The shared readers and documents of the analysis operations.

#include "compatibility/analysis_compat.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "analysis/query_planner.hpp"
#include "compatibility/graph_compat.hpp"
#include "../support/example_graphs.hpp"
#include "../support/rationals.hpp"

namespace analysis_compat_test {
namespace {

using namespace test_support;
namespace ac = Analysis_compat;

// The name must belong to an example that validates as an exact chain, because value() is taken
// with no check before it. Tests that need a rejected graph hand the raw graph value to ac::chain
// instead.
Validated_chain::t chain_of(const std::string& name) {
  return Graph_compat::validated_chain_of_graph(example(name)).value();
}

// What a reader gives, or "Name: message" for the error it raises.
template <class F>
std::string outcome(F&& f) {
  // Catches Compat_error::Raised and nothing else. Another kind of exception leaves the helper and
  // fails the running test, so it can't pass for an expected message.
  try {
    return f();
  } catch (const Compat_error::Raised& e) {
    return e.error.name.value_or("?") + ": " + e.error.message;
  }
}

// An empty optional prints as none, so a table row can tell a refused rational (2/0, or the string
// 1/2) from an accepted one. Accepted values come out reduced: 2/4 prints as 1/2.
std::string rat(const std::optional<Exact_rational::t>& q) {
  return q ? Exact_rational::to_weight_text(*q) : "none";
}

// The comma is written in front of each item after the first, so an empty vector gives [] and the
// indices 0 and 1 give [0,1].
std::string indices(const std::vector<int>& v) {
  std::string out;
  for (int i : v) out += (out.empty() ? "" : ",") + std::to_string(i);
  return "[" + out + "]";
}

// In C2 the state a has index 0 and b has index 1. A set reader drops unknown and repeated ids and
// returns ascending indices, so b, zz, b, a and the empty string give [0,1]. The reader of a
// single state raises a RangeError for an unknown id instead of dropping it.
TEST(AnalysisCompat, ArgumentReaders) {
  const auto c2 = chain_of("C2");
  struct Case {
    std::function<std::string()> read;
    std::string expected;
  };
  // Each reader call is wrapped in a lambda so that it runs inside outcome, where a raised error
  // becomes text; called while the table is built, it would end the test. The horizon rows hold
  // both ends of the range (999 passes, 1000 fails), and Z("3") shows that the kind of the value
  // counts as well as its size.
  const std::vector<Case> cases = {
      {[&] { return indices(ac::state_set(c2, Arr({S("b"), S("zz"), S("b"), S("a"), S("")}))); }, "[0,1]"},
      {[&] { return indices(ac::state_set(c2, Arr({}))); }, "[]"},
      {[&] { return indices(ac::state_set(c2, S("a"))); }, "TypeError: State IDs must be an array of strings."},
      {[&] { return indices(ac::state_set(c2, Arr({S("a"), Num("1")}))); },
       "TypeError: State IDs must be an array of strings."},
      {[&] { return std::to_string(ac::state(c2, S("b"))); }, "1"},
      {[&] { return std::to_string(ac::state(c2, S("zz"))); }, "RangeError: State IDs must identify graph states."},
      {[&] { return std::to_string(ac::state(c2, S(""))); }, "RangeError: State IDs must identify graph states."},
      {[&] { return std::to_string(ac::state(c2, Num("1"))); }, "TypeError: State ID must be a string."},
      {[&] { return std::to_string(ac::options(Num("5")).fields.size()); }, "TypeError: Analysis options must be an object."},
      {[&] { return std::to_string(ac::options(N()).fields.size()); }, "0"},
      {[&] { return std::to_string(ac::options(U()).fields.size()); }, "0"},
      {[&] { return show(ac::options(Obj({{"x", Num("1")}, {"x", Num("2")}})).field("x")); }, "#1"},
      {[&] { return show(ac::options(Obj({})).field("x")); }, "undefined"},
      {[&] { return std::to_string(ac::horizon(Num("999"))); }, "999"},
      {[&] { return std::to_string(ac::horizon(Num("-0"))); }, "0"},
      {[&] { return std::to_string(ac::horizon(Num("1000"))); }, "RangeError: Horizon must be a safe integer from 0 to 999."},
      {[&] { return std::to_string(ac::horizon(Num("2.5"))); }, "RangeError: Horizon must be a safe integer from 0 to 999."},
      {[&] { return std::to_string(ac::horizon(Z("3"))); }, "RangeError: Horizon must be a safe integer from 0 to 999."},
      {[&] { return rat((ac::rational(Obj({{"numerator", Z("2")}, {"denominator", Z("4")}})))); }, "1/2"},
      {[&] { return rat((ac::rational(Obj({{"numerator", Z("2")}, {"denominator", Z("0")}})))); }, "none"},
      {[&] { return rat((ac::rational(S("1/2")))); }, "none"},
  };
  // The rows have no names, so a failure reports the row's index, counted from 0 in table order.
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(outcome(cases[i].read), cases[i].expected) << "case " << i;
}

TEST(AnalysisCompat, StartingDistributions) {
  auto masses = [](const ac::starting_distribution_t& d) {
    // The kind word is written before the masses are appended, so an answer of exactly none or
    // null also proves that no masses came with it.
    std::string out = d.kind == ac::starting_distribution_t::None ? "none" : d.kind == ac::starting_distribution_t::Null ? "null" : "";
    for (const auto& q : d.masses) out += (out.empty() ? "" : ",") + Exact_rational::to_weight_text(q);
    return out;
  };
  const t c2 = example("C2");
  EXPECT_EQ(masses(ac::starting_distribution(c2, U())), "none");
  EXPECT_EQ(masses(ac::starting_distribution(c2, N())), "null");
  // The assignment names b alone, yet the result has one mass per state in chain order, with 0
  // filled in for a.
  EXPECT_EQ(masses(ac::starting_distribution(c2, Arr({Obj({{"stateId", S("b")}, {"probability", Q("1")}})}))), "0,1");
  try {
    // The single mass of 1/2 doesn't sum to one, so the call must raise. The line after it is
    // reached only when nothing was raised and turns that into a failure.
    ac::starting_distribution(c2, Arr({Obj({{"stateId", S("b")}, {"probability", Q("1/2")}})}));
    ADD_FAILURE() << "an unnormalised distribution was accepted";
  } catch (const Compat_error::Raised& e) {
    EXPECT_EQ(show(e.error.own_fields.at(0).second), "\"starting_distribution_not_normalized\"");
  }
}

// The documents are compared as printed text, so the order of the fields is checked along with
// their values. In that text a count prints with a leading #, as in #18, while an exact rational
// prints bare, as in 3/2.
TEST(AnalysisCompat, Documents) {
  const auto c2 = chain_of("C2");
  EXPECT_EQ(show(ac::invalid_chain()),
            "{ok:false,status:\"failed\",error:\"invalid_chain\",message:\"Analyses can only run on an exact stochastic chain.\"}");
  EXPECT_EQ(show(ac::not_applicable("state_space_limit", "m", {{"limit", ac::count(18)}})),
            "{ok:false,status:\"not_applicable\",reason:\"state_space_limit\",message:\"m\",limit:#18}");
  EXPECT_EQ(show(ac::finite_entry("a", test_support::q("3/2"))), "{stateId:\"a\",status:\"finite\",value:3/2}");
  EXPECT_EQ(show(ac::finite_entry(std::nullopt, test_support::q("0"))), "{status:\"finite\",value:0}");
  EXPECT_EQ(show(ac::infinite_entry("m", "targets_avoidable", "x", "y")),
            "{stateId:\"m\",status:\"infinite\",reason:\"targets_avoidable\",explanation:\"x\",escapeExplanation:\"y\"}");
  EXPECT_EQ(show(ac::success("success", {{"n", ac::count(2)}})), "{ok:true,status:\"success\",n:#2}");
  EXPECT_EQ(show(ac::distribution_value(c2, {test_support::q("1/3"), test_support::q("2/3")})),
            "[{stateId:\"a\",probability:1/3},{stateId:\"b\",probability:2/3}]");
  const auto ht = chain_of("HT");
  EXPECT_EQ(show(ac::chain_state_ids(ht)), "[\"s\",\"A\",\"B\",\"C\"]");
  // Indices 0, 1 and 2 of HT are s, A and B. The set comes back sorted by id text, where capitals
  // precede small letters, unlike chain_state_ids above, which keeps the chain's own order.
  EXPECT_EQ(show(ac::state_id_set(ht, {0, 1, 2})), "[\"A\",\"B\",\"s\"]");
}

TEST(AnalysisCompat, InvalidChainComesFirst) {
  // In the third graph the row of a sums to 1/2, so it has the shape of a graph but isn't
  // stochastic. The other two arguments are wrong as well, and the invalid-chain document shows
  // that they don't get to raise their own errors.
  for (const t& graph : {Obj({}), U(), graph({"a", "b"}, {{"a", "b", "1/2"}, {"b", "a", "1"}})}) {
    EXPECT_EQ(show(ac::chain({graph, Num("5"), S("not options")}).error()), show(ac::invalid_chain()));
  }
}

// The hitting run on HT plans the birth-death solver, which stays below its crossover.
TEST(AnalysisCompat, DiagnosticsDocument) {
  const auto context = Structural_context::create(chain_of("HT"));
  // Planning fills the discovery record. The three families it examined appear as entries with a
  // proof and have a definite state, and the remaining three stay unknown.
  const auto plan = Query_planner::plan_hitting(false, true, context);
  const auto d = Query_planner::make_diagnostics(plan, Query_planner::solver::Generic, plan.why, false);
  EXPECT_EQ(show(ac::diagnostics_value(d)),
            "{query:\"hitting\",plannedSolver:\"birth_death_tridiagonal\",executedSolver:\"generic\","
            "fallbackReason:\"below_crossover_threshold\",comparedWithGeneric:false,discovery:{entries:["
            "{family:\"hypercube_walk\",outcome:\"negative_proof\"},"
            "{family:\"deterministic_permutation\",outcome:\"negative_proof\"},"
            "{family:\"birth_death\",outcome:\"positive_proof\"}],states:["
            "{family:\"deterministic_permutation\",state:\"negative\"},{family:\"birth_death\",state:\"positive\"},"
            "{family:\"reversible_random_walk\",state:\"unknown\"},{family:\"hypercube_walk\",state:\"negative\"},"
            "{family:\"rank_one_refresh\",state:\"unknown\"},{family:\"conductance_structure\",state:\"unknown\"}],"
            "earlyDecision:false}}");
}

// No callback and a Null checkpoint field both count as having no checkpoint. A field that holds
// another value, here a string, raises a TypeError.
TEST(AnalysisCompat, Callbacks) {
  const ac::options_t none;
  Callback_runtime::t empty;
  EXPECT_FALSE(ac::checkpoint(empty, 2, none));
  EXPECT_FALSE(ac::progress(empty, 2));
  EXPECT_FALSE(ac::checkpoint(empty, 2, ac::options(Obj({{"checkpoint", N()}}))));
  EXPECT_EQ(outcome([&] { return ac::checkpoint(empty, 2, ac::options(Obj({{"checkpoint", S("f")}}))) ? "f" : "none"; }),
            "TypeError: Linear-system checkpoint must be a function.");

  std::vector<std::string> seen;
  // The callback is registered for argument position 2 under the path onProgress, so a lookup must
  // name that position: 2 finds it and 1 does not.
  auto runtime = Callback_runtime::create_with_callback({}, 2, {"onProgress"}, [&](const std::vector<t>& args) -> t {
    // The whole argument list is recorded as one array, so the final comparison checks the number
    // of arguments as well as their content.
    seen.push_back(show(Canonical_value::Array{args}));
    return U();
  });
  auto report = ac::progress(runtime, 2);
  // The assertion ends the test here when no reporter was found, because the next statement
  // dereferences it.
  ASSERT_TRUE(report);
  (*report)(Obj({{"step", Num("0")}}));
  EXPECT_FALSE(ac::progress(runtime, 1));
  EXPECT_EQ(seen, std::vector<std::string>{"[{step:#0}]"});
}

}  // namespace
}  // namespace analysis_compat_test
