/*
 * Checks how a stored card entry is turned back into inputs plus either a rebuilt result value or
 * a request to recalculate, and how such an entry is written from a result. The table tests go
 * through one helper that fixes the chain and the signature "sig", so an entry counts as current
 * when its graphSignature is "sig". The later tests call restoration and metadataEntry directly to
 * vary where the signature comes from: a function, the graph text or the chain itself. An entry
 * must be read with the signature it was written with, or its result is dropped.
 */
#include <gtest/gtest.h>

#include "Dynamics/ChainDynamicsGraphSignature.hpp"
#include "Dynamics/ChainDynamicsMetadata.hpp"
#include "Dynamics/ChainDynamicsPreparation.hpp"
#include "Dynamics/ChainDynamicsRestorationPreparation.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "support/DynamicsTestSupport.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_dynamics_restoration_tests {
namespace {

using DynamicsTestSupport::json;

// The chain is built on first use and shared by reference, so a test that needs a different graph
// has to copy it. Its ids are a, b and c; x, q and z in the entries below therefore stand for
// deleted states.
const ChainGraph& threeStates() {
  static const ChainGraph chain = DynamicsTestSupport::chainOf({{"a", "A"}, {"b", "B"}, {"c", "C"}});
  return chain;
}

// A null entry becomes an empty optional, meaning nothing was stored, and not a JSON null. The
// signature function returns a constant, so the cases control a match purely through the text of
// their entry.
ChainDynamicsRestoration restored(std::string_view cardKey, const char* entry) {
  const std::optional<EngineJSON> stored = entry != nullptr ? std::optional<EngineJSON>(json(entry)) : std::nullopt;
  return ChainDynamicsRestorationPreparation::restoration(cardKey, stored, threeStates(), [] { return std::string("sig"); });
}

// Stored ids are filtered against the chain before use: unknown and repeated ids go, and ids that
// clash with the start state or with the other set go too, depending on the card. Recalculation is
// asked for when the entry says calculated, and not when that member is missing.
TEST(ChainDynamicsRestoration, RecalculatedCardsGetCleanedInputs) {
  struct Case {
    const char* card;
    const char* entry;
    std::optional<std::string> start;
    std::vector<std::string> targets, setA, setB, escape;
    bool recalculate;
  };
  // In the hitting-time cases the targets a, x, b, a become a, b. With start state a they shrink
  // to b, unless a starting distribution is used, when a may stay a target. In the splitting case
  // start a leaves set A, so A is b; set B then loses b because A holds it, the second c as a
  // repeat and z as unknown, which leaves c. The escape-time case keeps its start c in the escape
  // set, because there the start belongs inside.
  const Case cases[] = {
      {"hitting-time", nullptr, std::nullopt, {}, {}, {}, {}, false},
      // A deleted start state: nothing is removed for it.
      {"hitting-time", R"({"selectedStateId":"x","targetStateIds":["a","x","b","a"],"calculated":true})", std::nullopt,
       {"a", "b"}, {}, {}, {}, true},
      {"hitting-time", R"({"selectedStateId":"a","targetStateIds":["a","b"],"calculated":true})", "a", {"b"}, {}, {}, {}, true},
      {"hitting-time", R"({"selectedStateId":"a","targetStateIds":["a","b"],"useStartingDistribution":true})", "a",
       {"a", "b"}, {}, {}, {}, false},
      {"splitting", R"({"selectedStateId":"a","setAStateIds":["a","b"],"setBStateIds":["b","c","c","z"]})", "a", {}, {"b"},
       {"c"}, {}, false},
      {"escape-time", R"({"selectedStateId":"c","escapeSetStateIds":["c","q","c"],"calculated":true})", "c", {}, {}, {},
       {"c"}, true},
  };
  for (const Case& test : cases) {
    const ChainDynamicsRestoration restoration = restored(test.card, test.entry);
    SCOPED_TRACE(std::string(test.card) + " " + (test.entry != nullptr ? test.entry : "no entry"));
    EXPECT_EQ(restoration.inputs.startStateID, test.start);
    EXPECT_EQ(restoration.inputs.targetStateIDs, test.targets);
    EXPECT_EQ(restoration.inputs.setAStateIDs, test.setA);
    EXPECT_EQ(restoration.inputs.setBStateIDs, test.setB);
    EXPECT_EQ(restoration.inputs.escapeSetStateIDs, test.escape);
    EXPECT_EQ(restoration.recalculate, test.recalculate);
    // No result is rebuilt for these cards, even where the entry says calculated; the recalculate
    // flag takes the place of a value.
    EXPECT_FALSE(restoration.value);
    // None of the entries in the table stores a probabilityDisplay, so the default is expected.
    EXPECT_EQ(restoration.inputs.display, "decimal");
  }

  // The stored name probabilityDisplay differs from the input it fills, which is display.
  const ChainDynamicsRestoration distribution = restored(
      "n-step", R"({"selectedStateId":"a","stepsText":"12","stateOrder":"az","probabilityDisplay":"fraction","calculated":true})");
  EXPECT_EQ(distribution.inputs.stepsText, "12");
  EXPECT_EQ(distribution.inputs.stateOrder, "az");
  EXPECT_EQ(distribution.inputs.display, "fraction");
  EXPECT_TRUE(distribution.recalculate);
}

// These cards get their value back from the entry itself. The signature must match and the stored
// text must parse: "3/2" and "0" give a rational, with "0" read as 0 over 1, while "1/0", "-1" and
// "1 /2" give no value. For coalescence-time a finite status needs a readable valueText, but an
// infinite one needs none.
TEST(ChainDynamicsRestoration, KeptResultsAreRebuiltWhileTheSignatureHolds) {
  struct Case {
    const char* card;
    const char* entry;
    const char* value;  // nullptr: no value
  };
  // The mixing entries carry no calculated member; a null resultStatus yields nothing even with a
  // mixingTime of 3, while does_not_mix is rebuilt from its obstructions. For conductance, the
  // order a, b lacks state c, so the stored cut is returned as it stands and without a cutRank.
  // With the full order a, b, c the subset [0,1] means states a and b, and as the first subset it
  // gets rank 0.
  const Case cases[] = {
      {"kemeny", nullptr, nullptr},
      {"kemeny", R"({"graphSignature":"old","calculated":true,"valueText":"3/2"})", nullptr},
      {"kemeny", R"({"graphSignature":"sig","calculated":true,"valueText":"3/2"})",
       R"({"ok":true,"status":"success","kemenyConstant":{"$type":"rational","numerator":"3","denominator":"2"}})"},
      {"kemeny", R"({"graphSignature":"sig","calculated":true,"valueText":"0"})",
       R"({"ok":true,"status":"success","kemenyConstant":{"$type":"rational","numerator":"0","denominator":"1"}})"},
      {"kemeny", R"({"graphSignature":"sig","calculated":true,"valueText":"1/0"})", nullptr},
      {"kemeny", R"({"graphSignature":"sig","calculated":true,"valueText":"-1"})", nullptr},
      {"kemeny", R"({"graphSignature":"sig","calculated":true,"valueText":"1 /2"})", nullptr},
      {"spectral-gap", R"({"graphSignature":"sig","calculated":true,"spectralGap":0.5,"absoluteSpectralGap":0.25})",
       R"({"ok":true,"status":"success","spectralGap":0.5,"absoluteSpectralGap":0.25})"},
      {"coalescence-time", R"({"graphSignature":"sig","calculated":true,"resultStatus":"finite","valueText":"x"})", nullptr},
      {"coalescence-time", R"({"graphSignature":"sig","calculated":true,"resultStatus":"finite","valueText":"7/3"})",
       R"({"ok":true,"status":"finite","obstruction":null,
           "coalescenceTime":{"$type":"rational","numerator":"7","denominator":"3"}})"},
      {"coalescence-time", R"({"graphSignature":"sig","calculated":true,"resultStatus":"infinite"})",
       R"({"ok":true,"status":"infinite","obstruction":null})"},
      {"mixing", R"({"graphSignature":"sig","resultStatus":null,"mixingTime":3})", nullptr},
      {"mixing",
       R"({"graphSignature":"sig","resultStatus":"does_not_mix","obstructions":[{"kind":"multiple_closed_classes","classCount":2}]})",
       R"({"ok":true,"status":"does_not_mix","mixingTime":null,
           "obstructions":[{"kind":"multiple_closed_classes","classCount":2}]})"},
      // A representative naming a deleted state.
      {"conductance", R"({"graphSignature":"sig","calculated":true,"valueText":"1/3","minimizerCountText":"1",
                          "representativeStateIds":["z"],"representativeKind":"unique"})",
       nullptr},
      // A stored state order that no longer matches the chain: no refresh.
      {"conductance", R"({"graphSignature":"sig","calculated":true,"valueText":"1/3","minimizerCountText":"2",
                          "representativeStateIds":["b"],"representativeKind":"minimizing_representative",
                          "minimizerCatalog":{"kind":"fixed_size","size":1},"minimizerStateOrder":["a","b"]})",
       R"({"ok":true,"status":"success","conductance":{"$type":"rational","numerator":"1","denominator":"3"},
           "minimizerCount":{"$type":"bigint","value":"2"},"stateOrder":["a","b"],
           "minimizerCatalog":{"kind":"fixed_size","size":1},"representativeMinimizer":{"stateIds":["b"]},
           "representativeKind":"minimizing_representative","minimizerFamily":null})"},
      // Refreshed: the stored representative is a cut of the catalogue; a count of 1 is unique whatever the family.
      {"conductance", R"({"graphSignature":"sig","calculated":true,"valueText":"1/3","minimizerCountText":"1",
                          "minimizerFamily":"hypercube","familyDimension":2,"familyHoldingText":"1/2",
                          "representativeStateIds":["a","b"],"representativeKind":"minimizing_representative",
                          "minimizerCatalog":{"kind":"subsets","subsets":[[0,1]]},"minimizerStateOrder":["a","b","c"]})",
       R"({"ok":true,"status":"success","conductance":{"$type":"rational","numerator":"1","denominator":"3"},
           "minimizerCount":{"$type":"bigint","value":"1"},"stateOrder":["a","b","c"],
           "minimizerCatalog":{"kind":"subsets","subsets":[[0,1]]},"representativeMinimizer":{"stateIds":["a","b"]},
           "cutRank":{"$type":"bigint","value":"0"},"representativeKind":"unique",
           "minimizerFamily":{"family":"hypercube","dimension":2,
                              "holding":{"$type":"rational","numerator":"1","denominator":"2"}}})"},
      // A representative that is no longer a cut of the catalogue: one is drawn (here the only one).
      {"conductance", R"({"graphSignature":"sig","calculated":true,"valueText":"1","minimizerCountText":"1",
                          "representativeStateIds":["c"],"representativeKind":"unique",
                          "minimizerCatalog":{"kind":"subsets","subsets":[[0,1]]},"minimizerStateOrder":["a","b","c"]})",
       R"({"ok":true,"status":"success","conductance":{"$type":"rational","numerator":"1","denominator":"1"},
           "minimizerCount":{"$type":"bigint","value":"1"},"stateOrder":["a","b","c"],
           "minimizerCatalog":{"kind":"subsets","subsets":[[0,1]]},"representativeMinimizer":{"stateIds":["a","b"]},
           "cutRank":{"$type":"bigint","value":"0"},"representativeKind":"unique","minimizerFamily":null})"},
  };
  for (const Case& test : cases) {
    const ChainDynamicsRestoration restoration = restored(test.card, test.entry);
    SCOPED_TRACE(std::string(test.card) + " " + (test.entry != nullptr ? test.entry : "no entry"));
    // A result that cannot be rebuilt is simply left out; it does not turn into a request to
    // recalculate, not even when the signature is "old".
    EXPECT_FALSE(restoration.recalculate);
    EXPECT_EQ(restoration.value.has_value(), test.value != nullptr);
    // The presence check above does not stop the test, so this guard keeps a missing value from
    // being dereferenced.
    if (test.value != nullptr && restoration.value) {
      EXPECT_EQ(*restoration.value, DynamicsTestSupport::tagged(test.value));
    }
  }

  // The stored epsilon survives although the entry has no signature and no result, because inputs
  // do not depend on the signature check.
  EXPECT_EQ(restored("mixing", R"({"epsilonText":"1/8"})").inputs.epsilonText, "1/8");
  EXPECT_EQ(restored("mixing", nullptr).inputs.epsilonText, "1/4");
}

