/*
 * Exercises the steps around a Dynamics calculation: keys and signatures built from a chain,
 * validation of card inputs, display texts, cycling through conductance minimizers, and the
 * reduced results and metadata that get stored. Chains come from chainOf or ChainTextParser, and
 * engine results are written as JSON in which big numbers carry a type tag. Values that pass
 * through ChainCanonicalCodec are decoded before they are compared, so the checks concern content
 * and not the encoding. Most tests build their own inputs and change one thing at a time, which
 * lets a failure point to a single rule.
 */
#include <gtest/gtest.h>

#include "Chain/ChainTextParser.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Dynamics/ChainDynamicsEngineRequests.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Dynamics/ChainDynamicsError.hpp"
#include "Dynamics/ChainDynamicsPreparation.hpp"
#include "Dynamics/ChainDynamicsGraphSignature.hpp"
#include "Dynamics/ChainDynamicsRestorationPreparation.hpp"
#include "Engine/ChainSourceError.hpp"
#include "support/DynamicsTestSupport.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_dynamics_preparation_tests {
namespace {

using DynamicsTestSupport::chainOf;
using DynamicsTestSupport::json;

// Leaves the edge id at its default. An empty weight means that the edge has none, which the
// signatures write as null.
ChainEdge edge(std::string from, std::string to, std::optional<std::string> weight) {
  ChainEdge result;
  result.from = std::move(from);
  result.to = std::move(to);
  result.weight = std::move(weight);
  return result;
}

// simulationValue returns encoded text. A plain string is handed back bare, while an estimate
// decodes to an object and is returned as JSON text, so both shapes can be compared as strings.
std::string displayed(const EngineJSON& result, const EngineJSON* entry) {
  const EngineJSON value = ChainCanonicalCodec::decode(ChainDynamicsEngine::simulationValue(result, entry));
  return value.stringPayload() != nullptr ? *value.stringPayload() : value.encode();
}

TEST(ChainDynamicsPreparation, EngineGraphKeysStatesByPosition) {
  ChainGraph chain = chainOf({{"a", "A"}, {"b", "B"}});
  chain.edges = {edge("a", "b", "1/2"), edge("a", "a", "1/2"), edge("b", "a", "1")};
  const std::string key = ChainDynamicsPreparation::engineGraph(chain);
  // States appear by name and edges by node position, sorted: the list a→b, a→a, b→a comes out as
  // [0,0], [0,1], [1,0].
  EXPECT_EQ(key, R"({"mode":"directed","nodes":[["A",false],["B",false]],"edges":[[0,0,"1/2"],[0,1,"1/2"],[1,0,"1"]]})");

  ChainGraph renamedIDs = chain;
  renamedIDs.nodes[0].id = "x";
  // Both ends need the new id; the loop a→a changes twice. An edge left with the old id would
  // point to no state.
  for (ChainEdge& each : renamedIDs.edges) {
    if (each.from == "a") each.from = "x";
    if (each.to == "a") each.to = "x";
  }
  std::swap(renamedIDs.edges[0], renamedIDs.edges[2]);
  // Neither state ids nor the order of the edges affect the key, so chains that differ in these
  // alone share one key.
  EXPECT_EQ(ChainDynamicsPreparation::engineGraph(renamedIDs), key);

  // The edges refer to states by position, so the order of the nodes is part of the key.
  ChainGraph swapped = chain;
  std::swap(swapped.nodes[0], swapped.nodes[1]);
  EXPECT_NE(ChainDynamicsPreparation::engineGraph(swapped), key);

  // With two states of id "a" the later one wins, hence position 1. The unknown target "zz" and
  // the missing weight are both written as null instead of being refused.
  ChainGraph loose = chainOf({{"a", "A"}, {"a", "A2"}});
  loose.mode = "undirected";
  loose.edges = {edge("a", "zz", std::nullopt)};
  EXPECT_EQ(ChainDynamicsPreparation::engineGraph(loose),
            R"({"mode":"undirected","nodes":[["A",false],["A2",false]],"edges":[[1,null,null]]})");
}

TEST(ChainDynamicsPreparation, ExactValueDetails) {
  const auto details = [](std::string_view link, std::string_view fraction) {
    return ChainDynamicsPreparation::exactValueURL(link, fraction).encode();
  };
  // The minus sign is not counted as a digit, so -12 has two.
  EXPECT_EQ(details("", "-12/5"),
            json(R"({"numerator":"-12","denominator":"5","numeratorDigits":2,"denominatorDigits":1})").encode());
  // The scale 6/4 is first reduced to 3/2; then 7/3 × 3/2 = 21/6 is reduced to 7/2.
  EXPECT_EQ(details("/api/public/chain-exact-values/abc?scaleNumerator=6&scaleDenominator=4", "7/3"),
            json(R"({"valueID":"abc","scaleNumerator":"3","scaleDenominator":"2","numerator":"7","denominator":"2",)"
                 R"("numeratorDigits":1,"denominatorDigits":1})")
                .encode());
  // A zero numerator keeps its denominator of 5, with no scaling or reduction to 0/1.
  EXPECT_EQ(details("/api/public/chain-exact-values/abc?scaleNumerator=3&scaleDenominator=2", "0/5"),
            json(R"({"valueID":"abc","scaleNumerator":"3","scaleDenominator":"2","numerator":"0","denominator":"5",)"
                 R"("numeratorDigits":1,"denominatorDigits":1})")
                .encode());
  // A scale of 2/2 reduces to 1/1, and the fraction is then left as written: 6/4 does not become
  // 3/2.
  EXPECT_EQ(details("/api/public/chain-exact-values/v?scaleNumerator=2&scaleDenominator=2", "6/4"),
            json(R"({"valueID":"v","scaleNumerator":"1","scaleDenominator":"1","numerator":"6","denominator":"4",)"
                 R"("numeratorDigits":1,"denominatorDigits":1})")
                .encode());
  // When a parameter is repeated the last one counts, here 5. With a usable link the fraction may
  // be empty, and its members are then left out.
  EXPECT_EQ(details("/api/public/chain-exact-values/v?scaleNumerator=1&scaleNumerator=5&scaleDenominator=1", ""),
            json(R"({"valueID":"v","scaleNumerator":"5","scaleDenominator":"1"})").encode());
  // Links that are not used fall back to the fraction alone.
  for (const char* link : {"/api/public/chain-exact-values/x", "/api/public/chain-exact-values/?scaleNumerator=1&scaleDenominator=1",
                           "x/api/public/chain-exact-values/x?scaleNumerator=1&scaleDenominator=1"})
    EXPECT_EQ(details(link, "3/4"), details("", "3/4")) << link;

  // The message depends on the path taken. A bad fraction is "Invalid exact fraction." on its own
  // but "Invalid stored exact fraction." beside a usable link. A zero scale has its own message,
  // whereas -1 fails as not being an integer at all.
  const struct {
    const char* link;
    const char* fraction;
    const char* message;
  } failures[] = {
      {"", "3/04", "Invalid exact fraction."},
      {"", "3/0", "Invalid exact fraction."},
      {"", "3", "Invalid exact fraction."},
      {"", "+3/4", "Invalid exact fraction."},
      {"", " 3/4", "Invalid exact fraction."},
      {"", "", "Invalid exact fraction."},
      {"/api/public/chain-exact-values/v?scaleNumerator=0&scaleDenominator=1", "1/2", "Exact-value scaling must be positive."},
      {"/api/public/chain-exact-values/v?scaleNumerator=1.5&scaleDenominator=1", "1/2",
       "Exact-value scaling requires integer numerator and denominator."},
      {"/api/public/chain-exact-values/v?scaleNumerator=-1&scaleDenominator=1", "1/2",
       "Exact-value scaling requires integer numerator and denominator."},
      {"/api/public/chain-exact-values/v?scaleNumerator=1", "1/2",
       "Exact-value scaling requires integer numerator and denominator."},
      {"/api/public/chain-exact-values/v?scaleNumerator=1&scaleDenominator=1", "1/x", "Invalid stored exact fraction."},
  };
  for (const auto& failure : failures) {
    // The try block sits inside the loop so that one expected exception does not end the remaining
    // cases.
    try {
      ChainDynamicsPreparation::exactValueURL(failure.link, failure.fraction);
      ADD_FAILURE() << failure.link << " " << failure.fraction;
    } catch (const ChainDynamicsError& error) {
      EXPECT_EQ(error.message(), failure.message) << failure.link << " " << failure.fraction;
    }
  }
}

TEST(ChainDynamicsPreparation, StructuralSignatureFollowsStructureOnly) {
  ChainGraph chain = chainOf({{"a", "A"}, {"b", "B"}});
  // The mode is matched with its case: "UNDIRECTED" is written as directed in the signature below.
  chain.mode = "UNDIRECTED";
  chain.edges = {edge("b", "a", "1"), edge("a", "b", "1/2")};
  const std::string signature = ChainDynamicsPreparation::structuralSignature(chain);
  // Unlike the engine key, this signature uses state ids and keeps the edges in chain order, so
  // b→a stays ahead of a→b.
  EXPECT_EQ(signature, R"({"mode":"directed","nodes":[["a",false],["b",false]],"edges":[["b","a","1"],["a","b","1/2"]]})");
  // Names and positions are not part of the structure, so changing them must leave the signature
  // alone. Weights and the uniform mark below must change it.
  ChainGraph moved = chain;
  moved.nodes[0].name = "Other";
  moved.nodes[0].x = 5;
  EXPECT_EQ(ChainDynamicsPreparation::structuralSignature(moved), signature);
  ChainGraph reweighted = chain;
  reweighted.edges[1].weight = "1/3";
  EXPECT_NE(ChainDynamicsPreparation::structuralSignature(reweighted), signature);
  ChainGraph uniform = chain;
  uniform.nodes[1].uniform = true;
  EXPECT_NE(ChainDynamicsPreparation::structuralSignature(uniform), signature);
}

TEST(ChainDynamicsPreparation, GraphSignatureOfTheChainObject) {
  // The mixing signature leaves out positions, while the kemeny one below writes x and y even when
  // they are 0.
  EXPECT_EQ(ChainDynamicsPreparation::graphSignature("mixing", chainOf({{"a", "A"}})),
            R"({"mode":"directed","nodes":[{"id":"a","name":"A","uniform":false}],"edges":[]})");

  ChainGraph chain = chainOf({{"a", "A"}, {"b", "B/2"}});
  chain.nodes[1].x = 1.5;
  chain.nodes[1].uniform = true;
  chain.edges = {edge("a", "b", "1/2"), edge("b", "a", "1"), edge("a", "a", std::nullopt)};
  chain.edges[0].id = "e1";
  // Members of each edge are in alphabetical order, an unset edge id is written as an empty
  // string, and a missing weight as null. Since the text serves as the signature, any change in
  // this layout changes it.
  EXPECT_EQ(ChainDynamicsPreparation::graphSignature("kemeny", chain),
            R"({"mode":"directed","nodes":[{"id":"a","name":"A","uniform":false,"x":0,"y":0},)"
            R"({"id":"b","name":"B/2","uniform":true,"x":1.5,"y":0}],"edges":[{"from":"a","id":"e1","to":"b","weight":"1/2"},)"
            R"({"from":"b","id":"","to":"a","weight":"1"},{"from":"a","id":"","to":"a","weight":null}]})");
  // This card takes the structural form, so moving or renaming a state does not change its
  // signature.
  EXPECT_EQ(ChainDynamicsPreparation::graphSignature("spectral-gap", chain), ChainDynamicsPreparation::structuralSignature(chain));
  // Every kind agrees with the signature of the chain's own graph text.
  for (const char* card : {"spectral-gap", "coalescence-time", "n-step", "return-time", "mixing", "kemeny", "hitting-time",
                           "conductance", "entropy-rate"})
    EXPECT_EQ(ChainDynamicsPreparation::graphSignature(card, chain),
              ChainDynamicsGraphSignature::signatureOfText(card, chain.jsonText()))
        << card;
}

TEST(ChainDynamicsPreparation, WellFormedChains) {
  // The reference chain: two states, each with one outgoing edge of weight 1. Each copy below
  // breaks one condition.
  const ChainGraph good = ChainTextParser::parse("directed\ncartesian\nnode a 0 0\nnode b 1 0\nedge a b 1\nedge b a 1");
  EXPECT_TRUE(ChainDynamicsPreparation::isWellFormedChain(good));
  ChainGraph duplicate = good;
  duplicate.nodes[1].id = duplicate.nodes[0].id;
  ChainGraph emptyID = good;
  emptyID.nodes[0].id = "";
  ChainGraph missingTarget = good;
  missingTarget.edges[0].to = "nowhere";
  // The weights leaving a now add up to 1/2 instead of 1.
  ChainGraph halfRow = good;
  halfRow.edges[0].weight = "1/2";
  // A default chain without states is not well formed either.
  const ChainGraph none;
  for (const ChainGraph* chain : std::vector<const ChainGraph*>{&duplicate, &emptyID, &missingTarget, &halfRow, &none})
    EXPECT_FALSE(ChainDynamicsPreparation::isWellFormedChain(*chain));
  // Cards without whole-chain quantities still run on such a chain.
  EXPECT_TRUE(ChainDynamicsPreparation::validation("kemeny", halfRow, {}).canCalculate);
  EXPECT_FALSE(ChainDynamicsPreparation::validation("hitting-time", halfRow, {}).canCalculate);
}

TEST(ChainDynamicsPreparation, CardValidation) {
  // A cycle of three states, a→b→c→a, in which each weight is 1.
  const ChainGraph chain = ChainTextParser::parse("directed\ncartesian\nnode a 0 0\nnode b 1 0\nnode c 2 0\n"
                                                  "edge a b 1\nedge b c 1\nedge c a 1");
  // The ids are taken from the parsed nodes, so the test does not assume that they equal the names
  // in the text.
  const std::string a = chain.nodes[0].id;
  const std::string b = chain.nodes[1].id;
  const std::string c = chain.nodes[2].id;
  ChainDynamicsInputs steps;
  steps.startStateID = a;
  // Here the text is taken strictly: " 5" is refused, although a stored metadata entry trims its
  // steps. The twenty-digit number does not fit 64 bits and must be refused, not wrapped into
  // range.
  for (const auto& [text, valid] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {"999", true}, {"1000", false}, {"0", false}, {"007", false}, {" 5", false}, {"5 ", false},
           {"", false}, {"99999999999999999999", false}}) {
    steps.stepsText = text;
    EXPECT_EQ(ChainDynamicsPreparation::validation("n-step", chain, steps).canCalculate, valid) << text;
    EXPECT_EQ(ChainDynamicsPreparation::validation("distribution", chain, steps).canCalculate, valid) << text;
  }

