/*
 * Turns small JSON graphs into exact random walks and checks four results: the signature text, the
 * transition probabilities, the canonical run configuration and the verdict on end conditions.
 * Graphs mostly come from one text-pasting helper. Signatures and configurations are compared as
 * whole strings, so member order and number form count as much as the values. Refusals are
 * compared as message text, where an empty string means that the call went through.
 */
#include "Simulation/NativeSimulationConfigurationBuilder.hpp"

#include <gtest/gtest.h>

#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/SimulationTestSupport.hpp"

namespace zelvora::native_simulation_configuration_builder_tests {
namespace {

using namespace simulation_test;

using Builder = NativeSimulationConfigurationBuilder;

// Two states a, b and edges written as [id, from, to, weight] (weight null leaves it out).
EngineJSON chain(const std::string& edges, const std::string& nodes = R"([{"id":"a","x":1},{"id":"b"}])") {
  // Both arguments are pasted in as they are, so each must be the full text of a JSON array. An
  // edge has no weight when its object simply omits that member.
  return json(R"({"nodes":)" + nodes + R"(,"edges":)" + edges + "}");
}

// Probabilities appear in lowest terms, as two decimal strings beside the edge's ends. The
// comparison is on text, so a changed member order or an added space would count as a different
// walk.
constexpr const char* halfSignature =
    R"({"stateIds":["a","b"],"transitions":[{"edgeId":"e1","fromStateId":"a","toStateId":"b","numerator":"1","denominator":"2"}]})";

TEST(NativeSimulationConfigurationBuilder, SignsTheExactWalk) {
  // Four spellings of one half must give the same text: 2/4 is reduced by 2, 0.50 is read as an
  // exact decimal, and spaces around the number are ignored.
  for (const char* weight : {"2/4", "1/2", "0.5", " 0.50 "})
    EXPECT_EQ(Builder::kernelSignature(chain(std::string(R"([{"id":"e1","from":"a","to":"b","weight":")") + weight + "\"}]")),
              halfSignature)
        << weight;
  // Moving a node or adding members leaves the signature; other texts are written as themselves.
  EXPECT_EQ(Builder::kernelSignature(chain(R"([{"id":"e1","from":"a","to":"b","weight":"2/4","label":"x"}])",
                                           R"([{"id":"a","x":99},{"id":"b","name":"B"}])")),
            halfSignature);
  // An edge without a weight counts as 0/1 here and is still listed, and a state that no edge
  // touches stays in stateIds. In the text, quotes are escaped, the slash is not, and é is written
  // as its two UTF-8 bytes.
  EXPECT_EQ(Builder::kernelSignature(chain(R"([{"id":"e/\"1\"","from":"a","to":"b"}])", R"([{"id":"a"},{"id":"b"},{"id":"é"}])")),
            "{\"stateIds\":[\"a\",\"b\",\"\xC3\xA9\"],\"transitions\":[{\"edgeId\":\"e/\\\"1\\\"\",\"fromStateId\":\"a\","
            "\"toStateId\":\"b\",\"numerator\":\"0\",\"denominator\":\"1\"}]}");
  // Both graphs hold the same two edges and differ only in their order. The signature follows the
  // order of the edge array, so it tells them apart.
  const EngineJSON forward = chain(R"([{"id":"e1","from":"a","to":"b","weight":"1"},{"id":"e2","from":"b","to":"a","weight":"1"}])");
  const EngineJSON reordered = chain(R"([{"id":"e2","from":"b","to":"a","weight":"1"},{"id":"e1","from":"a","to":"b","weight":"1"}])");
  EXPECT_NE(Builder::kernelSignature(forward), Builder::kernelSignature(reordered));
}

TEST(NativeSimulationConfigurationBuilder, ReadsKernelTransitions) {
  // Node a is marked uniform, so its three outgoing edges get 1/3 each, whatever their weights (0,
  // 1 and none). The edges e2 and e3 both run from a to b, yet they stay separate transitions and
  // are not merged into one of 2/3.
  const EngineJSON uniform = chain(R"([{"id":"e1","from":"a","to":"a","weight":"0"},{"id":"e2","from":"a","to":"b","weight":"1"},
                                      {"id":"e3","from":"a","to":"b"},{"id":"e4","from":"b","to":"b","weight":"1"}])",
                                   R"([{"id":"a","uniform":true},{"id":"b","uniform":"true"}])");
  std::vector<ExactRational> probabilities;
  for (const auto& transition : Builder::kernelTransitions(uniform)) probabilities.push_back(transition.probability);
  EXPECT_EQ(probabilities, (std::vector<ExactRational>{{1, 3}, {1, 3}, {1, 3}, {1, 1}}));

  // One message covers both kinds of bad edge: a weight that is above one or not a number, and a
  // source that is unknown or absent.
  const std::string invalid = "TypeError: Edge must have a valid probability weight and source node.";
  for (const char* edges : {R"([{"id":"e","from":"a","to":"b","weight":"3/2"}])", R"([{"id":"e","from":"a","to":"b","weight":"abc"}])",
                            R"([{"id":"e","from":"z","to":"b","weight":"1"}])", R"([{"id":"e","to":"b","weight":"1"}])"})
    EXPECT_EQ(failure([&] { Builder::kernelTransitions(chain(edges)); }), invalid) << edges;
  // A missing node list, one that is not an array, a node without an id and a graph that is itself
  // an array all end as a walk with no states, so they share this message.
  for (const char* graph : {R"({"edges":[]})", R"({"nodes":{},"edges":[]})", R"({"nodes":[{"name":"a"}],"edges":[]})", "[]"})
    EXPECT_EQ(failure([&] { Builder::kernelSignature(json(graph)); }), "RangeError: Random walks require at least one state.") << graph;
}

