/*
 * Checks the text signatures by which chain graphs are compared. prepare reads the graph JSON
 * once, and signature then writes it in one of three kinds chosen by the card key: structural,
 * named or full. The kinds differ in which edits they notice, so the tests alter one detail of a
 * graph and compare signatures before and after. The rest covers which of two parsers reports a
 * malformed text and the exact form of keys, numbers and strings, since one differing byte makes a
 * different signature.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Dynamics/ChainDynamicsError.hpp"
#include "Dynamics/ChainDynamicsGraphSignature.hpp"

namespace zelvora::chain_dynamics_graph_signature_tests {
namespace {

namespace Signature = ChainDynamicsGraphSignature;

// Written on purpose in a form the signature must change: the edges stand before the nodes, one x
// is 1.50, one y is -0, and there is a grid member that none of the kinds writes.
const char* const twoStates =
    R"({"edges":[{"from":"a","id":"e1","to":"b","weight":"1"},{"from":"b","id":"e2","to":"a","weight":"1"}],)"
    R"("grid":"cartesian","mode":"directed","nodes":[{"id":"a","name":"A","uniform":false,"x":0,"y":0},)"
    R"({"id":"b","name":"B","uniform":false,"x":1.50,"y":-0}]})";

// The message of the graph error, or "decoder" for the JSON decoder's own error.
std::string failure(std::string_view text) {
  // An empty result means the text was accepted. The two handlers keep apart an error raised as
  // ChainDynamicsError, whose message is compared, and one from the decoder, of which just the
  // fact is noted.
  try {
    Signature::prepare(text);
  } catch (const ChainDynamicsError& error) {
    return error.message();
  } catch (const EngineJSON::DecodingError&) {
    return "decoder";
  }
  return "";
}

// The text is put between the brackets as it is, so a caller can pass several nodes separated by
// commas.
std::string withNode(std::string_view node) {
  return R"({"nodes":[)" + std::string(node) + R"(],"edges":[]})";
}

TEST(ChainDynamicsGraphSignature, TwoStateChainInEachKind) {
  const Signature::Prepared graph = Signature::prepare(twoStates);
  // Structural drops names, positions and edge ids and writes bare arrays in a fixed order. Named
  // keeps id, name and uniform but no position, and full keeps x and y as well, with 1.50 written
  // as 1.5 and -0 as 0.
  EXPECT_EQ(Signature::signature("spectral-gap", graph),
            R"({"mode":"directed","nodes":[["a",false],["b",false]],"edges":[["a","b","1"],["b","a","1"]]})");
  EXPECT_EQ(Signature::signature("mixing", graph),
            R"({"mode":"directed","nodes":[{"id":"a","name":"A","uniform":false},{"id":"b","name":"B","uniform":false}],)"
            R"("edges":[{"from":"a","id":"e1","to":"b","weight":"1"},{"from":"b","id":"e2","to":"a","weight":"1"}]})");
  EXPECT_EQ(Signature::signature("kemeny", graph),
            R"({"mode":"directed","nodes":[{"id":"a","name":"A","uniform":false,"x":0,"y":0},)"
            R"({"id":"b","name":"B","uniform":false,"x":1.5,"y":0}],)"
            R"("edges":[{"from":"a","id":"e1","to":"b","weight":"1"},{"from":"b","id":"e2","to":"a","weight":"1"}]})");

  // Renaming changes named and full, moving only full, a weight all three.
  const auto changed = [&](std::string_view from, std::string_view to) {
    // Replaces the first occurrence. If the pattern were not found, replace would throw
    // out_of_range, so a changed twoStates cannot leave a row silently comparing equal graphs.
    std::string text = twoStates;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string text;
    bool structural, named, full;
  };
  // Weights are compared as text, not by value: 1 and 1/1 are equal numbers but give different
  // signatures in all three kinds.
  for (const Case& c : {Case{changed(R"("name":"B")", R"("name":"C")"), false, true, true},
                        Case{changed(R"("x":1.50)", R"("x":2)"), false, false, true},
                        Case{changed(R"("to":"a","weight":"1")", R"("to":"a","weight":"1/1")"), true, true, true}}) {
    const Signature::Prepared other = Signature::prepare(c.text);
    EXPECT_EQ(Signature::signature("spectral", other) != Signature::signature("spectral", graph), c.structural);
    EXPECT_EQ(Signature::signature("return-time", other) != Signature::signature("return-time", graph), c.named);
    EXPECT_EQ(Signature::signature("cover", other) != Signature::signature("cover", graph), c.full);
  }
}

TEST(ChainDynamicsGraphSignature, KindsByCard) {
  // Short and long forms of a card key lead to the same kind, and an unknown key gets full, the
  // kind that notices the most changes.
  for (const auto& [key, kind] : std::vector<std::pair<const char*, const char*>>{
           {"spectral-gap", "structural"}, {"spectral", "structural"}, {"coalescence-time", "structural"},
           {"n-step", "named"}, {"distribution", "named"}, {"mixing", "named"}, {"return", "named"},
           {"hitting-time", "full"}, {"conductance", "full"}, {"entropy-rate", "full"}, {"anything", "full"}})
    EXPECT_EQ(Signature::kindByCard(key), kind) << key;
}

TEST(ChainDynamicsGraphSignature, ReaderFailures) {
  struct Case {
    const char* text;
    const char* failure;
  };
  // The first rows are sound JSON that holds no graph. The next ones break the structure, which
  // the reader notices itself, with a message of its own for a string left open. In the last four
  // the structure holds up but a value does not, such as the missing element in [1,] or the word
  // tru, and the decoder refuses it.
  for (const Case& c : {
           Case{"{}", "A Chain graph is required."},
           Case{"[]", "A Chain graph is required."},
           Case{R"({"nodes":{},"edges":[]})", "A Chain graph is required."},
           Case{R"({"nodes":[],"edges":[],})", "Invalid Chain graph JSON."},
           Case{R"({"nodes":[],"edges":[]} x)", "Invalid Chain graph JSON."},
           Case{R"({"nodes":[],"edges":[])", "Invalid Chain graph JSON."},
           Case{R"({"nodes" [],"edges":[]})", "Invalid Chain graph JSON."},
           Case{R"({nodes:[],"edges":[]})", "Invalid Chain graph JSON."},
           Case{R"({"nodes":[1 2],"edges":[]})", "Invalid Chain graph JSON."},
           Case{R"({"nodes":[1,)", "Invalid Chain graph JSON."},
           Case{"", "Invalid Chain graph JSON."},
           Case{R"({"nodes":[],"edges":[],"name":"open)", "Invalid Chain graph JSON string."},
           Case{R"({"nodes":[],"edges":[],"name":"ends in \)", "Invalid Chain graph JSON string."},
           Case{R"({"nodes":[1,],"edges":[]})", "decoder"},
           Case{R"({"nodes":[tru],"edges":[]})", "decoder"},
           Case{R"({"nodes":[1.2.3],"edges":[]})", "decoder"},
           Case{R"({"nodes":[],"edges":[],"name":"\q"})", "decoder"},
       })
    EXPECT_EQ(failure(c.text), c.failure) << c.text;

  // Nesting is bounded, however deep a text from outside goes.
  const std::string deep = R"({"nodes":[],"edges":[],"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // 100,000 open brackets get the ordinary message for bad JSON, while 500 levels below still
  // pass, so the bound lies somewhere between the two.
  EXPECT_EQ(failure(deep), "Invalid Chain graph JSON.");
  const std::string fine = R"({"nodes":[],"edges":[],"x":)" + std::string(500, '[') + std::string(500, ']') + "}";
  EXPECT_EQ(failure(fine), "");
}

TEST(ChainDynamicsGraphSignature, EmptyGraphModeAndDuplicateKeys) {
  // Blank space around the graph is accepted, and an absent mode is written as directed.
  const Signature::Prepared empty = Signature::prepare(" \n{\"nodes\":[],\"edges\":[]}\r\n\t");
  EXPECT_TRUE(empty.nodes->empty() && empty.edges->empty());
  for (const char* card : {"spectral", "mixing", "kemeny"})
    EXPECT_EQ(Signature::signature(card, empty), R"({"mode":"directed","nodes":[],"edges":[]})");

  // Just the exact lower-case string undirected changes the mode; another case, a boolean or null
  // all give directed.
  for (const char* mode : {R"("UNDIRECTED")", "true", "null"})
    EXPECT_EQ(*Signature::prepare(R"({"nodes":[],"edges":[],"mode":)" + std::string(mode) + "}").mode.scalar(),
              EngineJSON("directed"));
  EXPECT_EQ(*Signature::prepare(R"({"mode":"undirected","nodes":[],"edges":[]})").mode.scalar(), EngineJSON("undirected"));

  // The last of two equal keys gives the value.
  EXPECT_EQ(Signature::signatureOfText("kemeny", R"({"nodes":[],"edges":[1],"edges":[2]})"),
            R"({"mode":"directed","nodes":[],"edges":[2]})");
  // The repeated id takes its last value, b, but keeps the place of its first appearance, ahead of
  // x.
  EXPECT_EQ(Signature::signatureOfText("kemeny", withNode(R"({"id":"a","x":1,"id":"b"})")),
            R"({"mode":"directed","nodes":[{"id":"b","x":1}],"edges":[]})");
}

TEST(ChainDynamicsGraphSignature, CanonicalTextOfMembersNumbersAndStrings) {
  // Cuts the fixed text before and after the node away, so the rows compare just how the node
  // itself is written.
  const auto full = [](std::string_view node) {
    const std::string text = Signature::signatureOfText("kemeny", withNode(node));
    const std::string prefix = R"({"mode":"directed","nodes":[)";
    return text.substr(prefix.size(), text.size() - prefix.size() - std::string(R"(],"edges":[]})").size());
  };
  struct Case {
    const char* node;
    const char* written;
  };
  // Keys that are plain whole numbers up to 4294967294 come first in numeric order, so 2 precedes
  // 10; the others follow in the order written. 07, +7, -0 and 1.0 are not plain forms and
  // 4294967295 is past the limit. Numbers go through a double, which turns 9007199254740993, or
  // 2^53 + 1, into 9007199254740992, and exponents appear from 1e21 upwards and at 1e-7.
  for (const Case& c : {
           Case{R"({"b":1,"2":2,"10":3,"a":4})", R"({"2":2,"10":3,"b":1,"a":4})"},
           Case{R"({"07":1,"+7":2,"-0":3,"4294967295":4,"4294967294":5,"1.0":6,"0":7})",
                R"({"0":7,"4294967294":5,"07":1,"+7":2,"-0":3,"4294967295":4,"1.0":6})"},
           Case{"[1.0, 1.50, 1e0, -0, 9007199254740993, 1e21, 1e-7, 0.000001]",
                "[1,1.5,1,0,9007199254740992,1e+21,1e-7,0.000001]"},
           Case{R"({"name":"\u0041","path":"a\/b","tab":"\t","quote":"\"\\"})",
                R"({"name":"A","path":"a/b","tab":"\t","quote":"\"\\"})"},
           Case{R"("a")", R"("a")"},
       })
    EXPECT_EQ(full(c.node), c.written) << c.node;

  // Uniform counts only as the boolean true; a node that is no object projects to defaults.
  EXPECT_EQ(Signature::signatureOfText("spectral", withNode(R"({"id":"a"},{"id":"b","uniform":"true"},{"id":"c","uniform":true},"a")")),
            R"({"mode":"directed","nodes":[["a",false],["b",false],["c",true],[null,false]],"edges":[]})");
  // Named fixes the member order, so id comes before name whatever the input order. Missing
  // members are left out, except uniform, which becomes false; structural has fixed positions and
  // fills the gap with null instead.
  EXPECT_EQ(Signature::signatureOfText("mixing", withNode(R"({"name":"N","id":"a","x":1},"a")")),
            R"({"mode":"directed","nodes":[{"id":"a","name":"N","uniform":false},{"uniform":false}],"edges":[]})");
  EXPECT_EQ(Signature::signatureOfText("coalescence", R"({"nodes":[],"edges":[{"to":"b"},7]})"),
            R"({"mode":"directed","nodes":[],"edges":[[null,"b",null],[null,null,null]]})");
}

} // namespace
} // namespace zelvora::chain_dynamics_graph_signature_tests
