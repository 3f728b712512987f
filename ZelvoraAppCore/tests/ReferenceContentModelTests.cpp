/*
 * Pins down the reference content records: nodes, sections, chapters, the document that searches
 * them and the fixture that loads them from JSON. Node tests cover encoding, strict decoding, the
 * display-math flag, equality and hashing. Document tests use deliberately repeated keys and ids
 * to fix which match wins. The fixture tests then decode a complete JSON text, encode it again and
 * run the same queries on the result.
 */
#include "Learning/ReferenceUIFixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvora::reference_content_model_tests {
namespace {

using Node = ReferenceContentNode;

Node decodeNode(std::string_view json) { return RecordJSON::decode<Node>(json); }

TEST(ReferenceContentModel, NodeRoundTripsThroughItsJSON) {
  // The comparison is on exact text, so these inputs must already have the encoder's key order:
  // kind, text, latex, href, role, level, attributes, children. Absent optionals are omitted, yet
  // an empty text is written, which keeps the two apart. The last level is the smallest 64-bit
  // integer.
  const std::string cases[] = {
      R"({"kind":"text","text":"abc","attributes":{},"children":[]})",
      R"({"kind":"text","text":"","attributes":{},"children":[]})",
      R"({"kind":"heading","level":3,"attributes":{},"children":[{"kind":"math","latex":"\\pi","attributes":{"display":"false"},"children":[]}]})",
      R"({"kind":"styled","text":"t","latex":"l","href":"/h","role":"theorem","level":-9223372036854775808,"attributes":{"a":"1","b":"\"q\""},"children":[]})",
  };
  for (const auto& json : cases) EXPECT_EQ(RecordJSON::encode(decodeNode(json)), json);
}

TEST(ReferenceContentModel, NodeDecodingIsStrict) {
  struct Case {
    const char* json;
    bool decodes;
  };
  // Unknown keys are ignored and a null optional counts as absent, but kind, attributes and
  // children must be present with the right types. A level may be written 2.0 because its value is
  // whole; 2.5, "2" and 9223372036854775808, one above the 64-bit maximum, fail. The checks reach
  // into children, and malformed JSON raises the same DecodingError as a wrong type.
  const Case cases[] = {
      {R"({"kind":"lineBreak","attributes":{},"children":[],"extra":[1]})", true},
      {R"({"kind":"text","level":null,"text":null,"attributes":{},"children":[]})", true},
      {R"({"kind":"text","level":2.0,"attributes":{},"children":[]})", true},
      {R"({"kind":"text","text":"a"})", false},
      {R"({"kind":"text","attributes":{}})", false},
      {R"({"kind":null,"attributes":{},"children":[]})", false},
      {R"({"kind":"heading","level":2.5,"attributes":{},"children":[]})", false},
      {R"({"kind":"heading","level":"2","attributes":{},"children":[]})", false},
      {R"({"kind":"heading","level":9223372036854775808,"attributes":{},"children":[]})", false},
      {R"({"kind":"text","text":7,"attributes":{},"children":[]})", false},
      {R"({"kind":"math","attributes":{"display":true},"children":[]})", false},
      {R"({"kind":"text","attributes":[],"children":[]})", false},
      {R"({"kind":"p","attributes":{},"children":[{"kind":"text","attributes":{"x":1},"children":[]}]})", false},
      {R"(["kind"])", false},
      {R"({"kind":"text",)", false},
  };
  for (const auto& c : cases) {
    if (c.decodes)
      EXPECT_NO_THROW(decodeNode(c.json)) << c.json;
    else
      EXPECT_THROW(decodeNode(c.json), EngineJSON::DecodingError) << c.json;
  }
  const Node absent = decodeNode(R"({"kind":"lineBreak","attributes":{},"children":[]})");
  // The five nullopt arguments are the optional members, so a key missing from the JSON must leave
  // its member unset, not empty or zero.
  EXPECT_EQ(absent, Node("lineBreak", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}));
  EXPECT_EQ(decodeNode(R"({"kind":"text","level":null,"attributes":{},"children":[]})").level, std::nullopt);
}

// A node is display math when its kind is math and its display attribute is exactly "true".
// "True", a missing attribute and a text node carrying the flag all fail.
TEST(ReferenceContentModel, DisplayMathNeedsTheExactFlag) {
  EXPECT_TRUE(Node::mathNode("x", true).isDisplayMath());
  EXPECT_FALSE(Node::mathNode("x", false).isDisplayMath());
  Node capitalised = Node::mathNode("x", true);
  capitalised.attributes["display"] = "True";
  EXPECT_FALSE(capitalised.isDisplayMath());
  capitalised.attributes.clear();
  EXPECT_FALSE(capitalised.isDisplayMath());
  Node text = Node::textNode("x");
  text.attributes["display"] = "true";
  EXPECT_FALSE(text.isDisplayMath());
}