  ChainDynamicsInputs mixing;
  // Epsilon must parse as a number strictly between 0 and 1, so both ends are refused.
  for (const auto& [text, valid] :
       std::vector<std::pair<std::string, bool>>{{"1/2", true}, {"0", false}, {"1", false}, {"abc", false}}) {
    mixing.epsilonText = text;
    EXPECT_EQ(ChainDynamicsPreparation::validation("mixing", chain, mixing).canCalculate, valid) << text;
  }

  ChainDynamicsInputs splitting;
  splitting.startStateID = c;
  // A repeated id and an id that is not in the chain do no harm as long as a valid state remains.
  splitting.setAStateIDs = {a, a, "zz"};
  splitting.setBStateIDs = {b};
  EXPECT_TRUE(ChainDynamicsPreparation::validation("splitting", chain, splitting).canCalculate);
  // Both sets now come down to state a, and sets that share a state cannot be told apart as
  // outcomes.
  splitting.setBStateIDs = {a};
  EXPECT_FALSE(ChainDynamicsPreparation::validation("splitting", chain, splitting).canCalculate);

  ChainDynamicsInputs hitting;
  hitting.startStateID = a;
  // The start state is the sole target, so nothing is left to hit. The card answers to both
  // "hitting-time" and "hitting".
  hitting.targetStateIDs = {a};
  EXPECT_FALSE(ChainDynamicsPreparation::validation("hitting-time", chain, hitting).canCalculate);
  hitting.targetStateIDs = {b};
  EXPECT_TRUE(ChainDynamicsPreparation::validation("hitting", chain, hitting).canCalculate);
  // The chain text gives no starting distribution, and the start state still set above does not
  // make up for it.
  hitting.useStartingDistribution = true;
  EXPECT_FALSE(ChainDynamicsPreparation::validation("hitting", chain, hitting).canCalculate);

