/*
 * Runs the chain dynamics value readers and writers, and the state-selection helpers, on small
 * hand-written JSON documents and graphs. Each check builds its input from text, passes it to one
 * helper and compares the result with an exact rational, a string or an expected JSON document.
 * Unusable input is mostly reported by an empty optional, so EXPECT_FALSE on a reader's result
 * means "no value", not the value false. One malformed starting distribution is expected to throw
 * instead. The tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include "Dynamics/ChainDynamicsEngine.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainSourceError.hpp"
#include "support/DynamicsTestSupport.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_dynamics_values_tests {
namespace {

namespace Values = ChainDynamicsValues;
using DynamicsTestSupport::chainOf;
using DynamicsTestSupport::json;
using DynamicsTestSupport::tagged;

TEST(ChainDynamicsValues, ScalarTextAndNumberReaders) {
  // The member big is 2^53 + 1, which a double cannot represent, while safe is 2^53 - 1, the
  // largest integer below which no double precision is lost. The raw literal is split between
  // members, so the two pieces join into one document.
  const EngineJSON members = json(R"({"t":true,"i":-7,"d":2.50,"s":"x","n":null,"a":[1],"big":9007199254740993,)"
                                  R"("safe":9007199254740991,"four":4.0,"half":2.5,"three":"3"})");
  // Booleans and numbers are given as text too. A number is written from its value and not from
  // its spelling, so 2.50 comes back as 2.5.
  EXPECT_EQ(Values::text(members.member("t")), "true");
  EXPECT_EQ(Values::text(members.member("i")), "-7");
  EXPECT_EQ(Values::text(members.member("d")), "2.5");
  EXPECT_EQ(Values::text(members.member("s")), "x");
  // Null, an array and an absent key all yield the fallback passed as second argument.
  for (const char* key : {"n", "a", "missing"}) EXPECT_EQ(Values::text(members.member(key), "-"), "-") << key;

  // What counts is the value: 4.0 is accepted as the integer 4.
  EXPECT_EQ(Values::integerMember(members.member("safe")), 9007199254740991);
  EXPECT_EQ(Values::integerMember(members.member("four")), 4);
  EXPECT_EQ(Values::integerMember(members.member("i")), -7);
  // No rounding and no conversion takes place: a number past the exact range, a fraction, the
  // string "3" and the boolean true each give no value.
  for (const char* key : {"big", "half", "three", "t", "n", "missing"})
    EXPECT_FALSE(Values::integerMember(members.member(key))) << key;

  // Integers widen to double here, but numeric text is still not parsed.
  EXPECT_EQ(Values::doubleMember(members.member("half")), 2.5);
  EXPECT_EQ(Values::doubleMember(members.member("i")), -7.0);
  EXPECT_FALSE(Values::doubleMember(members.member("three")));

  const EngineJSON mixed = json(R"(["a",1,true,null,[2],{}])");
  // Elements without scalar text become empty strings instead of being dropped, so the six inputs
  // give six outputs and positions stay aligned.
  EXPECT_EQ(Values::stringList(&mixed),
            (std::vector<std::string>{"a", "1", "true", "", "", ""}));
  EXPECT_TRUE(Values::stringList(members.member("s")).empty());
  EXPECT_TRUE(Values::stringList(nullptr).empty());
}

TEST(ChainDynamicsValues, CanonicalRationalsAndBigIntegers) {
  // The reader takes a pointer, so the parsed document needs a named local that lives through the
  // call.
  const auto rational = [](const char* text) {
    const EngineJSON value = json(text);
    return Values::rationalMember(&value);
  };
  const auto bigInt = [](const EngineJSON& value) { return Values::bigIntMember(&value); };
  // Parts may be JSON numbers or digit strings. The result is reduced with a positive denominator:
  // 6/-4 is divided by 2 and the sign moves up, giving -3/2.
  EXPECT_EQ(rational(R"({"$type":"rational","numerator":6,"denominator":"-4"})"), ExactRational(-3, 2));
  EXPECT_EQ(rational(R"({"$type":"rational","numerator":"007","denominator":"1"})"), ExactRational(7, 1));
  // In order: a zero denominator, a tag in the wrong case, a part that is not an integer, a bare
  // string and an object without a tag.
  for (const char* absent : {R"({"$type":"rational","numerator":"1","denominator":"0"})",
                             R"({"$type":"Rational","numerator":"1","denominator":"2"})",
                             R"({"$type":"rational","numerator":"1.5","denominator":"2"})", R"("1/2")", "{}"})
    EXPECT_FALSE(rational(absent)) << absent;
  // Writing is stricter than reading: both parts are always emitted as strings.
  EXPECT_EQ(Values::rationalValue(ExactRational(-3, 2)),
            json(R"({"$type":"rational","numerator":"-3","denominator":"2"})"));

  // Thirty digits do not fit in 64 bits, so the value is built from text and must survive a round
  // trip unchanged.
  const mpz_class huge("-123456789012345678901234567890");
  EXPECT_EQ(Values::bigIntValue(huge), json(R"({"$type":"bigint","value":"-123456789012345678901234567890"})"));
  EXPECT_EQ(bigInt(Values::bigIntValue(huge)), huge);
  EXPECT_EQ(bigInt(json(R"({"$type":"bigint","value":12})")), mpz_class(12));
  EXPECT_FALSE(bigInt(json(R"({"$type":"bigint","value":"1e3"})")));
  EXPECT_FALSE(bigInt(json(R"({"$type":"rational","value":"3"})")));
}

TEST(ChainDynamicsValues, FractionLatexAndDigitCounts) {
  EXPECT_EQ(Values::fractionLatex(ExactRational(5, 1)), "5");
  EXPECT_EQ(Values::fractionLatex(ExactRational(-1, 2)), "\\frac{-1}{2}");
  // The minus sign is not counted as a digit: "-120" has 3, though the numerator text keeps its
  // sign.
  EXPECT_EQ(Values::digitCounts("-120", "7"),
            json(R"({"numeratorDigits":3,"denominatorDigits":1,"numerator":"-120","denominator":"7"})"));
  EXPECT_EQ(Values::digitCounts(ExactRational(-3, 40)),
            json(R"({"numeratorDigits":1,"denominatorDigits":2,"numerator":"-3","denominator":"40"})"));
}

TEST(ChainDynamicsValues, StartingDistributionMustCoverEveryStateOnceAndSumToOne) {
  const ChainGraph graph = chainOf({{"a", "A"}, {"b", "B"}, {"c", "C"}});
  const auto entry = [](const char* id, const char* numerator, const char* denominator) {
    return std::string(R"({"stateId":")") + id + R"(","probability":{"$type":"rational","numerator":")" + numerator +
           R"(","denominator":")" + denominator + R"("}})";
  };
  // Joins the entries into one array text. At size 1 the text holds just the opening bracket, so
  // the comma is skipped before the first entry.
  const auto distribution = [&](std::vector<std::string> entries) {
    ChainDynamicsInputs inputs;
    std::string text = "[";
    for (const std::string& written : entries) text += (text.size() > 1 ? "," : "") + written;
    inputs.startingDistribution = tagged(text + "]");
    return Values::startingDistribution(inputs, graph);
  };
  const std::string third = entry("c", "1", "3");
  // Exact arithmetic matters here: 1/3 + 1/3 + 1/3 is exactly 1, with no tolerance needed.
  const auto thirds = distribution({entry("a", "1", "3"), entry("b", "1", "3"), third});
  ASSERT_TRUE(thirds);
  EXPECT_EQ(thirds->arrayPayload()->size(), 3U);

  struct Case {
    const char* name;
    std::vector<std::string> entries;
  };
  // Each row isolates one reason for refusal. "negative" still sums to 1 (-1/2 + 1 + 1/2) and
  // "repeated id" has three entries summing to 1, so a check of count or total alone would let
  // them through. "short of one" covers all states but reaches only 11/12.
  for (const Case& c : {Case{"two of three", {entry("a", "1", "2"), entry("b", "1", "2")}},
                        Case{"repeated id", {entry("a", "1", "2"), entry("b", "1", "2"), entry("a", "0", "1")}},
                        Case{"negative", {entry("a", "-1", "2"), entry("b", "1", "1"), entry("c", "1", "2")}},
                        Case{"unknown id", {entry("a", "1", "3"), entry("b", "1", "3"), entry("x", "1", "3")}},
                        Case{"short of one", {entry("a", "1", "3"), entry("b", "1", "3"), entry("c", "1", "4")}},
                        Case{"no object", {entry("a", "1", "2"), entry("b", "1", "2"), "7"}}})
    EXPECT_FALSE(distribution(c.entries)) << c.name;

  EXPECT_FALSE(Values::startingDistribution(ChainDynamicsInputs(), graph));
  ChainDynamicsInputs broken;
  // A plain object in place of the tagged array throws, whereas a tagged array with bad contents
  // just gives no result.
  broken.startingDistribution = json(R"({"stateId":"a"})");
  EXPECT_THROW(Values::startingDistribution(broken, graph), ChainSourceError);
  ChainDynamicsInputs empty;
  // With no states there is nothing left uncovered, yet the empty list is refused; a sum over no
  // entries is 0, not 1.
  empty.startingDistribution = tagged("[]");
  EXPECT_FALSE(Values::startingDistribution(empty, ChainGraph()));
}

TEST(ChainDynamicsValues, EpsilonIsStrictlyBetweenZeroAndOne) {
  // The text is evaluated as an expression after surrounding whitespace is ignored. Decimals stay
  // exact (0.05 is 5/100, so 1/20), and 1/2 - 1/3 gives 1/6.
  EXPECT_EQ(Values::epsilon("  1/4 "), ExactRational(1, 4));
  EXPECT_EQ(Values::epsilon("0.05"), ExactRational(1, 20));
  EXPECT_EQ(Values::epsilon("\n1/2 - 1/3"), ExactRational(1, 6));
  EXPECT_EQ(Values::epsilon("\\frac{1}{10}"), ExactRational(1, 10));
  // Both ends of the interval are excluded, and text that has no value, such as "1/0", is refused
  // without throwing.
  for (const char* refused : {"1", "0", "3/2", "abc", "", "1/0", "-1/4"}) EXPECT_FALSE(Values::epsilon(refused)) << refused;
}

TEST(ChainDynamicsValues, CardKeysTextsAndGraphArgument) {
  // Some card keys differ from their calculator's name, and the rest pass through unchanged.
  for (const auto& [key, calculator] : std::vector<std::pair<std::string, std::string>>{
           {"n-step", "distribution"}, {"hitting-time", "hitting"}, {"coalescence-time", "coalescence"},
           {"kemeny", "kemeny"}, {"entropy-rate", "entropy-rate"}, {"__analysis", "__analysis"}})
    EXPECT_EQ(Values::calculatorCardKey(key), calculator);

  // The outer pairs keep the order they were given in (b before a), while the keys of a nested
  // object come out sorted (x before y).
  EXPECT_EQ(Values::objectText({{"b", EngineJSON(1)}, {"a", json(R"({"y":1,"x":2})")}}), R"({"b":1,"a":{"x":2,"y":1}})");
  EXPECT_EQ(Values::jsonText(json(R"({"u":"a/b","z":[1.50]})")), R"({"u":"a/b","z":[1.5]})");

  // The capitalised mode ends up as "directed" in the argument, while the extra node members
  // uniform and tag are carried through.
  ChainGraph graph = ChainGraph::fromJSONText(
      R"({"mode":"Undirected","nodes":[{"id":"a","name":"A","x":1.5,"y":0,"uniform":true,"tag":7}],)"
      R"("edges":[{"id":"e","from":"a","to":"a","weight":"1"}]})");
  const EngineJSON argument = Values::graphArgument(graph);
  EXPECT_EQ(argument, json(R"({"mode":"directed","nodes":[{"id":"a","name":"A","x":1.5,"y":0,"uniform":true,"tag":7}],)"
                           R"("edges":[{"id":"e","from":"a","to":"a","weight":"1"}]})"));
  graph.mode = "undirected";
  EXPECT_EQ(*Values::graphArgument(graph).member("mode"), EngineJSON("undirected"));
}

TEST(ChainDynamicsEngineStates, SelectionsAreFilteredAgainstTheChain) {
  using namespace ChainDynamicsEngine;
  StateIDSet seen;
  // The result keeps the order of first mention: x is unknown and the second b is a repeat,
  // leaving b, a. The set passed in is filled with the accepted ids.
  EXPECT_EQ(knownStateIDs({"b", "x", "a", "b"}, {"a", "b"}, seen), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(seen, (StateIDSet{"a", "b"}));

  const ChainGraph graph = chainOf({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}});
  const std::vector<std::string> ids = stateIDs(graph.nodes);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "d"}));
  ChainDynamicsInputs inputs;
  // The targets are the states outside the escape set, in chain order; the unknown id zz has no
  // effect.
  inputs.escapeSetStateIDs = {"zz", "c"};
  EXPECT_EQ(escapeTargetStateIDs(ids, inputs), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(stateIDsOutside({"d", "a", "b"}, {"a"}), (std::vector<std::string>{"d", "b"}));

  inputs.startStateID = "b";
  const auto probability = [](const EngineJSON& entry) { return *entry.member("probability"); };
  // Every state gets an entry, including those with probability 0, so the result has the same
  // length and order as the nodes.
  const EngineJSON pointMass = pointMassDistribution(graph.nodes, inputs);
  EXPECT_EQ(pointMass.arrayPayload()->size(), 4U);
  EXPECT_EQ(pointMass.arrayPayload()->at(1),
            json(R"({"stateId":"b","probability":{"$type":"rational","numerator":"1","denominator":"1"}})"));
  EXPECT_EQ(probability(pointMass.arrayPayload()->at(0)), json(R"({"$type":"rational","numerator":"0","denominator":"1"})"));
  // An unknown start state does not fail: no entry receives the mass and all numerators are 0.
  inputs.startStateID = "nowhere";
  const EngineJSON nowhere = pointMassDistribution(graph.nodes, inputs);
  for (const EngineJSON& entry : *nowhere.arrayPayload())
    EXPECT_EQ(*probability(entry).member("numerator"), EngineJSON("0"));

  // A value that is not an object contributes no members, so only the id remains. In the next
  // check the node's own id replaces the "q" already present.
  EXPECT_EQ(entryWithStateID(graph.nodes[0], EngineJSON(3)), json(R"({"stateId":"a"})"));
  EXPECT_EQ(entryWithStateID(graph.nodes[0], json(R"({"stateId":"q","status":"finite"})")),
            json(R"({"stateId":"a","status":"finite"})"));
}

} // namespace
} // namespace zelvora::chain_dynamics_values_tests