// The starting distribution of a configuration as "state=n/d " per item, other values as JSON.
std::string startingDistribution(const NativeSimulationConfiguration& configuration) {
  std::string written;
  // Canonical objects hold their fields as name and value pairs, so fields are found through the
  // helper and not as plain JSON members. Each item must carry both a stateId and a probability.
  for (const EngineJSON& item : canonicalArrayItems(canonicalObjectField(&configuration.canonical, "startingDistribution"))) {
    const EngineJSON* probability = canonicalObjectField(&item, "probability");
    written += *canonicalValueMember(canonicalObjectField(&item, "stateId"))->stringPayload() + "=";
    // Only a value tagged rational is shortened to n/d. Anything else is printed in full, which
    // lets the cases below see whether a probability was converted or kept as given.
    written += probability->memberIsString("$type", "rational")
                   ? *probability->member("numerator")->stringPayload() + "/" + *probability->member("denominator")->stringPayload()
                   : probability->encode();
    // The space follows every item, the last one too, so expected texts end in a space.
    written += " ";
  }
  return written;
}

TEST(NativeSimulationConfigurationBuilder, BuildsRunConfigurations) {
  const Builder builder;
  const EngineJSON graph = chain(R"([{"id":"e1","from":"a","to":"b","weight":"2/4"},{"id":"e2","from":"a","to":"a","weight":"1/2"},
                                    {"id":"e3","from":"b","to":"a","weight":"1"}])");
  // The seed is 2^64 - 1, the largest one accepted. With neither a distribution nor a starting
  // state given, the two states share the start equally, 1/2 each.
  const NativeSimulationConfiguration configuration = builder.configuration(graph, std::nullopt, "18446744073709551615", std::nullopt);
  EXPECT_EQ(configuration.canonical.encode(),
            R"({"$type":"object","fields":[)"
            R"(["stateIds",{"$type":"array","items":[{"$type":"string","value":"a"},{"$type":"string","value":"b"}]}],)"
            R"(["transitions",{"$type":"array","items":[)"
            R"({"$type":"object","fields":[["edgeId",{"$type":"string","value":"e1"}],["fromStateId",{"$type":"string","value":"a"}],["toStateId",{"$type":"string","value":"b"}],["probability",{"$type":"rational","denominator":"2","numerator":"1"}]]},)"
            R"({"$type":"object","fields":[["edgeId",{"$type":"string","value":"e2"}],["fromStateId",{"$type":"string","value":"a"}],["toStateId",{"$type":"string","value":"a"}],["probability",{"$type":"rational","denominator":"2","numerator":"1"}]]},)"
            R"({"$type":"object","fields":[["edgeId",{"$type":"string","value":"e3"}],["fromStateId",{"$type":"string","value":"b"}],["toStateId",{"$type":"string","value":"a"}],["probability",{"$type":"rational","denominator":"1","numerator":"1"}]]}]}],)"
            R"(["startingDistribution",{"$type":"array","items":[)"
            R"({"$type":"object","fields":[["stateId",{"$type":"string","value":"a"}],["probability",{"$type":"rational","denominator":"2","numerator":"1"}]]},)"
            R"({"$type":"object","fields":[["stateId",{"$type":"string","value":"b"}],["probability",{"$type":"rational","denominator":"2","numerator":"1"}]]}]}],)"
            R"(["seed",{"$type":"bigint","value":"18446744073709551615"}]]})");
  EXPECT_EQ(configuration.stateIDs, (std::vector<std::string>{"a", "b"}));
  // The plain transitions carry only the edge id and its two ends, in edge order. The
  // probabilities are found in the canonical form.
  EXPECT_EQ(configuration.transitions, (std::vector<NativeSimulationTransition>{{"e1", "a", "b"}, {"e2", "a", "a"}, {"e3", "b", "a"}}));
  EXPECT_EQ(configuration.seed, "18446744073709551615");

  const auto distributionOf = [](const std::string& items) { return json(R"({"$type":"array","items":[)" + items + "]}"); };
  const auto entry = [](const char* state, const std::string& probability) {
    return R"({"$type":"object","fields":[["stateId",{"$type":"string","value":")" + std::string(state) +
           R"("}],["probability",)" + probability + "]]}";
  };
  // Builds a fraction as an ordinary object of two bigints, which is a different canonical value
  // from the rational tag used for the quarter below.
  const auto fraction = [](const char* n, const char* d) {
    return R"({"$type":"object","fields":[["numerator",{"$type":"bigint","value":")" + std::string(n) +
           R"("}],["denominator",{"$type":"bigint","value":")" + d + R"("}]]})";
  };
  const std::string quarter = R"({"$type":"rational","numerator":"1","denominator":"4"})";
  struct Case {
    const char* name;
    std::optional<EngineJSON> distribution;
    std::optional<std::string> start;
    std::string written;
  };
  const EngineJSON fourNodes = chain("[]", R"([{"id":"a"},{"id":"b"},{"id":"c"},{"id":"d"}])");
  // With start b, the given 1/4 for a is dropped and b gets 1/1. In the second case b is first
  // 1/4, then 1/2; the unknown z is left out, a falls to 0/1, and the total of 1/2 is accepted.
  // There the object form of 1/2 becomes a rational, while 2/4 and 3/2 keep their object form
  // unchanged.
  const Case cases[] = {
      {"a starting state wins", distributionOf(entry("a", quarter)), "b", "a=0/1 b=1/1 "},
      {"a later entry replaces", distributionOf(entry("b", quarter) + "," + entry("b", fraction("1", "2")) + "," + entry("z", quarter)), std::nullopt,
       "a=0/1 b=1/2 "},
      {"unreduced stays", distributionOf(entry("a", fraction("2", "4"))), std::nullopt,
       "a=" + json(fraction("2", "4")).encode() + " b=0/1 "},
      {"above one stays", distributionOf(entry("a", fraction("3", "2"))), std::nullopt,
       "a=" + json(fraction("3", "2")).encode() + " b=0/1 "},
  };
  for (const Case& c : cases) {
    const auto built = builder.configuration(graph, c.distribution, "1", c.start);
    EXPECT_EQ(startingDistribution(built), c.written) << c.name;
  }
  // Four states without any edges still form a configuration, with 1/4 each. The hexadecimal seed
  // is accepted here, unlike the seeds typed into the experiment controller.
  EXPECT_EQ(startingDistribution(builder.configuration(fourNodes, std::nullopt, "0x10", std::nullopt)), "a=1/4 b=1/4 c=1/4 d=1/4 ");

  // This is 2^64, one more than the seed accepted above.
  EXPECT_EQ(failure([&] { builder.configuration(graph, std::nullopt, "18446744073709551616", std::nullopt); }),
            "RangeError: Simulation seed must fit an unsigned 64-bit integer.");
  EXPECT_EQ(failure([&] { builder.configuration(graph, std::nullopt, "1", "z"); }), "RangeError: Unknown starting state.");
  // The edge has no id. Its ends and weight are fine, so the failure comes from the id alone.
  EXPECT_EQ(failure([&] { builder.configuration(chain(R"([{"from":"a","to":"b","weight":"1"}])"), std::nullopt, "1", std::nullopt); }),
            "A simulation transition is invalid.");
  EXPECT_EQ(failure([&] { builder.configuration(json(R"({"nodes":[],"edges":[]})"), std::nullopt, "1", std::nullopt); }),
            "RangeError: Random walks require at least one state.");
}

TEST(NativeSimulationConfigurationBuilder, ValidatesEndConditions) {
  using Condition = NativeSimulationEndCondition;
  const Builder::StateSet states{"a", "b", "c"};
  // For a splitting pair, an empty set and a shared state give the same message, while an unknown
  // state has its own. Cover names no states, so there is nothing to refuse.
  const std::pair<Condition, std::string> cases[] = {
      {Condition::hitting({"a"}), ""},
      {Condition::hitting({}), "End-condition sets must not be empty."},
      {Condition::escape({"a", "x"}), "An end-condition set contains an unknown state."},
      {Condition::splitting({"a"}, {"a", "b"}), "Splitting sets must be nonempty and disjoint."},
      {Condition::splitting({}, {"b"}), "Splitting sets must be nonempty and disjoint."},
      {Condition::splitting({"a"}, {"x"}), "An end-condition set contains an unknown state."},
      {Condition::splitting({"a"}, {"b", "c"}), ""},
      {Condition::cover(), ""},
  };
  for (const auto& [condition, message] : cases)
    EXPECT_EQ(failure([&] { Builder::validateEndCondition(states, condition); }), message) << condition.kind();
}

} // namespace
} // namespace zelvora::native_simulation_configuration_builder_tests