  ChainDynamicsInputs escape;
  escape.startStateID = a;
  // For the escape card the set may hold the start state, unlike the hitting targets.
  escape.escapeSetStateIDs = {a};
  EXPECT_TRUE(ChainDynamicsPreparation::validation("escape-time", chain, escape).canCalculate);

  // A card without validation is treated like an unknown key: refused without an exception, with
  // fixed values for the other two flags.
  for (const char* key : {"entropy-rate", "foo"}) {
    const ChainDynamicsValidation refused = ChainDynamicsPreparation::validation(key, chain, {});
    EXPECT_FALSE(refused.canCalculate) << key;
    EXPECT_EQ(refused.fractionAllowed, true);
    EXPECT_EQ(refused.canUseDistribution, false);
  }
}

TEST(ChainDynamicsPreparation, DomainReadinessFollowsTheChainAsked) {
  // The domain keeps what it decided of one chain; asked of another and back, it answers each.
  const auto snapshotOf = [](std::string_view text) {
    ChainCanvasSnapshot snapshot;
    snapshot.graphJSON = ChainTextParser::parse(text).jsonText();
    return snapshot;
  };
  // The two snapshots differ in one weight, so a decision kept for one and reused for the other
  // would give a wrong answer.
  const ChainCanvasSnapshot good = snapshotOf("directed\ncartesian\nnode a 0 0\nnode b 1 0\nnode c 2 0\n"
                                              "edge a b 1\nedge b c 1\nedge c a 1");
  const ChainCanvasSnapshot halfRow = snapshotOf("directed\ncartesian\nnode a 0 0\nnode b 1 0\nnode c 2 0\n"
                                                 "edge a b 1/2\nedge b c 1\nedge c a 1");
  // Parsed from the snapshot's own JSON, so that the input ids match the states that the domain
  // will read.
  const ChainGraph chain = ChainGraph::fromJSONText(good.graphJSON);
  ChainDynamicsInputs splitting;
  splitting.startStateID = chain.nodes[2].id;
  splitting.setAStateIDs = {chain.nodes[0].id};
  splitting.setBStateIDs = {chain.nodes[1].id};
  const auto domain = ChainDynamicsDomain::make(OstrelClient(nullptr));
  // The order matters: a repeat lets a kept decision be used, a switch must replace it, and going
  // back must restore the first answer. The refusal is repeated as well, so a kept negative is
  // covered too.
  for (const auto& [snapshot, ready] : std::vector<std::pair<const ChainCanvasSnapshot*, bool>>{
           {&good, true}, {&good, true}, {&halfRow, false}, {&good, true}, {&halfRow, false}, {&halfRow, false}}) {
    EXPECT_EQ(domain->validation("splitting", *snapshot, splitting).canCalculate, ready);
    EXPECT_EQ(domain->isAnalyzable(*snapshot), ready);
  }
}

