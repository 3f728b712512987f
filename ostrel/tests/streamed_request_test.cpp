// Worker requests read in one pass: a line read this way gives exactly the values and the rest
// of the request that parsing it whole and decoding its arguments give; any other line is left
// to that parse, as it came.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_text.hpp"
#include "worker/streamed_request.hpp"

namespace streamed_request_test {
namespace {

// Both parameters are pasted in verbatim. `arguments` is a comma-separated list of encoded values,
// and empty text gives an empty list. `more` lands between the requestId and the operation, so it
// must hold whole members, each ending in a comma, or the line stops being JSON.
std::string request(const std::string& arguments, const std::string& more = "") {
  return R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":"1",)" + more +
         R"("operation":"weights.parseWeight","arguments":[)" + arguments + "]}";
}

// Nothing is escaped here: `s` must already be the inside of a JSON string. So R"(a\"b)" stands
// for the three characters a"b, and a raw quote in `s` would end the string early.
std::string text(const std::string& s) { return R"({"$type":"string","value":")" + s + R"("})"; }

// Wraps from the inside out, so `inner` ends up inside exactly `depth` arrays; depth 0 returns it
// unchanged. The tests use it on both sides of the limit: 256 arrays around a string are read, 257
// are refused.
std::string nested_arrays(int depth, const std::string& inner) {
  std::string out = inner;
  for (int i = 0; i < depth; ++i) out = R"({"$type":"array","items":[)" + out + "]}";
  return out;
}

// An array of n items, `item(i)` the i-th.
template <class Item>
std::string long_array(std::size_t n, Item item) {
  std::string out = R"({"$type":"array","items":[)";
  // The comma goes before every item but the first, so n = 0 gives an empty list and no comma
  // trails.
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item(i);
  return out + "]}";
}

// The line parsed whole: its arguments decoded, and the rest printed with an empty argument list.
struct whole {
  std::vector<Canonical_value::t> arguments;
  std::string envelope;
};

// Computes the expected result that the streamed reading is compared with. The line must be a
// valid request object whose arguments all decode. The checks are EXPECTs because gtest's ASSERT
// macros return without a value and cannot be used in a function that returns one.
whole parse_whole(const std::string& line) {
  Json_text::document d;
  // The parse returns a value when it fails, so an empty result means success.
  EXPECT_FALSE(Json_text::parse(line, d).has_value()) << line;
  whole out;
  for (auto& member : d.GetObject()) {
    if (std::string(member.name.GetString()) != "arguments") continue;
    for (const auto& item : member.value.GetArray()) {
      auto decoded = Canonical_value::of_json(item);
      EXPECT_TRUE(decoded.ok()) << line;
      // An argument that fails to decode is left out as well as reported, so the list may come out
      // shorter than the one on the line.
      if (decoded) out.arguments.push_back(decoded.value());
    }
    // The list is emptied only after its items are decoded, since they are read from the document
    // itself. The member keeps its place, so the printed envelope also pins the order of the
    // members around it.
    member.value.SetArray();
  }
  out.envelope = Json_text::print(d);
  return out;
}

TEST(StreamedRequest, ReadsUsualRequestsAsTheWholeParse) {
  // Every line here must be taken by the streamed reader, including the last, which has no
  // arguments member and gives zero values. The 999 nested brackets sit inside the request object,
  // 1000 levels in all; the next test adds one more bracket and expects a refusal.
  const std::vector<std::string> lines = {
      request(""),
      request(text("1/2")),
      request(text(R"(a\"b\\c\u00e9\ud83d\ude00\n)") + "," + text("")),
      request(R"({"$type":"null"},{"$type":"undefined"},{"$type":"boolean","value":false})"),
      request(R"({"$type":"number","value":"-0"},{"$type":"number","value":"NaN"},{"$type":"number","value":"1e+21"})"),
      request(R"({"$type":"bigint","value":"-123456789012345678901234567890"})"),
      request(R"({"$type":"rational","numerator":"-3","denominator":"4"},)"
              R"({"$type":"rational","numerator":"0","denominator":"1"})"),
      // the application writes members in ascending key order
      request(R"({"$type":"rational","denominator":"4","numerator":"-3"},)"
              R"({"$type":"object","fields":[["p",{"$type":"rational","denominator":"3","numerator":"1"}]]})"),
      request(R"({"$type":"array","items":[]},{"$type":"object","fields":[]})"),
      request(R"({"$type":"object","fields":[["nodes",{"$type":"array","items":[{"$type":"object","fields":[["id",)" +
              text("s0") + R"(]]}]}],["mode",)" + text("directed") + R"(],["",{"$type":"null"}]]})"),
      request(nested_arrays(256, text("deep"))),
      // lists long enough to be handed over whole, two at one depth, one of objects
      request(R"({"$type":"object","fields":[["nodes",)" +
              long_array(5000, [](std::size_t i) { return text("s" + std::to_string(i)); }) + R"(],["edges",)" +
              long_array(4096, [](std::size_t i) {
                return R"({"$type":"object","fields":[["to",)" + text("s" + std::to_string(i)) + R"(],["w",)" +
                       text("1/2") + "]]}";
              }) +
              R"(],["after",)" + long_array(3, [](std::size_t i) { return text(std::to_string(i)); }) + "]]}"),
      request(text("x"), R"("progress":true,"extra":{"a":[1,-2,3.5,1e300,true,false,null,"s"],"b":{}},)"
                         R"("kind":"again",)"),
      request(text("x"), R"("extra":)" + std::string(999, '[') + std::string(999, ']') + ","),
      R"(  {"arguments":[{"$type":"null"}],"requestId":"7"}  )",
      R"({"requestId":"no arguments"})",
  };
  for (const auto& line : lines) {
    const whole expected = parse_whole(line);
    Json_text::document envelope;
    // The reader takes the line by reference and may change it while reading, so it gets a copy
    // and `line` stays intact for the failure messages.
    std::string read_in_place = line;
    const auto streamed = Streamed_request::read(read_in_place, envelope);
    ASSERT_TRUE(streamed.has_value()) << line;
    EXPECT_EQ(Json_text::print(envelope), expected.envelope) << line;
    // An ASSERT, because the loop below indexes both lists by the streamed size.
    ASSERT_EQ(streamed->size(), expected.arguments.size()) << line;
    for (std::size_t i = 0; i < streamed->size(); ++i) {
      EXPECT_TRUE(Canonical_value::equal((*streamed)[i], expected.arguments[i])) << line;
    }
  }
}

// A refusal has three parts, all checked for each line: no values are returned, the envelope is
// left null, and the text is again what came in. The caller can then hand the same string to the
// whole parse.
TEST(StreamedRequest, LeavesOtherLinesToTheWholeParse) {
  // The zero byte is appended as a char to a std::string, so it is part of the line instead of
  // ending it. Several lines fail only at their last argument or after the closing brace, when
  // earlier strings have already been read.
  const std::vector<std::string> lines = {
      // not JSON, or too deep for it
      "", "{", request(text("x")) + "x", request(text("x")) + "}", std::string(R"({"a":"b)") + '\0' + R"("})",
      request(text("x"), R"("extra":)" + std::string(1000, '[') + std::string(1000, ']') + ","),
      // not a request object with one argument array
      "[]", "null", R"({"arguments":{}})", R"({"arguments":5})", R"({"arguments":[],"arguments":[]})",
      // values the whole decoding refuses
      request("5"), request("[]"), request(R"({"$type":"wat"})"), request(R"({"$type":5})"), request("{}"),
      request(R"({"$type":"rational-with-coprime-proof","numerator":"1","denominator":"2","coprimeInverse":"1"})"),
      request(R"({"$type":"number","value":"01"})"), request(R"({"$type":"number","value":5})"),
      request(R"({"$type":"bigint","value":"012"})"), request(R"({"$type":"boolean","value":"true"})"),
      request(R"({"$type":"rational","numerator":"2","denominator":"4"})"),
      request(R"({"$type":"rational","numerator":"1","denominator":"-2"})"),
      request(R"({"$type":"rational","numerator":"0","denominator":"2"})"),
      request(R"({"$type":"rational","denominator":"4","numerator":"2"})"),
      request(R"({"$type":"rational","denominator":"2","denominator":"2"})"),
      request(R"({"$type":"rational","numerator":"1","numerator":"1"})"),
      request(R"({"$type":"rational","denominator":"2"})"),
      request(R"({"$type":"object","fields":[["a",)" + text("1") + R"(],["a",)" + text("2") + "]]}"),
      request(R"({"$type":"object","fields":[["a"]]})"),
      request(R"({"$type":"object","fields":[[5,{"$type":"null"}]]})"),
      request(R"({"$type":"object","fields":[["a",{"$type":"null"},{"$type":"null"}]]})"),
      request(R"({"$type":"array","items":5})"), request(R"({"$type":"array","items":[5]})"),
      request(nested_arrays(257, text("too deep"))),
      // refused after strings were read in place, with and without escapes
      request(text("a") + "," + text("b") + R"(,{"$type":"wat"})"),
      request(text(R"(a\"b\\c\u00e9)") + R"(,{"$type":"string","value":"x\ny"},{"$type":"wat"})"),
      request(text("a") + "," + text("b"), R"("extra":"\t",)") + ",",
      // valid values in an order or with members the reader does not take: parsed whole
      request(R"({"value":"x","$type":"string"})"), request(R"({"$type":"string","value":"x","extra":1})"),
      request(R"({"$type":"rational","denominator":"2","numerator":"1","extra":1})"),
      request(R"({"$type":"null","value":1})"),
  };
  for (const auto& line : lines) {
    Json_text::document envelope;
    std::string read_in_place = line;
    EXPECT_FALSE(Streamed_request::read(read_in_place, envelope).has_value()) << line;
    // Nothing of a partly read envelope may remain, even when the line fails after its members
    // were seen.
    EXPECT_TRUE(envelope.IsNull()) << line;
    // Decoding an escape in place shortens the text, as when \" becomes a single quote character,
    // so this fails if a refused line is not put back in full.
    EXPECT_EQ(read_in_place, line);  // as it came, for the whole parse
  }
}

std::string graph(const std::string& fields) { return R"({"$type":"object","fields":[)" + fields + "]}"; }
std::string items(const std::string& list) { return R"({"$type":"array","items":[)" + list + "]}"; }
std::string object(const std::string& fields) { return R"({"$type":"object","fields":[)" + fields + "]}"; }
// An object field is a [name, value] pair, not a JSON member. The name is plain text quoted here;
// the value must already be encoded.
std::string member(const std::string& name, const std::string& value) { return "[\"" + name + "\"," + value + "]"; }
std::string node(const std::string& id) { return object(member("id", text(id))); }
// The order from, to, weight matters: the plain graphs below keep it, and the case with `to`
// before `from` has to be built by hand with `object`.
std::string edge(const std::string& from, const std::string& to, const std::string& weight) {
  return object(member("from", text(from)) + "," + member("to", text(to)) + "," + member("weight", text(weight)));
}

TEST(StreamedRequest, ReadsAPlainGraphOfAChainOperationAsTheGraphItStandsFor) {
  // The undefined second argument shows that reading goes on correctly after the graph, whichever
  // way the graph was read.
  const auto chain_request = [](const std::string& argument) {
    return R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":"1","operation":"analysis.analyzeChain","arguments":[)" +
           argument + R"(,{"$type":"undefined"}]})";
  };
  const std::string ab = member("nodes", items(node("a") + "," + node("b")));
  const std::string mode = member("mode", text("directed"));
  struct Case {
    std::string graph;
    // Whether the first argument is expected as a Graph_argument. This depends on the shape of the
    // text, not on the chain being valid: an edge from the unknown x with weight "abc" is plain,
    // while a valid edge whose weight is a number value is not.
    bool plain;
  };
  std::vector<Case> cases = {
      {graph(ab + "," + member("edges", items(edge("a", "b", "1") + "," + edge("b", "a", "1"))) + "," + mode), true},
      // names, edge ids, ends no node has, an empty and a repeated id, mode first or missing
      {graph(mode + "," + member("nodes", items(object(member("id", text("a")) + "," + member("name", text("A"))) + "," +
                                                 object(member("id", text("")) + "," + member("name", text(R"(B\"\\)"))))) +
             "," +
             member("edges", items(object(member("id", text("e0")) + "," + member("from", text("a")) + "," +
                                          member("to", text("zz")) + "," + member("weight", text("1/2")))))),
       true},
      {graph(member("nodes", items(node("a") + "," + node("a"))) + "," + member("edges", items(edge("x", "a", "abc")))),
       true},
      {graph(member("nodes", items("")) + "," + member("edges", items("")) + "," + mode), true},
      // not plain: read as canonical values
      {graph(member("edges", items(edge("a", "b", "1"))) + "," + ab), false},
      {graph(ab + "," + member("edges", items(edge("a", "b", "1") + "," +
                                              object(member("to", text("a")) + "," + member("from", text("b")) + "," +
                                                     member("weight", text("1")))))),
       false},
      {graph(member("nodes", items(object(member("id", text("a")) + "," + member("uniform", R"({"$type":"boolean","value":true})")))) +
             "," + member("edges", items(edge("a", "a", "1")))),
       false},
      {graph(ab + "," + member("edges", items(object(member("from", text("a")) + "," + member("to", text("b")) + "," +
                                                     member("weight", R"({"$type":"number","value":"1"})"))))),
       false},
      {graph(ab + "," + member("edges", items(object(member("from", text("a")) + "," + member("to", text("b")))))), false},
      {graph(ab + "," + member("edges", items(edge("a", "b", "1"))) + "," + mode + "," + member("extra", text("x"))), false},
      {text("not a graph"), false},
  };
  // Each graph as the application writes it, compactly, and with spaces between its tokens.
  std::vector<Case> spaced = cases;
  for (Case& c : spaced) {
    std::string out;
    // Adds a space after each colon and comma, strings included. No string in these cases contains
    // either character, so only the spacing between tokens changes and the expected values and
    // `plain` stay the same.
    for (char ch : c.graph) out += ch == ':' || ch == ',' ? std::string(1, ch) + " " : std::string(1, ch);
    c.graph = out;
  }
  // The 11 compact cases and their 11 spaced copies go through the same checks, so spacing must
  // not decide whether a graph counts as plain.
  cases.insert(cases.end(), spaced.begin(), spaced.end());
  for (const auto& c : cases) {
    const std::string line = chain_request(c.graph);
    const whole expected = parse_whole(line);
    Json_text::document envelope;
    std::string read_in_place = line;
    // The third argument is asked about the operation's name, here accepting just the one that
    // `chain_request` writes.
    const auto streamed =
        Streamed_request::read(read_in_place, envelope, [](std::string_view op) { return op == "analysis.analyzeChain"; });
    ASSERT_TRUE(streamed.has_value()) << line;
    EXPECT_EQ(Json_text::print(envelope), expected.envelope) << line;
    ASSERT_EQ(streamed->size(), 2u) << line;
    // Checked apart from equality, because a Graph_argument and the canonical object it stands for
    // compare as equal, so the next line alone would not show which form was read.
    EXPECT_EQ((*streamed)[0].is<Graph_argument>(), c.plain) << line;
    EXPECT_TRUE(Canonical_value::equal((*streamed)[0], expected.arguments[0])) << line;
    EXPECT_TRUE(Canonical_value::equal((*streamed)[1], expected.arguments[1])) << line;
    // Written, the graph is the text its canonical value writes.
    Json_text::document d;
    EXPECT_EQ(Json_text::print(Canonical_value::to_json((*streamed)[0], d.GetAllocator())),
              Json_text::print(Canonical_value::to_json(expected.arguments[0], d.GetAllocator())))
        << line;
  }
  // A control byte unescaped in a graph's text is no JSON: nothing is read, the line stays.
  const std::string broken = chain_request(graph(member("nodes", items(node("a\x01b"))) + "," + member("edges", items(""))));
  Json_text::document envelope;
  std::string read_in_place = broken;
  // The predicate accepts every operation, so the refusal comes from the text itself. The hex
  // escape in the id takes all three digits, making the single byte 0x1b, which JSON does not
  // allow unescaped in a string.
  EXPECT_FALSE(Streamed_request::read(read_in_place, envelope, [](std::string_view) { return true; }).has_value());
  EXPECT_EQ(read_in_place, broken);
}

}  // namespace
}  // namespace streamed_request_test
