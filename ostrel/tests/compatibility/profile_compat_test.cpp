// Archetype match documents, the structural profile, and the hints a returned profile binds.

#include <gtest/gtest.h>

#include "analysis/birth_death_certificate.hpp"
#include "analysis/evolution.hpp"
#include "analysis/hypercube_walk_certificate.hpp"
#include "analysis/permutation_certificate.hpp"
#include "analysis/random_walk_certificate.hpp"
#include "compatibility/analysis_compat.hpp"
#include "compatibility/archetypes_compat.hpp"
#include "compatibility/distribution_compat.hpp"
#include "compatibility/graph_compat.hpp"
#include "compatibility/structural_profile_compat.hpp"
#include "../support/example_graphs.hpp"
#include "../support/rationals.hpp"

namespace profile_compat_test {
namespace {

using namespace test_support;

// These names go to run and call below. A profile built by the second operation embeds the match
// list that the first returns, so the tests can check one against the other.
const std::string recognize = "MarkovChainArchetypes.recognizeChainArchetypes";
const std::string build = "MarkovChainAnalysis.buildStructuralProfile";

// The result is unwrapped without a check, so the graph passed in has to be one that validates.
Validated_chain::t chain_of(const t& graph) { return Graph_compat::validated_chain_of_graph(graph).value(); }

// Joins the ids in document order, so comparing the result checks the order of the matches as well
// as which ones are present.
std::string ids_of(const t& matches) {
  std::string out;
  for (const t& m : matches.as<Canonical_value::Array>()->items) {
    out += (out.empty() ? "" : ",") + at(m, {"archetypeId"}).as<Canonical_value::String>()->value;
  }
  return out;
}

// The parameters of the first match with that id.
std::string parameters(const t& matches, const std::string& id) {
  for (const t& m : matches.as<Canonical_value::Array>()->items) {
    // show puts quotes around strings, so the id is quoted before the comparison.
    if (show(at(m, {"archetypeId"})) == "\"" + id + "\"") return show(at(m, {"parameters"}));
  }
  // The returned text names the id, so a missing match shows up in the failed comparison. Two
  // different missing ids also give different texts and cannot pass as equal.
  return "no match " + id;
}

TEST(ArchetypesCompat, MatchDocuments) {
  // In rendered text, plain counts carry a # while exact probabilities such as 1/2 or 0 do not.
  // Comparing text therefore also catches a value of the wrong kind.
  EXPECT_EQ(call("MarkovChainArchetypes.MAX_HYPERCUBE_STATES", {}), "#4096");
  struct Case {
    std::string chain, ids;
  };
  // One chain can fit several families at once. BD3 has three states in a row, which is both a
  // path and a star around b; Q2 is a square, which is a cycle, a two-dimensional cube and a
  // two-by-two grid.
  for (const auto& c : std::vector<Case>{
           {"FL", "deterministic-permutation,deterministic-cycle,simple-random-walk,regular-simple-random-walk,"
                  "path-support,complete-graph-support,birth-death-chain,hypercube-support,hypercube-random-walk,"
                  "complete-bipartite-support"},
           {"ONE", "absorbing-structure,deterministic-permutation,deterministic-cycle,birth-death-chain"},
           {"BD3", "lazy-simple-random-walk,path-support,star-support,birth-death-chain,complete-bipartite-support"},
           {"Q2", "lazy-simple-random-walk,regular-lazy-simple-random-walk,cycle-support,hypercube-support,"
                  "lazy-hypercube-random-walk,half-lazy-hypercube-kernel,complete-bipartite-support,"
                  "rectangular-grid-support"},
       }) {
    const t doc = run(recognize, {example(c.chain)});
    EXPECT_EQ(keys(doc), "ok,status,matches");
    EXPECT_EQ(ids_of(at(doc, {"matches"})), c.ids) << c.chain;
  }

  const t bd3 = at(run(recognize, {example("BD3")}), {"matches"});
  // The ends a and c have one neighbour and b has two, so the counts 1,2,1 differ and regular is
  // false.
  EXPECT_EQ(parameters(bd3, "lazy-simple-random-walk"),
            "{lazy:true,undirected:true,holdingProbability:1/2,outgoingNeighborCounts:[#1,#2,#1],regular:false}");
  EXPECT_EQ(parameters(bd3, "path-support"), "{pathOrder:[\"a\",\"b\",\"c\"]}");
  EXPECT_EQ(parameters(bd3, "star-support"), "{center:\"b\",leaves:[\"a\",\"c\"]}");
  EXPECT_EQ(parameters(bd3, "complete-bipartite-support"), "{left:[\"b\"],right:[\"a\",\"c\"]}");
  // The 1/2 left after holding is split evenly over the neighbours: b sends 1/4 each way, while a
  // and c send the full 1/2 inward and have 0 on their outer side. The three numbers of a step add
  // up to 1.
  EXPECT_EQ(parameters(bd3, "birth-death-chain"),
            "{stateOrder:[\"a\",\"b\",\"c\"],steps:[{stateId:\"a\",towardLower:0,holding:1/2,towardUpper:1/2},"
            "{stateId:\"b\",towardLower:1/4,holding:1/2,towardUpper:1/4},"
            "{stateId:\"c\",towardLower:1/2,holding:1/2,towardUpper:0}]}");

  const t q2 = at(run(recognize, {example("Q2")}), {"matches"});
  EXPECT_EQ(parameters(q2, "regular-lazy-simple-random-walk"), parameters(q2, "lazy-simple-random-walk"));
  // The origin a gets 00, and its neighbours b and d, in that order, set the first and second
  // character. State c touches both and gets 11. The edge count is 4 states times 2 neighbours,
  // halved because an edge has two ends.
  EXPECT_EQ(parameters(q2, "hypercube-support"),
            "{dimension:#2,origin:\"a\",originNeighbors:[\"b\",\"d\"],labels:[{stateId:\"a\",label:\"00\"},"
            "{stateId:\"b\",label:\"10\"},{stateId:\"c\",label:\"11\"},{stateId:\"d\",label:\"01\"}],edgeCount:#4}");
  EXPECT_EQ(parameters(q2, "lazy-hypercube-random-walk"), "{lazy:true,dimension:#2,holdingProbability:1/2}");
  // The moving probability 1 - 1/2 is shared by two coordinates, which gives 1/4 per flip.
  EXPECT_EQ(parameters(q2, "half-lazy-hypercube-kernel"), "{dimension:#2,probabilityPerCoordinateFlip:1/4}");
  // Path parts that are digits index an array from zero, so 7 is the eighth match of Q2,
  // rectangular-grid-support.
  EXPECT_EQ(show(at(q2, {"7", "parameters", "rows"})), "#2");

  // An invalid chain is answered with a failure document, while the unknown operation name below
  // raises an error.
  EXPECT_EQ(call(recognize, {Obj({})}),
            "{ok:false,status:\"failed\",error:\"invalid_chain\",message:\"Analyses can only run on an exact stochastic chain.\"}");
  try {
    Archetypes_compat::invoke("MarkovChainArchetypes.nothing", {});
    // Without this line the test would pass silently if invoke returned normally, because the
    // catch block would never run.
    ADD_FAILURE() << "an unknown name was answered";
  } catch (const Compat_error::Raised& e) {
    EXPECT_EQ(e.error.message, "Unknown archetype operation: MarkovChainArchetypes.nothing");
  }
}

TEST(StructuralProfileCompat, Documents) {
  const t c2 = run(build, {example("C2")});
  EXPECT_EQ(keys(c2), "ok,status,profileVersion,kernelSignature,stateIds,certificates,matches");
  EXPECT_EQ(show(at(c2, {"profileVersion"})), "\"zelvora-structural-profile/v1\"");
  // Tokens are written as length:text;, so the 23-character version tag starts with 23. Then come
  // the state count 2, the ids a and b, and one row per state: an entry count followed by target
  // index, numerator and denominator. Row a reads 0 with 1/2 and 1 with 1/2; row b reads 0 with
  // 1/4 and 1 with 3/4.
  EXPECT_EQ(show(at(c2, {"kernelSignature"})),
            "\"23:zelvora-exact-kernel/v1;1:2;1:a;1:b;1:2;1:0;1:1;1:2;1:1;1:1;1:2;1:2;1:0;1:1;1:4;1:1;1:3;1:4;\"");
  EXPECT_EQ(keys(at(c2, {"certificates"})),
            "deterministicPermutation,birthDeath,reversibleRandomWalk,hypercube,rankOneRefresh,conductanceStructure");

  struct Case {
    std::string chain, certificates;
  };
  // A family that does not apply appears as null, not as a missing field. FL swaps its two states,
  // which a refresh with retention -1 reproduces: staying has -1 + 2 * 1/2 = 0 and moving has 2 *
  // 1/2 = 1. BD3 has no regularDegree because its neighbour counts differ, and its conductance
  // entry is the star even though the chain is also a path.
  for (const auto& c : std::vector<Case>{
           {"FL",
            "{deterministicPermutation:{family:\"deterministic_permutation\",cycles:[[\"a\",\"b\"]]},"
            "birthDeath:{family:\"birth_death\",order:[\"a\",\"b\"],irreducible:true},"
            "reversibleRandomWalk:{family:\"reversible_random_walk\",holding:0,regularDegree:#1},"
            "hypercube:{family:\"hypercube\",dimension:#1,holding:0,labels:[{stateId:\"a\",label:\"0\"},{stateId:\"b\",label:\"1\"}]},"
            "rankOneRefresh:{family:\"rank_one_refresh\",retention:-1},"
            "conductanceStructure:{family:\"hypercube\",dimension:#1,holding:0,labels:[{stateId:\"a\",label:\"0\"},{stateId:\"b\",label:\"1\"}]}}"},
           {"Q2",
            "{deterministicPermutation:null,birthDeath:null,"
            "reversibleRandomWalk:{family:\"reversible_random_walk\",holding:1/2,regularDegree:#2},"
            "hypercube:{family:\"hypercube\",dimension:#2,holding:1/2,labels:[{stateId:\"a\",label:\"00\"},"
            "{stateId:\"b\",label:\"10\"},{stateId:\"c\",label:\"11\"},{stateId:\"d\",label:\"01\"}]},"
            "rankOneRefresh:null,"
            "conductanceStructure:{family:\"hypercube\",dimension:#2,holding:1/2,labels:[{stateId:\"a\",label:\"00\"},"
            "{stateId:\"b\",label:\"10\"},{stateId:\"c\",label:\"11\"},{stateId:\"d\",label:\"01\"}]}}"},
           {"BD3",
            "{deterministicPermutation:null,birthDeath:{family:\"birth_death\",order:[\"a\",\"b\",\"c\"],irreducible:true},"
            "reversibleRandomWalk:{family:\"reversible_random_walk\",holding:1/2,regularDegree:null},"
            "hypercube:null,rankOneRefresh:null,"
            "conductanceStructure:{family:\"star\",center:\"b\",leaves:[\"a\",\"c\"],holding:1/2}}"},
       }) {
    const t doc = run(build, {example(c.chain)});
    EXPECT_EQ(show(at(doc, {"certificates"})), c.certificates) << c.chain;
    // The embedded matches must render exactly like a separate recognition of the same chain.
    EXPECT_EQ(show(at(doc, {"matches"})), show(at(run(recognize, {example(c.chain)}), {"matches"}))) << c.chain;
  }
  EXPECT_EQ(call(build, {Obj({})}),
            "{ok:false,status:\"failed\",error:\"invalid_chain\",message:\"Analyses can only run on an exact stochastic chain.\"}");
}

// A copy of the profile with one field replaced (added at the end when absent).
t with_field(const t& doc, const std::string& name, t value) {
  // Edits a copy, so one profile can serve as the base for many altered documents.
  Canonical_value::Object o = *doc.as<Canonical_value::Object>();
  for (auto& [n, v] : o.fields) {
    if (n == name) {
      v = std::move(value);
      // Returning at the first hit keeps the field in its old position and leaves the others
      // untouched.
      return o;
    }
  }
  o.fields.emplace_back(name, std::move(value));
  return o;
}

// Removes the field entirely, which differs from setting it to null with with_field; the version
// checks below rely on that difference.
t without_field(const t& doc, const std::string& name) {
  Canonical_value::Object o = *doc.as<Canonical_value::Object>();
  std::erase_if(o.fields, [&](const auto& f) { return f.first == name; });
  return o;
}

TEST(StructuralProfileCompat, ProfilesBindHints) {
  const auto q2 = chain_of(example("Q2"));
  const t profile = run(build, {example("Q2")});
  // Fixes the chain to Q2, so the cases below vary only the document. An empty result means the
  // document was not bound at all, while a bound result can still lack single hints.
  auto hints = [&](const t& value) { return Structural_profile_compat::portable(q2, value); };

  const auto bound = hints(profile);
  ASSERT_TRUE(bound);
  // Q2 is neither a permutation nor a birth-death chain, so its profile holds null for both and
  // those hints stay empty.
  EXPECT_FALSE(bound->cycles_hint);
  EXPECT_FALSE(bound->order_hint);
  ASSERT_TRUE(bound->holding_hint);
  ASSERT_TRUE(bound->hypercube_hint);
  // The document names states by id and the bound record by index, so the neighbours b and d of a
  // come back as 1 and 3.
  EXPECT_EQ(bound->hypercube_hint->first.origin_neighbors, (std::vector<int>{1, 3}));
  EXPECT_EQ(bound->hypercube_hint->first.edge_count, 4);
  // The record read back is the one recognition found.
  for (const auto& m : Archetypes::recognize(q2)) {
    if (const auto* s = std::get_if<Archetypes::Hypercube_support>(&m)) {
      EXPECT_EQ(bound->hypercube_hint->first, s->hypercube);
    }
  }

  // The hint reaches the planner through the operation's context.
  const auto context = Analysis_compat::context(q2, Analysis_compat::options(Obj({{"structuralProfile", profile}})));
  // Both plans use the same arguments and the same chain, so the change of solver comes from the
  // profile alone.
  EXPECT_EQ(Query_planner::plan_hitting(false, true, context).chosen,
            Query_planner::solver::Hypercube_single_target_hitting);
  EXPECT_NE(Query_planner::plan_hitting(false, true, Analysis_compat::context(q2, Analysis_compat::options_t{})).chosen,
            Query_planner::solver::Hypercube_single_target_hitting);

  // Not bound: another kernel, no version field, not an Object.
  const auto other = chain_of(graph({"a", "b", "c", "d"}, {{"a", "a", "1/2"}, {"a", "b", "1/2"}, {"b", "b", "1/2"},
                                                           {"b", "c", "1/2"}, {"c", "c", "1/2"}, {"c", "d", "1/2"},
                                                           {"d", "d", "1/2"}, {"d", "a", "1/2"}}));
  // This chain shares the state ids and the holding of 1/2 with Q2, but the other 1/2 goes one way
  // round the ring instead of 1/4 to both neighbours. Only the transitions tell the two apart.
  EXPECT_FALSE(Structural_profile_compat::portable(other, profile));
  EXPECT_FALSE(hints(without_field(profile, "profileVersion")));
  // The version field has to be present, but a null value in it does not prevent binding.
  EXPECT_TRUE(hints(with_field(profile, "profileVersion", N())));
  EXPECT_FALSE(hints(Num("1")));
  EXPECT_FALSE(hints(with_field(profile, "kernelSignature", Num("1"))));

  // Malformed entries leave only their own hint out.
  const t certificates = at(profile, {"certificates"});
  // The inner call replaces the hypercube entry among the certificates and the outer one puts
  // those back into the profile. The signature stays intact, so the altered document still belongs
  // to Q2.
  auto with_hypercube = [&](t entry) {
    return with_field(profile, "certificates", with_field(certificates, "hypercube", std::move(entry)));
  };
  const t hypercube = at(certificates, {"hypercube"});
  // The id zz is not a state of Q2, so this label cannot be tied to an index.
  const t wrong_label = Arr({Obj({{"stateId", S("zz")}, {"label", S("00")}})});
  // The cases are a null entry, an unknown state, a dimension far too large for four states, a
  // fractional dimension, a holding given as a string instead of an exact number, and a
  // certificates field that is not an object.
  for (const t& broken : {with_hypercube(N()), with_hypercube(with_field(hypercube, "labels", wrong_label)),
                          with_hypercube(with_field(hypercube, "dimension", Num("62"))),
                          with_hypercube(with_field(hypercube, "dimension", Num("1.5"))),
                          with_hypercube(with_field(hypercube, "holding", S("1/2"))),
                          with_field(profile, "certificates", Num("3"))}) {
    const auto h = hints(broken);
    // Stops the test before an empty result is dereferenced on the next line.
    ASSERT_TRUE(h) << show(broken);
    EXPECT_FALSE(h->hypercube_hint) << show(broken);
  }
  EXPECT_TRUE(hints(with_hypercube(with_field(hypercube, "labels", wrong_label)))->holding_hint);

  // A labelling that does not fit the chain is a hint the context rejects, not an error.
  const t swapped = Arr({Obj({{"stateId", S("a")}, {"label", S("00")}}), Obj({{"stateId", S("b")}, {"label", S("11")}}),
                         Obj({{"stateId", S("c")}, {"label", S("10")}}), Obj({{"stateId", S("d")}, {"label", S("01")}})});
  // The ids are valid and the labels distinct, but b now has 11 while a has 00. Their transition
  // would flip two coordinates at once, which no cube edge does, so only a check against the chain
  // can refuse it. The profile is passed directly here, not wrapped in options as above.
  const auto rejected = Analysis_compat::context(
      q2, with_hypercube(with_field(hypercube, "labels", swapped)));
  EXPECT_FALSE(Structural_context::request_hypercube_walk(nullptr, rejected));
}

// Every certificate a profile records comes back as a hint the chain's validators accept.
TEST(StructuralProfileCompat, ProfilesRoundTrip) {
  namespace sc = Structural_certificate;
  // A flag is true when the hint must be present and also pass its validator. The false flags
  // correspond to the null certificates: permutation and birth-death for Q2, permutation and
  // hypercube for BD3.
  struct Case {
    std::string chain;
    bool cycles, order, holding, hypercube;
  };
  for (const auto& c : std::vector<Case>{{"FL", true, true, true, true},
                                         {"Q2", false, false, true, true},
                                         {"BD3", false, true, true, false}}) {
    const auto chain = chain_of(example(c.chain));
    const auto hints = Structural_profile_compat::portable(chain, run(build, {example(c.chain)}));
    ASSERT_TRUE(hints) << c.chain;
    // The && keeps an empty hint from being dereferenced, so a certificate that was null counts as
    // false here.
    EXPECT_EQ(hints->cycles_hint && sc::validate_deterministic_permutation_cycles(chain, *hints->cycles_hint), c.cycles)
        << c.chain;
    EXPECT_EQ(hints->order_hint && sc::birth_death_for_order(chain, *hints->order_hint), c.order) << c.chain;
    EXPECT_EQ(hints->holding_hint && sc::validate_reversible_random_walk_holding(chain, *hints->holding_hint), c.holding)
        << c.chain;
    EXPECT_EQ(hints->hypercube_hint &&
                  sc::validate_hypercube_walk(chain, hints->hypercube_hint->first, hints->hypercube_hint->second),
              c.hypercube)
        << c.chain;
  }
}

TEST(StructuralProfileCompat, ConductanceCandidate) {
  for (const std::string name : {"FL", "Q2", "BD3", "K3", "DC3", "CD"}) {
    const auto chain = chain_of(example(name));
    const auto candidate = Structural_profile_compat::conductance_candidate(chain, run(build, {example(name)}));
    // The family read from the profile has to equal the one proved from the chain itself, so using
    // the profile cannot change the answer.
    EXPECT_EQ(candidate, Structural_certificate::prove_conductance_structure(chain).family) << name;
  }
  const auto bd3 = chain_of(example("BD3"));
  // A profile made for another chain gives no candidate, just as it gives no hints.
  EXPECT_FALSE(Structural_profile_compat::conductance_candidate(bd3, run(build, {example("Q2")})));
}

// The n-step card sends the profile with the evolution; a point mass on Q2 then moves on the
// shell chain once the step count passes the crossover.
TEST(StructuralProfileCompat, EvolutionTakesTheShellPath) {
  const t q2 = example("Q2");
  const auto chain = chain_of(q2);
  const t options = Obj({{"structuralProfile", run(build, {q2})}});
  const auto context = Distribution_compat::structural_context(chain, options);
  // Probabilities follow state order, so the whole mass starts on a. The solver checked below is
  // for such a point mass.
  const std::vector<Exact_rational::t> start = {q("1"), q("0"), q("0"), q("0")};
  // Ten steps are enough for the shell solver, while nine, tried below with the same context,
  // still go to the generic one.
  const auto ten = Evolution::evolve_dispatch_with_context(std::nullopt, context, start, 10);
  EXPECT_EQ(ten.diag.executed_solver, Query_planner::solver::Hypercube_point_mass_evolution);
  ASSERT_TRUE(ten.value);
  // With holding 1/2 the decay factors of this walk are 1, 1/2 and 0. After ten steps a has (1 +
  // 2/1024)/4 = 513/2048 and the opposite corner c has (1 - 2/1024)/4 = 511/2048. For b and d the
  // 1/2 terms cancel, leaving 1/4.
  EXPECT_EQ(ten.value.value(), (std::vector<Exact_rational::t>{q("513/2048"), q("1/4"), q("511/2048"), q("1/4")}));
  const auto nine = Evolution::evolve_dispatch_with_context(std::nullopt, context, start, 9);
  EXPECT_EQ(nine.diag.executed_solver, Query_planner::solver::Generic);

  // Only a is listed; the states left out count as zero, which makes this the same start as the
  // vector above.
  const t a = Arr({Obj({{"stateId", S("a")}, {"probability", Q("1")}})});
  EXPECT_EQ(call("MarkovChainAnalysis.evolveStartingDistribution", {q2, a, Num("10"), options}),
            "[{stateId:\"a\",probability:513/2048},{stateId:\"b\",probability:1/4},"
            "{stateId:\"c\",probability:511/2048},{stateId:\"d\",probability:1/4}]");
  // Options that are not an object yield a context without the profile's hints, so the same ten
  // steps fall back to the generic solver.
  const auto plain = Distribution_compat::structural_context(chain, S("not an object"));
  EXPECT_EQ(Evolution::evolve_dispatch_with_context(std::nullopt, plain, start, 10).diag.executed_solver,
            Query_planner::solver::Generic);
}

}  // namespace
}  // namespace profile_compat_test