TEST(ChainDynamicsEngineSimulationValue, DisplayValues) {
  const EngineJSON ok = json(R"({"ok":true})");
  // Fractions get a two-place approximation unless the denominator is 1. An infinite status wins
  // over a value that is present, an estimate that is not a number falls back to the exact value,
  // and a zero denominator is shown as Unavailable instead of being divided.
  const struct {
    const char* entry;
    const char* shown;
  } cases[] = {
      {R"({"value":{"$type":"rational","numerator":"2","denominator":"3"}})", "2/3 ≈ 0.67"},
      {R"({"value":{"$type":"rational","numerator":"-1","denominator":"2"}})", "-1/2 ≈ -0.50"},
      {R"({"value":{"$type":"rational","numerator":"5","denominator":"1"}})", "5"},
      {R"({"status":"infinite","value":{"$type":"rational","numerator":"5","denominator":"1"}})", "∞"},
      {R"({"status":"precomputed","decimalText":"3.14159"})", "3.14159"},
      {R"({"status":"precomputed"})", "Unavailable"},
      {R"({"status":"estimated","estimate":"x","value":{"$type":"rational","numerator":"1","denominator":"4"}})",
       "1/4 ≈ 0.25"},
      {R"({"value":{"$type":"rational","numerator":"1","denominator":"0"}})", "Unavailable"},
  };
  for (const auto& test : cases) {
    const EngineJSON decoded = json(test.entry);
    EXPECT_EQ(displayed(ok, &decoded), test.shown) << test.entry;
  }
  // A numeric estimate gives an object with a flag and three decimals, not a plain string.
  const EngineJSON estimated = json(R"({"status":"estimated","estimate":2.5})");
  EXPECT_EQ(displayed(ok, &estimated), R"({"estimated":true,"text":"≈ 2.500"})");
  // Fifty digits is the widest part still shown as a fraction; with 51 the text starts with the
  // approximation.
  const std::string fifty(50, '7');
  const std::string fiftyOne(51, '7');
  const EngineJSON wide = json(R"({"value":{"$type":"rational","numerator":")" + fiftyOne + R"(","denominator":"2"}})");
  // The denominator is 49 ones and a 3. Fifty ones would make the quotient exactly 7, a whole
  // number, and no slash would be needed.
  const EngineJSON narrow = json(R"({"value":{"$type":"rational","numerator":")" + fifty + R"(","denominator":")" +
                                 std::string(49, '1') + "3\"}}");
  EXPECT_TRUE(displayed(ok, &wide).starts_with("≈ ")) << displayed(ok, &wide);
  EXPECT_NE(displayed(ok, &narrow).find("/"), std::string::npos);
  // ok must be the JSON value true. The text "true", a missing member or an array makes a good
  // entry unusable.
  for (const char* result : {R"({"ok":false})", R"({"ok":"true"})", "{}", "[]"})
    EXPECT_EQ(displayed(json(result), &estimated), "Unavailable") << result;
  EXPECT_EQ(displayed(ok, nullptr), "Unavailable");
}

