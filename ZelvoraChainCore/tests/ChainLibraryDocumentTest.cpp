/*
 * Checks how a chain's extra data, meaning its random-graph coupling and node-naming counters, is
 * written to a library document and read back next to the chain text. Writing goes from the graph
 * and coupling to a record or to JSON text. Reading parses the text again and maps the stored node
 * ids to the new graph's ids by their position in the list. Data that no longer fits the graph is
 * dropped while the graph itself still opens. The last test compares a current graph with its
 * stored text and record to decide whether it has changed.
 */
#include <gtest/gtest.h>

#include <deque>

#include "Chain/ChainLibraryDocument.hpp"
#include "Chain/ChainTextParser.hpp"

namespace chain_library_document_test {
namespace {

namespace Library = ChainLibraryDocument;
using ChainTextParser::parse;

// The live G(n,p) chain on three states at p = 1/2 with thresholds 0.1, 0.6 and 0.3: the pairs
// (n1, n2) and (n2, n3) are present.
ChainBuiltGraph coupledChain() {
  // One value is consumed for each of the three node pairs, in the order n1-n2, n1-n3, n2-n3, and
  // a further draw would read from an empty deque. The callback refers to this local deque, so it
  // must not be called after the function returns.
  std::deque<double> thresholds{0.1, 0.6, 0.3};
  return ChainBuilders::build("erdos-renyi", ChainValue::parse(R"({"n":3,"p":"1/2","live":true})"), [&thresholds] {
    const double value = thresholds.front();
    thresholds.pop_front();
    return value;
  });
}

// Compared as text, so key order and number format matter. Unlike the coupling inside olderRecord,
// this form has no version and no forward or reverse edge ids.
const std::string coupledDocument =
    R"({"initialProbability":"1/2","probability":"1/2","nodeIds":["n1","n2","n3"],"candidates":[)"
    R"({"left":"n1","right":"n2","threshold":0.1,"routing":"auto"},{"left":"n1","right":"n3","threshold":0.6,"routing":"auto"},)"
    R"({"left":"n2","right":"n3","threshold":0.3,"routing":"auto"}]})";

// S1 and S2 are names; the parser gives the nodes the ids n1 and n2, and those are what the
// records list. The extra "note" field must stay out of the written documents.
ChainGraph namedPair() {
  ChainGraph graph = parse("directed\ncartesian\nnode S1 0 0\nnode S2 1 0\nedge S1 S2 1");
  ChainNodeNaming naming;
  naming.baseNumber = 1;
  naming.nextNumber = 3;
  naming.generated = {1, 2};
  naming.extraFields.set("note", ChainValue::string("kept only in the graph"));
  graph.nodeNaming = naming;
  return graph;
}

// Leaves the list of generated numbers at its default, which is written as an empty array.
ChainNodeNaming freshCounters(std::int64_t next) {
  ChainNodeNaming naming;
  naming.baseNumber = 4;
  naming.nextNumber = next;
  return naming;
}

TEST(ChainLibraryDocumentTest, DocumentTexts) {
  const ChainBuiltGraph live = coupledChain();
  const ChainValue liveCoupling = live.coupling->jsonValue();
  ChainBuiltGraph named = live;
  named.graph.nodeNaming = freshCounters(4);
  // Both edits below break the match between the graph and its sample: one removes an edge whose
  // pair should be present, the other makes a node's weights non-uniform. The coupling is then
  // left out of the document.
  ChainGraph edgeDeleted = live.graph;
  edgeDeleted.edges.pop_back();
  ChainGraph notUniform = live.graph;
  notUniform.nodes[1].uniform = false;

  struct Case {
    const char* name;
    ChainGraph graph;
    std::optional<ChainValue> coupling;
    std::int64_t divisions;
    std::string text;
  };
  // Naming and coupling are written independently, so either can appear without the other, and
  // with neither the graphCoupling key is absent. In the combined case substr(1) removes the
  // opening brace of the coupling text, so that nodeNaming can come first in the same object. A
  // coupling that cannot be read is left out and does not raise an error.
  const Case cases[] = {
      {"no record", parse("directed\ncartesian\nnode a 0 0\nnode b 1 0\nedge a b 1"), std::nullopt, 12, R"({"angularDivisions":12})"},
      {"naming only", namedPair(), std::nullopt, 12,
       R"({"angularDivisions":12,"graphCoupling":{"nodeIds":["n1","n2"],"nodeNaming":{"baseNumber":1,"nextNumber":3,"generated":[1,2]}}})"},
      {"coupled", live.graph, liveCoupling, 3, R"({"angularDivisions":3,"graphCoupling":)" + coupledDocument + "}"},
      {"coupled and named", named.graph, liveCoupling, 3,
       R"({"angularDivisions":3,"graphCoupling":{"nodeNaming":{"baseNumber":4,"nextNumber":4,"generated":[]},)" +
           coupledDocument.substr(1) + "}"},
      {"an edge deleted", edgeDeleted, liveCoupling, 3, R"({"angularDivisions":3})"},
      {"a node made non-uniform", notUniform, liveCoupling, 3, R"({"angularDivisions":3})"},
      {"unreadable coupling", live.graph, ChainValue::parse(R"({"version":2})"), 3, R"({"angularDivisions":3})"},
  };
  for (const Case& c : cases) EXPECT_EQ(Library::jsonText(c.graph, c.divisions, c.coupling), c.text) << c.name;

  // With neither naming nor coupling there is no record at all, as opposed to an empty one.
  EXPECT_EQ(Library::coupling(parse("directed\ncartesian\nnode a 0 0"), std::nullopt), std::nullopt);
  EXPECT_EQ(Library::coupling(namedPair(), std::nullopt),
            ChainValue::parse(R"({"nodeIds":["n1","n2"],"nodeNaming":{"baseNumber":1,"nextNumber":3,"generated":[1,2]}})"));
  const auto record = Library::coupling(live.graph, liveCoupling);
  ASSERT_TRUE(record);
  // In the record the coupling stays whole under its own key, whereas the document text spreads
  // its fields directly into graphCoupling.
  EXPECT_EQ(*record->objectValue()->find("coupling"), liveCoupling);
}

// The record written with the ids S1, S2 and S3 of an older numbering.
ChainValue olderRecord(const std::string& ids, const std::string& naming = "") {
  return ChainValue::parse(R"({"nodeIds":)" + ids + naming + R"(,"coupling":{"version":1,"initialProbability":"1/2",)"
                           R"("probability":"1/2","nodeIds":["S1","S2","S3"],"candidates":[)"
                           R"({"left":"S1","right":"S2","threshold":0.1,"forwardId":"e1","reverseId":"e2","routing":"straight"},)"
                           R"({"left":"S1","right":"S3","threshold":0.6,"forwardId":"e3","reverseId":"e4"},)"
                           R"({"left":"S2","right":"S3","threshold":0.3,"forwardId":"e5","reverseId":"e6"}]}})");
}

TEST(ChainLibraryDocumentTest, RestoringByPosition) {
  const std::string text = coupledChain().graph.chainText();
  // Written as 4.0 on purpose: a whole number in decimal form must still be read as the integer 4.
  const std::string naming = R"(,"nodeNaming":{"baseNumber":4,"nextNumber":4.0,"generated":[]})";

  const ChainBuiltGraph opened = Library::restoreCoupledGraph(text, olderRecord(R"(["S1","S2","S3"])", naming));
  ASSERT_TRUE(opened.coupling);
  // S1 is first in the stored list and n1 is first in the parsed graph, so S1 becomes n1, and the
  // same mapping renames the ends of the candidates.
  EXPECT_EQ(opened.coupling->nodeIDs, (std::vector<std::string>{"n1", "n2", "n3"}));
  EXPECT_EQ(opened.coupling->candidates[0].left, "n1");
  EXPECT_EQ(opened.coupling->candidates[2].right, "n3");
  // Routings follow the graph read from the text, which draws no edge straight.
  EXPECT_EQ(opened.coupling->candidates[0].routing, "auto");
  std::vector<std::string> edgeIDs;
  for (const ChainEdge& edge : opened.graph.edges) edgeIDs.push_back(edge.id);
  // Parsing alone numbers the four edges in sequence, so the third is e3. The record reserves e3
  // and e4 for the absent pair n1-n3, so restoring gives the edges of n2-n3 their stored ids e5
  // and e6 again.
  EXPECT_EQ(parse(text).edges[2].id, "e3");
  EXPECT_EQ(edgeIDs, (std::vector<std::string>{"e1", "e2", "e5", "e6"}));
  EXPECT_EQ(opened.graph.nodeNaming, freshCounters(4));

  struct Case {
    const char* name;
    std::string ids;
    bool coupling;
    bool naming;
  };
  // Naming needs as many distinct ids as the graph has nodes, and what the ids are does not
  // matter. The coupling also needs its own S1, S2 and S3 to be found in that list. So
  // [1,"1","S3"] keeps the naming but loses the coupling, while a short or repeating list loses
  // both.
  const Case cases[] = {
      {"one id short", R"(["S1","S2"])", false, false},
      {"number 1 and string 1", R"([1,"1","S3"])", false, true},
      {"canonically equal strings", R"(["\u00e9","e\u0301","S3"])", false, true},
      {"repeated id", R"(["S1","S1","S3"])", false, false},
      {"unknown id", R"(["S1","S2","S4"])", false, true},
  };
  for (const Case& c : cases) {
    const ChainValue record = olderRecord(c.ids, naming);
    const ChainGraph graph = parse(text);
    EXPECT_EQ(Library::restoredCoupling(graph, record).has_value(), c.coupling) << c.name;
    EXPECT_EQ(Library::restoredNodeNaming(graph, record).has_value(), c.naming) << c.name;
    // A record that does not fit must not stop the graph from opening: it comes back without a
    // coupling and with the parser's own edge ids.
    const ChainBuiltGraph plain = Library::restoreCoupledGraph(text, record);
    EXPECT_FALSE(plain.coupling) << c.name;
    EXPECT_EQ(plain.graph.edges[2].id, "e3") << c.name;
  }

  // Two nodes named a make the text invalid. Looking up the stored coupling then just finds
  // nothing, but opening the graph has to report the error.
  EXPECT_EQ(Library::storedCoupling(olderRecord(R"(["S1","S2","S3"])"), "directed\nnode a 0 0\nnode a 1 1"), std::nullopt);
  EXPECT_THROW(Library::restoreCoupledGraph("directed\nnode a 0 0\nnode a 1 1", std::nullopt), ChainGraphError);
  EXPECT_EQ(Library::storedCoupling(std::nullopt, text), std::nullopt);
  EXPECT_EQ(Library::storedCoupling(ChainValue::parse("{}"), text), std::nullopt);
}

TEST(ChainLibraryDocumentTest, StoredNumbersAndDistinctIds) {
  // Accepts whole numbers from 1 to 2^53 - 1 in whatever notation JSON allows, such as 1e2 for
  // 100. The next integer, 9007199254740992, is refused, as are zero, fractions, strings and
  // booleans.
  const std::pair<const char*, std::optional<std::int64_t>> numbers[] = {
      {"1", 1},         {"1.0", 1},          {"1e2", 100},          {"9007199254740991", 9007199254740991},
      {"0", std::nullopt}, {"-1", std::nullopt}, {"1.5", std::nullopt}, {"9007199254740992", std::nullopt},
      {"\"1\"", std::nullopt}, {"true", std::nullopt},
  };
  for (const auto& [json, value] : numbers) EXPECT_EQ(Library::positiveSafeInteger(ChainValue::parse(json)), value) << json;

  // Scalars are compared by type and value, so 1 and "1" are distinct but 1 and 1.0 are not.
  // Arrays and objects count as distinct even when their contents agree, and strings are not
  // normalized, so the two spellings of é differ.
  const std::pair<const char*, bool> lists[] = {
      {R"([1,"1"])", true},     {"[1,1.0]", false},         {R"([true,"true"])", true}, {"[true,true]", false},
      {"[null,null]", false},   {"[[1],[1]]", true},        {"[{},{}]", true},          {R"(["a","a"])", false},
      {R"(["\u00e9","e\u0301"])", true},
  };
  for (const auto& [json, distinct] : lists)
    EXPECT_EQ(Library::hasDistinctValues(*ChainValue::parse(json).arrayValue()), distinct) << json;
}

TEST(ChainLibraryDocumentTest, DiffersFromStored) {
  const ChainBuiltGraph live = coupledChain();
  const std::optional<ChainValue> liveCoupling = live.coupling->jsonValue();
  const std::string text = live.graph.chainText();
  // Passes the current record through the stored form first, so the cases compare against what
  // reading a saved document would yield.
  const auto record = Library::storedCoupling(Library::coupling(live.graph, liveCoupling), text);
  ASSERT_TRUE(record);
  ChainGraph named = live.graph;
  named.nodeNaming = freshCounters(4);
  ChainGraph renamed = named;
  renamed.nodeNaming = freshCounters(5);
  ChainCoupling moved = *live.coupling;
  // The same number as 1/2 in another spelling. It still counts as a change, because the
  // probability is kept as text.
  moved.probability = "0.5";
  std::string changed = text;
  // Relies on the chain text containing "node 2"; without it, find returns npos and the write
  // would land outside the string.
  changed[changed.find("node 2")] = 'N';

  struct Case {
    const char* name;
    ChainGraph graph;
    std::optional<ChainValue> coupling;
    std::string storedText;
    std::optional<ChainValue> storedRecord;
    bool differs;
  };
  // Whitespace around the stored text is ignored, but a difference in letter case inside it is
  // not. The older record with S1 to S3 counts as unchanged because its ids are mapped by position
  // before comparing, and its "straight" routing gives way to the graph's own. Dropping a stored
  // coupling and gaining one that was not stored both count as changes.
  const Case cases[] = {
      {"unchanged", live.graph, liveCoupling, text, record, false},
      {"stored text padded", live.graph, liveCoupling, " \n" + text + "\n\n", record, false},
      {"a character changed", live.graph, liveCoupling, changed, record, true},
      {"older stored ids", live.graph, liveCoupling, text, olderRecord(R"(["S1","S2","S3"])"), false},
      {"coupling dropped", live.graph, std::nullopt, text, record, true},
      {"no coupling stored", live.graph, liveCoupling, text, std::nullopt, true},
      {"neither has a record", live.graph, std::nullopt, text, std::nullopt, false},
      {"probability text moved", live.graph, moved.jsonValue(), text, record, true},
      {"naming added", named, liveCoupling, text, record, true},
      {"naming counter moved", renamed, liveCoupling, text, Library::coupling(named, liveCoupling), true},
      {"same naming", named, liveCoupling, text, Library::coupling(named, liveCoupling), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Library::differsFromStored(c.graph, c.coupling, c.storedText, c.storedRecord), c.differs) << c.name;
}

}  // namespace
}  // namespace chain_library_document_test