TEST(ChainDynamicsRestoration, StoredEntriesGiveBackTheResultsTheyWereWrittenFrom) {
  const auto signature = [] { return std::string("sig"); };
  // Both pairs hold plain C strings, which lets the braced list deduce one type. The second case
  // has denominator 1, so a whole number must also come back as a rational.
  for (const auto& [card, result] :
       {std::pair{"kemeny", R"({"ok":true,"status":"success","kemenyConstant":{"$type":"rational","numerator":"7","denominator":"4"}})"},
        std::pair{"coalescence-time", R"({"ok":true,"status":"finite","obstruction":null,
            "coalescenceTime":{"$type":"rational","numerator":"5","denominator":"1"}})"}}) {
    const EngineJSON value = DynamicsTestSupport::tagged(result);
    // Writing and reading use the same signature function, so the entry is current and the value
    // has to come back equal to the one it was written from.
    const EngineJSON entry =
        ChainDynamicsRestorationPreparation::metadataEntry(card, threeStates(), {}, value, signature);
    const ChainDynamicsRestoration restoration =
        ChainDynamicsRestorationPreparation::restoration(card, entry, threeStates(), signature);
    EXPECT_EQ(restoration.value, std::optional<EngineJSON>(value)) << card;
  }
}

TEST(ChainDynamicsRestoration, SignatureSourcesAndUnknownCards) {
  const std::string graphJSON = threeStates().jsonText();
  const std::string signature = ChainDynamicsGraphSignature::signatureOfText("kemeny", graphJSON);
  // jsonText already writes the signature as a quoted JSON string, so no quotes are added around
  // it here.
  const EngineJSON entry = json(R"({"calculated":true,"valueText":"2","graphSignature":)" +
                                ChainDynamicsValues::jsonText(EngineJSON(signature)) + "}");
  // The function argument is empty, so the graph text supplies the signature. The next call has
  // neither source and falls back to the chain, which gives the same signature for this graph.
  EXPECT_TRUE(ChainDynamicsRestorationPreparation::restoration("kemeny", entry, threeStates(), {}, graphJSON).value);
  EXPECT_TRUE(ChainDynamicsRestorationPreparation::restoration("kemeny", entry, threeStates()).value);
  // The signature function takes precedence: it returns "x", so the entry is refused although the
  // graph text would have matched.
  EXPECT_FALSE(ChainDynamicsRestorationPreparation::restoration("kemeny", entry, threeStates(), [] { return std::string("x"); },
                                                                 graphJSON)
                   .value);
  // The explicit try block allows the message to be checked as well as the type, and ADD_FAILURE
  // reports the case in which nothing is thrown.
  try {
    restored("entropy-rate", nullptr);
    ADD_FAILURE() << "entropy rate has no entry";
  } catch (const ChainDynamicsMetadata::Failure& failure) {
    EXPECT_EQ(failure.message(), "Unknown Dynamics metadata card: entropy-rate");
  }
}