TEST(ChainDynamicsEngineSimulationValue, StateEntryLookup) {
  const EngineJSON entries = json(R"([5,{"stateId":3,"v":1},{"stateId":"a","v":2},{"stateId":"a","v":3}])");
  // A reference, not a copy, because the checks below compare addresses inside this very array.
  const EngineJSON::Array& list = *entries.arrayPayload();
  // Ids are compared as text, so "3" finds the numeric id 3. Among duplicates the first is
  // returned.
  EXPECT_EQ(ChainDynamicsEngine::stateEntry(list, "3"), &list[1]);
  EXPECT_EQ(ChainDynamicsEngine::stateEntry(list, "a"), &list[2]);
  // The element 5 has no stateId and reads as an empty id, so an empty search text matches it.
  EXPECT_EQ(ChainDynamicsEngine::stateEntry(list, ""), &list[0]);
  EXPECT_EQ(ChainDynamicsEngine::stateEntry(list, "b"), nullptr);
}

} // namespace
} // namespace zelvora::chain_dynamics_preparation_tests

namespace zelvora::chain_dynamics_preparation_tests {
namespace {

// Builds a result whose minimizers are the single states a, b and c, ranked 0, 1 and 2. extra is
// pasted in before the closing brace and must therefore be empty or start with a comma.
EngineJSON conductanceValue(const char* count, const char* extra) {
  return DynamicsTestSupport::tagged(std::string(R"({"ok":true,"minimizerCount":{"$type":"bigint","value":")") + count +
                                     R"("},"minimizerCatalog":{"kind":"fixed_size","size":1},"stateOrder":["a","b","c"])" +
                                     extra + "}");
}