TEST(ReferenceContentModel, EqualityAndHashAgree) {
  // The same word is spelled once with U+00E9 and once with e plus U+0301, and the attributes are
  // listed in opposite order. Equality treats these as the same text, so the hash must too;
  // otherwise equal nodes could land in different buckets of a hashed container.
  const Node composed = Node::container("paragraph", {Node::textNode("caf\u00e9")}, {{"b", "2"}, {"a", "1"}});
  const Node decomposed = Node::container("paragraph", {Node::textNode("cafe\u0301")}, {{"a", "1"}, {"b", "2"}});
  EXPECT_EQ(composed, decomposed);
  EXPECT_EQ(composed.hashValue(), decomposed.hashValue());

  Node emptyText = Node::textNode("");
  Node noText = emptyText;
  // An unset text differs from an empty one, matching the JSON form, where the first is omitted
  // and the second written.
  noText.text.reset();
  EXPECT_NE(emptyText, noText);
  EXPECT_NE(Node::textNode("a"), Node::container("paragraph", {Node::textNode("a")}));
}

ReferenceSection section(std::string id, std::string key, std::string status) {
  return ReferenceSection{std::move(id), "1.1", "Title", std::move(key), std::move(status), "page", std::nullopt, {}};
}

TEST(ReferenceContentModel, DocumentQueriesFollowBookOrder) {
  // The ids and keys repeat on purpose: s1, s2 and s4 share one key, and s3 occurs in both
  // chapters under different keys.
  const ReferenceDocument document(
      ReferencePartBreaks{},
      {ReferenceChapter{"c1", "1", "One", "one", "live",
                        {section("s1", "shared", "Live"), section("s2", "shared", "live "), section("s3", "k3", "live")}},
       ReferenceChapter{"c2", "2", "Two", "two", "live", {section("s4", "shared", "live"), section("s3", "k5", "live")}}});
  std::vector<std::string> live;
  for (const auto& s : document.liveSections()) live.push_back(s.id);
  // The status must equal "live" exactly, so "Live" and "live " drop out. Sections come in chapter
  // order and repeated ids are kept, hence s3 twice.
  EXPECT_EQ(live, (std::vector<std::string>{"s3", "s4", "s3"}));
  ASSERT_NE(document.section("shared"), nullptr);
  // Lookup here is by reference key, and the first match wins even though s1 is not live. The
  // chapter lookup below goes by section id instead, so s3 resolves to c1 and the chapter id c1
  // finds nothing.
  EXPECT_EQ(document.section("shared")->id, "s1");
  EXPECT_EQ(document.section("k5")->id, "s3");
  EXPECT_EQ(document.section("missing"), nullptr);
  ASSERT_NE(document.chapterContainingSection("s3"), nullptr);
  EXPECT_EQ(document.chapterContainingSection("s3")->id, "c1");
  EXPECT_EQ(document.chapterContainingSection("s4")->id, "c2");
  EXPECT_EQ(document.chapterContainingSection("c1"), nullptr);

  const ReferenceDocument dead({}, {ReferenceChapter{"c", "1", "t", "s", "live", {section("x", "k", "draft")}}});
  EXPECT_TRUE(dead.liveSections().empty());
}

// The argument is spliced in as a whole member with its trailing comma, so an empty string removes
// the key altogether. Key order and spacing matter, because the round-trip check compares the
// encoded fixture with this text.
std::string fixtureJSON(std::string_view partBreaks) {
  return std::string(R"({"schemaVersion":99,"provenance":{"referenceURL":"https://x/api/reference","bootstrapURL":"b",)"
                     R"("capturedAt":"now","referenceSHA256":"ab","renderer":"r"},)") +
         std::string(partBreaks) +
         R"("chapters":[{"id":"c","number":"3","title":"T","slug":"t","status":"live","sections":[)"
         R"({"id":"s","number":"3.1","title":"S","referenceKey":"k","status":"live","type":"page","lede":"L",)"
         R"("content":[{"kind":"text","text":"abc","attributes":{},"children":[]}]}]}]})";
}

// The partBreaks object is required, but its members may be missing, and then it equals a
// default-built value. A quoted "4" is refused, while a schemaVersion of 99 is accepted as it is.
TEST(ReferenceContentModel, FixtureNeedsItsPartBreaksObject) {
  const ReferenceUIFixture empty = ReferenceUIFixture::decode(fixtureJSON(R"("partBreaks":{},)"));
  EXPECT_EQ(empty.partBreaks, ReferencePartBreaks{});
  EXPECT_EQ(empty.schemaVersion, 99);
  EXPECT_THROW(ReferenceUIFixture::decode(fixtureJSON("")), EngineJSON::DecodingError);
  EXPECT_THROW(ReferenceUIFixture::decode(fixtureJSON(R"("partBreaks":{"endPart1":"4"},)")), EngineJSON::DecodingError);

  const std::string full = fixtureJSON(R"("partBreaks":{"endPart1":4,"endPart2":9},)");
  const ReferenceUIFixture fixture = ReferenceUIFixture::decode(full);
  EXPECT_EQ(RecordJSON::encode(fixture), full);
  EXPECT_EQ(fixture.partBreaks, (ReferencePartBreaks{4, 9}));
  // The fixture answers the same queries as the document it produces, so both must hold the same
  // chapters.
  EXPECT_EQ(fixture.document().chapters, fixture.chapters);
  EXPECT_EQ(fixture.section("k")->lede, "L");
  EXPECT_EQ(fixture.liveSections().size(), 1u);
  EXPECT_EQ(fixture.chapterContainingSection("s")->slug, "t");
}

} // namespace
} // namespace zelvora::reference_content_model_tests
