/*
 * Checks the texts and lookups of ChainDynamicsFormatting against literal expectations. The
 * message tests feed small JSON documents to the failure and obstruction functions and compare
 * whole sentences, so a changed word fails them. The lookup tests cover exact values, result rows,
 * LaTeX sets, state names and probability entry lists. Much of the input is deliberately
 * irregular, with duplicate ids, empty names, wrong JSON types or absent values, because the
 * fallbacks for these are part of what is checked.
 */
#include <gtest/gtest.h>

#include "Dynamics/ChainDynamicsFormatting.hpp"
#include "support/DynamicsTestSupport.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_dynamics_formatting_tests {
namespace {

namespace Formatting = ChainDynamicsFormatting;
using DynamicsTestSupport::chainOf;
using DynamicsTestSupport::json;

// Parses the document on each call, so a table row can hold plain text for both the card key and
// the engine's answer.
std::string failure(std::string_view card, std::string_view document) {
  return Formatting::failureMessage(card, json(document));
}

TEST(ChainDynamicsFormattingMessages, FailureRulesInOrderAndFallbackSubjects) {
  struct Case {
    const char* card;
    const char* document;
    const char* message;
  };
  // Order matters in the first two rows: invalid_chain wins over trivial_chain, which in turn wins
  // over reducible_chain. Later rows show that a rule is tied to its card and to its member:
  // state_space_limit explains a conductance failure as a reason but not as an error, and
  // nonreversible_chain means nothing to kemeny. A reason that is no string, or a document that is
  // no object, ends in the card's fallback sentence.
  for (const Case& c : {
           Case{"spectral", R"({"status":"trivial_chain","error":"invalid_chain"})",
                "Complete outgoing probabilities before calculating."},
           Case{"spectral", R"({"status":"trivial_chain","reason":"reducible_chain"})",
                "A single-state chain has no nontrivial eigenvalues, so its spectral gaps are undefined."},
           Case{"kemeny", R"({"reason":"nonreversible_chain"})", "Could not calculate Kemeny's constant."},
           Case{"kemeny", R"({"reason":"reducible_chain"})", "Kemeny's constant requires an irreducible chain."},
           Case{"spectral", R"({"reason":"nonreversible_chain"})",
                "Spectral gap calculation currently supports reversible chains."},
           Case{"spectral", R"({"error":"spectral_complexity_limit"})", "This chain exceeds the spectral calculation limit."},
           Case{"conductance", R"({"error":"state_space_limit"})", "Could not calculate conductance."},
           Case{"conductance", R"({"reason":"state_space_limit"})", "Exact conductance supports at most 18 states."},
           Case{"coalescence", R"({"reason":"coalescence_state_space_limit"})", "Could not calculate coalescence time."},
           Case{"coalescence", R"({"error":"coalescence_equation_limit"})",
                "Exact calculation exceeds the 8,192-equation limit."},
           Case{"hitting-time", "{}", "Could not calculate dynamics result."},
           Case{"kemeny", R"({"reason":1})", "Could not calculate Kemeny's constant."},
           Case{"mixing", R"(["error"])", "Could not calculate mixing time."},
       })
    EXPECT_EQ(failure(c.card, c.document), c.message) << c.card << " " << c.document;

  // With an empty document no rule applies, so what is left is the subject chosen by card key.
  // These are the short keys; the row for hitting-time above gets the general subject because that
  // key is not among them.
  for (const auto& [card, subject] : std::vector<std::pair<const char*, const char*>>{
           {"splitting", "splitting probability"}, {"hitting", "hitting time"}, {"distribution", "n-step distribution"},
           {"return", "return time"}, {"escape", "escape time"}, {"cover", "cover time"}, {"spectral", "spectral gaps"},
           {"entropy-rate", "entropy rate"}, {"__analysis", "dynamics result"}})
    EXPECT_EQ(failure(card, "{}"), "Could not calculate " + std::string(subject) + ".");
}

TEST(ChainDynamicsFormattingMessages, ObstructionExplanations) {
  // The parsed value needs a name here, as the function takes a pointer to it; the returned
  // message is a string of its own and outlives it.
  const auto mixing = [](const char* obstructions) {
    const EngineJSON value = json(obstructions);
    return Formatting::mixingObstructionMessage(&value);
  };
  EXPECT_EQ(Formatting::mixingObstructionMessage(nullptr), "This chain does not mix.");
  // Mixing obstructions are expected as a list, so even a known kind gets the general sentence
  // when it comes as a bare object.
  EXPECT_EQ(mixing(R"({"kind":"periodic_closed_class","period":2})"), "This chain does not mix.");
  EXPECT_EQ(mixing(R"([{"kind":"hypercube_parity"},{"kind":"other"}])"), "This chain does not mix.");
  EXPECT_EQ(mixing(R"([{"kind":"periodic_closed_class","period":2}])"),
            "Starting from a state in this closed class, the chain cycles through 2 groups of states in a fixed order. "
            "Its distribution will keep oscillating between these groups instead of approaching π.");
  // The count 3.0 is written as 3 in the sentence.
  EXPECT_EQ(mixing(R"([{"kind":"multiple_closed_classes","classCount":3.0}])"),
            "The chain has 3 separate closed classes, so its distribution is not guaranteed to approach π.");
  // When both kinds are present a combined sentence replaces the two single ones. It gives the
  // class count, 2, and leaves the period of 4 out.
  EXPECT_EQ(mixing(R"([{"kind":"periodic_closed_class","period":4},{"kind":"multiple_closed_classes","classCount":2}])"),
            "The chain has 2 separate closed classes, with periodic cycling inside at least one. Its distribution can "
            "remain separated or keep oscillating instead of approaching π.");

  // Unlike mixing, coalescence takes a single obstruction object rather than a list.
  const auto coalescence = [](const char* obstruction) {
    const EngineJSON value = json(obstruction);
    return Formatting::coalescenceObstructionMessage(&value);
  };
  const std::string periodic = "Under simultaneous moves, particles that start in different cyclic classes remain in "
                               "different classes and can never merge. This chain’s closed class has period ";
  EXPECT_EQ(coalescence(R"({"kind":"periodic_closed_class","period":3})"), periodic + "3.");
  // A missing period leaves its place empty, so the sentence ends in "period ." with the space
  // kept.
  EXPECT_EQ(coalescence(R"({"kind":"periodic_closed_class"})"), periodic.substr(0, periodic.size() - 1) + " .");
  EXPECT_EQ(coalescence(R"({"kind":"hypercube_parity"})"),
            "On a non-lazy hypercube, particles in the two parity classes can never merge with each other under "
            "simultaneous moves.");
  EXPECT_EQ(coalescence(R"({"kind":"multiple_closed_classes"})"),
            "Particles in separate closed communicating classes can never leave their classes or merge with each other.");
  EXPECT_EQ(Formatting::coalescenceObstructionMessage(nullptr),
            "Full coalescence is impossible: some particles can never reach the same state at the same time.");

  EXPECT_EQ(Formatting::infiniteReturnMessage("b"),
            "The chain has a nonzero chance of never returning to b, which makes the probability-weighted average "
            "return time infinite.");
  // The lookup goes by the short key, not by the cardKey of the card it returns: coalescence finds
  // the card whose cardKey is coalescence-time, and that longer key finds nothing.
  EXPECT_EQ(Formatting::catalogCard("coalescence")->cardKey, "coalescence-time");
  EXPECT_FALSE(Formatting::catalogCard("coalescence-time"));
}

TEST(ChainDynamicsFormattingLookups, ValuesRowsAndNames) {
  const ExactRational twoThirds(2, 3);
  // The last argument is the number of decimals, with the last digit rounded: 2/3 gives 0.667 for
  // 3 and 0.67 for 2. A fraction ignores it and drops a denominator of 1, and a format that is
  // neither name is treated as decimal.
  EXPECT_EQ(Formatting::exactValueText(twoThirds, "fraction", 3), "2/3");
  EXPECT_EQ(Formatting::exactValueText(twoThirds, "decimal", 3), "0.667");
  EXPECT_EQ(Formatting::exactValueText(twoThirds, "decimal", 2), "0.67");
  EXPECT_EQ(Formatting::exactValueText(ExactRational(5, 1), "fraction", 2), "5");
  EXPECT_EQ(Formatting::exactValueText(ExactRational(5, 1), "other", 3), "5.000");
  EXPECT_EQ(Formatting::exactValueText(ExactRational(5, 1), "decimal", 2), "5.00");

  const ChainDynamicsResult::Row row = Formatting::valueRow("value", "K", "K", ExactRational(3, 2), "decimal", 3);
  EXPECT_EQ(row.latex, "K = 1.500");
  EXPECT_EQ(row.text, "K = 1.500");
  // The exact details keep 3/2 as digit strings with their lengths, although the row itself shows
  // the decimal 1.500.
  EXPECT_EQ(row.exactDetails, json(R"({"numeratorDigits":1,"denominatorDigits":1,"numerator":"3","denominator":"2"})"));
  // The minus sign goes into the numerator, not in front of the fraction.
  EXPECT_EQ(Formatting::valueRow("v", "V", "V", ExactRational(-3, 2), "fraction", 3).latex, "V = \\frac{-3}{2}");
  const ChainDynamicsResult::Row infinity = Formatting::infiniteRow("value", "K", "K");
  EXPECT_EQ(infinity.latex, "K = \\infty");
  EXPECT_EQ(infinity.text, "K = infinity");
  // Infinity has no numerator or denominator, so the row carries no exact details.
  EXPECT_FALSE(infinity.exactDetails);

  // The id a occurs twice and e has an empty name. Lookups take the first a, so the name "second"
  // must not turn up below.
  const ChainGraph graph = chainOf({{"a", "a"}, {"b", "b"}, {"c", "c"}, {"e", ""}, {"a", "second"}});
  EXPECT_EQ(Formatting::latexSetPieces("A", {"a"}, graph), (std::vector<std::string>{"A = \\{\\mathrm{a}\\}"}));
  // One piece per state: the opening brace belongs to the first piece, the closing brace to the
  // last, and each comma stays with the state before it. An empty set yields no pieces at all, not
  // a pair of braces.
  EXPECT_EQ(Formatting::latexSetPieces("A", {"a", "b", "c"}, graph),
            (std::vector<std::string>{"A = \\{\\mathrm{a},", "\\mathrm{b},", "\\mathrm{c}\\}"}));
  EXPECT_TRUE(Formatting::latexSetPieces("A", {}, graph).empty());
  EXPECT_EQ(Formatting::stateName(graph, "x"), "x");
  // stateName returns an empty name as it stands and falls back to the id just for an unknown
  // state, while displayName replaces the empty name with the id e.
  EXPECT_EQ(Formatting::stateName(graph, "e"), "");
  EXPECT_EQ(Formatting::stateName(graph, "a"), "a");
  EXPECT_EQ(Formatting::displayName(graph.nodes[3]), "e");
  EXPECT_EQ(Formatting::nodeWithID(graph.nodes, "a"), &graph.nodes[0]);
  EXPECT_EQ(Formatting::nodeWithID(graph.nodes, std::nullopt), nullptr);

  const mpz_class fifty("12345678901234567890123456789012345678901234567890");
  // Fifty digits are not yet long and fifty-one are. The minus sign does not count as a digit, and
  // a long denominator is enough even under a numerator of 1.
  EXPECT_FALSE(Formatting::isLongExactValue(ExactRational::integer(fifty)));
  EXPECT_FALSE(Formatting::isLongExactValue(ExactRational::integer(-fifty)));
  EXPECT_TRUE(Formatting::isLongExactValue(ExactRational::integer(fifty * 10)));
  EXPECT_TRUE(Formatting::isLongExactValue(ExactRational(mpz_class(1), fifty * 10)));
  EXPECT_EQ(Formatting::integerText(mpz_class(-42)), "-42");
}

TEST(ChainDynamicsFormattingLookups, EntryListsAndNodes) {
  const EngineJSON entries = json(R"([{"stateId":"a","probability":{"$type":"rational","numerator":"1","denominator":"3"}},)"
                                  R"({"stateId":"b","probability":{"$type":"rational","numerator":"0","denominator":"1"}},)"
                                  R"({"stateId":"a","probability":{"$type":"rational","numerator":"2","denominator":"3"}},)"
                                  R"(7,{"stateId":"c","probability":0.5}])");
  const EngineJSON::Array& list = *entries.arrayPayload();
  // Just the tagged rationals are taken, in list order and with both entries for a; the bare 7 and
  // the decimal 0.5 are passed over.
  EXPECT_EQ(Formatting::entryProbabilities(list), (std::vector<ExactRational>{{1, 3}, {0, 1}, {2, 3}}));
  EXPECT_EQ(Formatting::entryForState(list, "a"), &list[0]);
  EXPECT_EQ(Formatting::entryForState(list, std::nullopt), nullptr);
  const EngineJSON::Object table = Formatting::probabilityByState(list);
  // For a repeated state the table keeps the later entry, 2/3, whereas entryForState returns the
  // first. The bare 7 has no state id and lands under the empty key with a null value.
  EXPECT_EQ(table.at("a"), json(R"({"$type":"rational","numerator":"2","denominator":"3"})"));
  EXPECT_TRUE(table.at("").isNull());
  // Leaving out a and the empty id removes both a entries and the 7, so b and c remain.
  EXPECT_EQ(Formatting::entriesOutside(list, {"a", ""}).size(), 2U);
  EXPECT_EQ(Formatting::statesOutside({"c", "a", "b"}, {"a"}), (std::vector<std::string>{"c", "b"}));

  const ChainGraph graph = chainOf({{"a", "State 10"}, {"b", "State 2"}, {"c", "State 1"}, {"d", "State 2"}});
  // Just b counts, with an exact 0. The state d is absent from the table, which is not the same as
  // having zero mass; it and the decimal for c also make the next check false.
  EXPECT_EQ(Formatting::zeroMassNodes(graph.nodes, table).size(), 1U);
  EXPECT_FALSE(Formatting::allNodesHaveExactValue(graph.nodes, table));
  EXPECT_FALSE(Formatting::allNodesHaveExactValue(graph.nodes, {}));
  EXPECT_TRUE(Formatting::allNodesHaveExactValue({}, {}));
  std::vector<std::string> order;
  for (const ChainNode& node : Formatting::nodesSortedByName(graph.nodes)) order.push_back(node.id);
  // Names sort by the number inside them, so State 2 comes before State 10, which plain character
  // order would reverse. b and d share a name and come out in graph order.
  EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "d", "a"}));
}

} // namespace
} // namespace zelvora::chain_dynamics_formatting_tests