// Returns an empty string when nothing is thrown, so a check that expects a message fails in that
// case as well.
std::string cycleFailure(const EngineJSON& value, const std::vector<std::string>& shown) {
  try {
    ChainDynamicsDomain::cycleConductanceMinimizer(value, shown);
  } catch (const ChainDynamicsError& error) {
    return error.message();
  }
  return "";
}

TEST(ChainDynamicsDomainCycling, NextMinimizerWrapsAroundTheCount) {
  // The shown cut {c} has rank 2, and (2 + 1) mod 3 = 0 leads back to a.
  const EngineJSON fromShown = ChainDynamicsDomain::cycleConductanceMinimizer(conductanceValue("3", ""), {"c"});
  EXPECT_EQ(*fromShown.member("cutStateIDs"), json(R"(["a"])"));
  const EngineJSON value = ChainCanonicalCodec::decode(*fromShown.member("value"));
  EXPECT_EQ(ChainDynamicsValues::bigIntMember(value.member("cutRank")), mpz_class(0));
  EXPECT_EQ(*value.member("representativeKind"), EngineJSON("minimizing_representative"));

  // "zz" is not a state of the result, so the stored cutRank 1 is used instead and the next rank,
  // 2, gives c.
  const EngineJSON fromStored = ChainDynamicsDomain::cycleConductanceMinimizer(
      conductanceValue("3", R"(,"cutRank":{"$type":"bigint","value":"1"})"), {"zz"});
  EXPECT_EQ(*fromStored.member("cutStateIDs"), json(R"(["c"])"));

  EXPECT_EQ(cycleFailure(conductanceValue("3", ""), {}), "Select a conductance cut rank before cycling.");
  // A count of zero or less is refused even though a rank is at hand; wrapping around such a count
  // has no meaning.
  for (const char* count : {"0", "-2"})
    EXPECT_EQ(cycleFailure(conductanceValue(count, R"(,"cutRank":{"$type":"bigint","value":"0"})"), {"a"}),
              "Conductance minimizer catalog is unavailable.")
        << count;
  // The count and rank are valid here, but without a catalogue and state order no rank can be
  // turned into states.
  EXPECT_EQ(cycleFailure(DynamicsTestSupport::tagged(
                             R"({"minimizerCount":{"$type":"bigint","value":"3"},"cutRank":{"$type":"bigint","value":"1"}})"),
                         {}),
            "Conductance minimizer catalog is unavailable.");
}