// Without a signature function or graph text, entries are signed and checked with the chain itself.
TEST(ChainDynamicsRestoration, ChainObjectSignatureWithoutOtherSources) {
  // This copy can be changed without affecting the shared chain of the other tests.
  ChainGraph chain = threeStates();
  chain.nodes[1].x = 0.25;
  const EngineJSON kemeny = DynamicsTestSupport::tagged(
      R"({"ok":true,"status":"success","kemenyConstant":{"$type":"rational","numerator":"7","denominator":"4"}})");
  const EngineJSON entry = ChainDynamicsRestorationPreparation::metadataEntry("kemeny", chain, {}, kemeny);
  EXPECT_EQ(*entry.member("graphSignature"), EngineJSON(ChainDynamicsPreparation::graphSignature("kemeny", chain)));
  EXPECT_EQ(ChainDynamicsRestorationPreparation::restoration("kemeny", entry, chain).value, std::optional<EngineJSON>(kemeny));

  const std::string graphJSON = chain.jsonText();
  // Given the graph text, the entry is signed from that text and not from the chain object.
  EXPECT_EQ(*ChainDynamicsRestorationPreparation::metadataEntry("kemeny", chain, {}, kemeny, {}, graphJSON).member("graphSignature"),
            EngineJSON(ChainDynamicsGraphSignature::signatureOfText("kemeny", graphJSON)));

  ChainGraph moved = chain;
  // Moving one node from 0.25 to 2 leaves the structure as it was but changes the kemeny
  // signature, so the stored value no longer counts.
  moved.nodes[1].x = 2;
  EXPECT_FALSE(ChainDynamicsRestorationPreparation::restoration("kemeny", entry, moved).value);
  // Spectral results only follow the structure.
  const EngineJSON spectral = ChainDynamicsRestorationPreparation::metadataEntry(
      "spectral-gap", chain, {}, DynamicsTestSupport::tagged(R"({"ok":true,"status":"success","spectralGap":0.5,"absoluteSpectralGap":0.25})"));
  EXPECT_TRUE(ChainDynamicsRestorationPreparation::restoration("spectral-gap", spectral, moved).value);
}

} // namespace
} // namespace zelvora::chain_dynamics_restoration_tests