TEST(ChainDynamicsPreparation, ProgressTexts) {
  // The narrowing phase wins over the step. A step must be a whole JSON number, so 4.5 and "4"
  // give the general text. Cut counts may be tagged big integers or plain strings, and a string is
  // shown as it stands, even "x"; null brings back the general text. The last two cards have no
  // progress text.
  const struct {
    const char* card;
    const char* progress;
    const char* text;
  } cases[] = {
      {"mixing", R"({"phase":"narrowing","step":4})", "Narrowing the first qualifying step…"},
      {"mixing", R"({"step":4})", "Checking n=4…"},
      {"mixing", R"({"step":4.5})", "Preparing the exact calculation…"},
      {"mixing", R"({"step":"4"})", "Preparing the exact calculation…"},
      {"mixing", "[1]", "Preparing the exact calculation…"},
      {"conductance", R"({"completedCutCount":{"$type":"bigint","value":"5"},"projectedCutCount":{"$type":"bigint","value":"70"}})",
       "Searching cuts: 5 / 70…"},
      {"conductance", R"({"completedCutCount":"5","projectedCutCount":"x"})", "Searching cuts: 5 / x…"},
      {"conductance", R"({"completedCutCount":"5","projectedCutCount":null})",
       "Preparing the exact conductance calculation…"},
      {"spectral-gap", R"({"step":4})", ""},
      {"hitting-time", R"({"step":4})", ""},
  };
  for (const auto& test : cases)
    EXPECT_EQ(ChainDynamicsPreparation::progressText(test.card, DynamicsTestSupport::tagged(test.progress)), test.text)
        << test.card << " " << test.progress;
}

} // namespace
} // namespace zelvora::chain_dynamics_preparation_tests

namespace zelvora::chain_dynamics_preparation_tests {
namespace {

TEST(ChainDynamicsPreparation, StoredValuesKeepTheStartStatesEntry) {
  ChainDynamicsInputs inputs;
  inputs.startStateID = "2";
  // From a list with one entry per state only that of the start state is kept, which keeps the
  // stored text small. The id "2" matches the numeric 2, and the status is dropped.
  const EngineJSON returnTimes =
      DynamicsTestSupport::tagged(R"({"ok":true,"status":"x","positiveReturnTimes":[{"stateId":"a"},{"stateId":2,"v":1}]})");
  EXPECT_EQ(ChainCanonicalCodec::decode(ChainDynamicsPreparation::storedMetadata("return-time", returnTimes, inputs)),
            json(R"({"ok":true,"positiveReturnTimes":[{"stateId":2,"v":1}]})"));
  // Without a start state no entry matches, and the list stays as an empty array instead of
  // disappearing.
  inputs.startStateID.reset();
  EXPECT_EQ(ChainCanonicalCodec::decode(ChainDynamicsPreparation::storedMetadata("return-time", returnTimes, inputs)),
            json(R"({"ok":true,"positiveReturnTimes":[]})"));
  // Mixing keeps its status but not the obstructions.
  const EngineJSON mixing = DynamicsTestSupport::tagged(R"({"ok":true,"status":"does_not_mix","obstructions":[1]})");
  EXPECT_EQ(ChainCanonicalCodec::decode(ChainDynamicsPreparation::storedMetadata("mixing", mixing, inputs)),
            json(R"({"ok":true,"status":"does_not_mix"})"));
  // A null result still gives an object, with ok set to null.
  EXPECT_EQ(ChainCanonicalCodec::decode(
                ChainDynamicsPreparation::storedMetadata("splitting", DynamicsTestSupport::tagged("null"), inputs)),
            json(R"({"ok":null})"));
  // A card without a reduction of its own gets its value back unchanged.
  EXPECT_EQ(ChainDynamicsPreparation::storedMetadata("kemeny", mixing, inputs), mixing);
  // This value comes from json() instead of tagged(), and storing it is refused with an exception.
  EXPECT_THROW(ChainDynamicsPreparation::storedMetadata("kemeny", json(R"({"x":1})"), inputs), ChainSourceError);
}

TEST(ChainDynamicsRestorationPreparation, MetadataEntriesOfKeptAndRecalculatedCards) {
  const ChainGraph chain = chainOf({{"a", "A"}, {"b", "B"}});
  // A callback that supplies a fixed signature, so the entries can be checked without building a
  // real one.
  const auto signature = [] { return std::string("sig"); };
  const EngineJSON kemeny = ChainDynamicsRestorationPreparation::metadataEntry(
      "kemeny", chain, {},
      DynamicsTestSupport::tagged(
          R"({"ok":true,"status":"success","kemenyConstant":{"$type":"rational","numerator":"3","denominator":"2"}})"),
      signature);
  EXPECT_EQ(*kemeny.member("valueText"), EngineJSON("3/2"));
  EXPECT_EQ(*kemeny.member("graphSignature"), EngineJSON("sig"));
  // A failed status clears the value even though ok is true. The signature is left out as well,
  // since it ties an entry to a result that was kept.
  const EngineJSON failed = ChainDynamicsRestorationPreparation::metadataEntry(
      "kemeny", chain, {}, DynamicsTestSupport::tagged(R"({"ok":true,"status":"failed"})"), signature);
  EXPECT_EQ(*failed.member("valueText"), EngineJSON(""));
  EXPECT_EQ(failed.member("graphSignature"), nullptr);

  const EngineJSON estimated = DynamicsTestSupport::tagged(
      R"({"ok":true,"coverTimes":[{"stateId":"a","status":"estimated"}],"hittingTimes":[{"stateId":"a","status":"estimated"}]})");
  ChainDynamicsInputs inputs;
  inputs.startStateID = "a";
  // Both cards get the same estimated status and the same inputs, yet the cover entry stays
  // calculated and the hitting entry does not.
  EXPECT_EQ(*ChainDynamicsRestorationPreparation::metadataEntry("cover-time", chain, inputs, estimated, signature)
                 .member("calculated"),
            EngineJSON(true));
  EXPECT_EQ(*ChainDynamicsRestorationPreparation::metadataEntry("hitting-time", chain, inputs, estimated, signature)
                 .member("calculated"),
            EngineJSON(false));
  try {
    ChainDynamicsRestorationPreparation::metadataEntry("entropy-rate", chain, {}, std::nullopt, signature);
    ADD_FAILURE() << "entropy rate has no entry";
  } catch (const ChainDynamicsError& error) {
    // The wording equals that of Metadata::Failure for an unknown card, but here it arrives as a
    // ChainDynamicsError, so callers must catch that type.
    EXPECT_EQ(error.message(), "Unknown Dynamics metadata card: entropy-rate");
  }
}

} // namespace
} // namespace zelvora::chain_dynamics_preparation_tests
