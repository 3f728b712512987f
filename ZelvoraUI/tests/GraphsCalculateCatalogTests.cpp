// The compiled-in graph-algorithm catalogue: its pages and cards as written, every card's graph
// text valid and consistent with the card's marks, and the records' decoding rules.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "Calculate/GraphsCalculateCatalogPage.hpp"
#include "Calculate/GraphsCalculateCatalogSourceData.hpp"
#include "Graphs/GraphsTextParser.hpp"
#include "support/CatalogCards.hpp"

namespace zelvora::graphs_calculate_catalog_tests {
namespace {

// Decodes the built-in catalogue anew on each call, so no test can disturb another through shared
// pages. The tests hold the result against literal values, against the graphs parsed from the
// cards' own texts, and against its own encoding read back. Decoding rules are tried on small
// hand-written JSON instead, where one field at a time can be wrong. Throughout, an optional field
// that is absent is kept apart from one that is present but empty.
std::vector<GraphsCalculateCatalogPage> catalog() {
  return GraphsCalculateCatalogPage::decodeList(GraphsCalculateCatalogSourceData::catalogJSON);
}

using testing::cardNamed;

TEST(GraphsCalculateCatalog, holdsTheFourPagesAndNineCardsInOrder) {
  const auto pages = catalog();
  struct Expected {
    std::string key, name;
    std::vector<std::pair<std::string, std::string>> cards;
  };
  const std::vector<Expected> expected{
      {"search", "Search & Paths", {{"traversal", "Search"}, {"shortest-path", "Shortest Path"}}},
      {"trees", "Trees", {{"minimum-spanning-tree", "Minimum Spanning Tree"}, {"search-tree-operations", "Search Tree Operations"}}},
      {"flow-cuts",
       "Flow & Cuts",
       {{"maximum-flow", "Maximum Flow"},
        {"source-sink-minimum-cut", "Source\u2013Sink Minimum Cut"},
        {"global-minimum-cut", "Global Minimum Cut"}}},
      {"more", "More", {{"topological-sort", "Topological Sort"}, {"planarity", "Planarity"}}},
  };
  // Must be fatal: the loop indexes expected by the size of pages and would run past its end if
  // there were more pages. The card count below is guarded for the same reason.
  ASSERT_EQ(pages.size(), expected.size());
  for (std::size_t index = 0; index < pages.size(); ++index) {
    SCOPED_TRACE(expected[index].key);
    EXPECT_EQ(pages[index].id(), expected[index].key);
    EXPECT_EQ(pages[index].name, expected[index].name);
    ASSERT_EQ(pages[index].cards.size(), expected[index].cards.size());
    for (std::size_t card = 0; card < pages[index].cards.size(); ++card) {
      EXPECT_EQ(pages[index].cards[card].id(), expected[index].cards[card].first);
      EXPECT_EQ(pages[index].cards[card].name, expected[index].cards[card].second);
    }
  }
}

TEST(GraphsCalculateCatalog, planarityDrawsTwoPolarVariantsAndEveryOtherCardOneText) {
  const auto pages = catalog();
  for (const auto& page : pages)
    for (const auto& card : page.cards) {
      SCOPED_TRACE(card.key);
      // Skipped here because it has variants in place of a text; its own checks follow the loop.
      if (card.key == "planarity") continue;
      EXPECT_TRUE(card.text.has_value());
      EXPECT_FALSE(card.variants.has_value());
      EXPECT_EQ(card.texts().size(), 1u);
    }
  const auto& planarity = cardNamed(pages, "planarity");
  EXPECT_FALSE(planarity.text.has_value());
  const auto texts = planarity.texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(GraphsTextParser::parse(texts[0]).angularDivisions, 8);
  // The count comes from the text's second line, so "polar 12" parses to 12 divisions.
  EXPECT_EQ(GraphsTextParser::parse(texts[1]).angularDivisions, 12);
  // The six edges join each pair of the four nodes once: 4 * 3 / 2 = 6.
  EXPECT_EQ(texts[1],
            "undirected\npolar 12\nnode a 2 3\nnode b 2 11\nnode c 0 0\nnode d 2 7\nedge a b straight\n"
            "edge b c straight\nedge c d straight\nedge d a straight\nedge a c straight\nedge b d straight");

  GraphsCalculateCatalogCard card{.key = "k", .name = "n"};
  // With neither text nor variants, the card still yields one text, the empty one, so drawing such
  // a card reaches the parser and fails there instead of giving an empty list.
  EXPECT_EQ(card.texts(), std::vector<std::string>{""});
  // A list of variants that is present but empty counts as given, so there are no texts at all,
  // not one empty text.
  card.variants.emplace();
  EXPECT_TRUE(card.texts().empty());
}

// Every text parses, and every mark of a card names a node or an edge of its graph: a
// transcription slip shows here rather than as a silently missing mark.
TEST(GraphsCalculateCatalog, everyCardsMarksBelongToItsGraph) {
  for (const auto& page : catalog())
    for (const auto& card : page.cards)
      for (const std::string& text : card.texts()) {
        SCOPED_TRACE(card.key);
        const GraphsGraph graph = GraphsTextParser::parse(text);
        // Edges refer to nodes by id while cards use names, so this map translates between them.
        std::map<std::string, std::string> names;
        for (const auto& node : graph.nodes) names.emplace(node.id, node.name);
        std::set<std::string> nodes;
        for (const auto& [id, name] : names) nodes.insert(name);
        std::set<std::pair<std::string, std::string>> edges;
        for (const auto& edge : graph.edges) {
          edges.emplace(names.at(edge.from), names.at(edge.to));
          // Outside directed mode an edge is entered both ways: s-a gives (s, a) and (a, s), and a
          // card may name either. In a directed graph only the written direction counts.
          if (graph.mode != "directed") edges.emplace(names.at(edge.to), names.at(edge.from));
        }
        // The six fields have the same optional list type, so one loop over their addresses checks
        // them without copying; a field that is not set is skipped.
        for (const auto* list : {&card.visitedNodes, &card.highlightedNodes, &card.walkers, &card.targets, &card.cut, &card.order}) {
          if (!*list) continue;
          for (const std::string& name : **list) {
            EXPECT_TRUE(nodes.contains(name)) << name;
          }
        }
        if (card.positions) {
          for (const auto& [name, position] : *card.positions) {
            EXPECT_TRUE(nodes.contains(name)) << name;
          }
        }
        if (card.highlightedEdges) {
          for (const auto& edge : *card.highlightedEdges) {
            EXPECT_TRUE(edges.contains(edge)) << edge.first << "-" << edge.second;
          }
        }
        if (card.edgeLabels) {
          // Labels are assigned by position, so a missing or extra one would put labels on the
          // wrong edges or leave an edge bare.
          EXPECT_EQ(card.edgeLabels->size(), graph.edges.size());
        }
      }
}

TEST(GraphsCalculateCatalog, carriesTheCardsMarksAndLayouts) {
  const auto pages = catalog();
  const auto& traversal = cardNamed(pages, "traversal");
  EXPECT_EQ(*traversal.text,
            "undirected\ncartesian\nnode s -5 0\nnode a -2 2\nnode b -2 -2\nnode c 1 3\nnode d 1 0\nnode i 1 -3\n"
            "node e 4 3\nnode f 4 1\nnode j 4 -2\nedge s a\nedge s b\nedge a c\nedge a d\nedge b d\nedge b i\n"
            "edge c e\nedge c f\nedge d f\nedge d j\nedge i j");
  EXPECT_EQ(traversal.visitedNodes, (std::vector<std::string>{"s", "a", "c", "e", "f"}));
  EXPECT_EQ(traversal.walkers, std::vector<std::string>{"f"});
  EXPECT_EQ(traversal.targets, std::vector<std::string>{"j"});
  // The opacity depends on the card: 0.4 here, but 0.2 for the minimum spanning tree below.
  EXPECT_EQ(traversal.dimmedEdgeOpacity(), 0.4);

  const auto& shortest = cardNamed(pages, "shortest-path");
  // Node b lies on a circle of radius 2 around h at (-3, 0): x is -3 - sqrt(3), about -4.732, and
  // y is -1 up to rounding. The stored decimals are compared exactly.
  EXPECT_EQ(shortest.positions->at("b"), (GraphsCalculateCatalogCard::Position{-4.732050807568878, -0.9999999999999994}));
  EXPECT_EQ(shortest.positions->at("h"), (GraphsCalculateCatalogCard::Position{-3, 0}));
  EXPECT_EQ(shortest.positions->size(), 8u);
  // Node e sits on a matching circle around (3, 0), at 30 degrees: (3 + 2 cos 30, 2 sin 30), about
  // (4.732, 1). The expected value is computed here, so a small tolerance absorbs rounding.
  EXPECT_NEAR(shortest.positions->at("e").x, 3 + std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(shortest.positions->at("e").y, 1, 1e-12);
  EXPECT_NEAR(cardNamed(pages, "global-minimum-cut").positions->at("e").x, 3 - std::sqrt(3.0), 1e-12);

  const auto& tree = cardNamed(pages, "minimum-spanning-tree");
  // The flag is optional, and an unset one would not equal true, so this also proves that it is
  // present.
  EXPECT_EQ(tree.weights, true);
  EXPECT_EQ(tree.dimmedEdgeOpacity(), 0.2);
  EXPECT_EQ(tree.highlightedEdges->size(), 5u);
  EXPECT_EQ(cardNamed(pages, "maximum-flow").edgeLabels,
            (std::vector<std::string>{"3/3", "2/2", "2/4", "1/2", "2/3", "2/3", "3/4"}));
  EXPECT_EQ(cardNamed(pages, "source-sink-minimum-cut").cut, (std::vector<std::string>{"s", "a", "b"}));
  EXPECT_EQ(cardNamed(pages, "global-minimum-cut").cut, (std::vector<std::string>{"a", "b", "c", "h"}));
  EXPECT_EQ(cardNamed(pages, "topological-sort").order, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_FALSE(cardNamed(pages, "topological-sort").highlightedEdges.has_value());
}

TEST(GraphsCalculateCatalog, decodesStrictlyWhereRequiredAndIgnoresUnknownKeys) {
  // Puts the given card after a valid card "a" on a valid page. An exception can then only come
  // from the given card, and a decoded one is found at cards[1].
  const auto decode = [](std::string_view cardJSON) {
    return GraphsCalculateCatalogPage::decodeList(R"([{"key":"p","name":"P","cards":[{"key":"a","name":"A"},)" +
                                                  std::string(cardJSON) + "]}]");
  };
  EXPECT_THROW(decode(R"({"key":"b"})"), EngineJSON::DecodingError);
  // An edge must be a pair of names; one name alone is refused. The cases around it leave out a
  // card's name, a position's y and a page's cards, and give an object where a variant belongs.
  EXPECT_THROW(decode(R"({"key":"b","name":"B","highlightedEdges":[["a"]]})"), EngineJSON::DecodingError);
  EXPECT_THROW(decode(R"({"key":"b","name":"B","positions":{"a":{"x":1}}})"), EngineJSON::DecodingError);
  EXPECT_THROW(decode(R"({"key":"b","name":"B","variants":[{}]})"), EngineJSON::DecodingError);
  EXPECT_THROW(GraphsCalculateCatalogPage::decodeList(R"([{"key":"p","name":"P"}])"), EngineJSON::DecodingError);

  // The unknown key "colour" is dropped without an error, while the empty edge list must survive
  // as a present, empty value.
  const auto pages = decode(R"({"key":"b","name":"B","colour":"red","highlightedEdges":[]})");
  ASSERT_EQ(pages[0].cards.size(), 2u);
  const auto& withEmpty = pages[0].cards[1];
  EXPECT_EQ(withEmpty.highlightedEdges, std::vector<GraphsCalculateCatalogCard::NodePair>{});
  GraphsCalculateCatalogCard without = withEmpty;
  without.highlightedEdges.reset();
  // Equality sees the difference between an empty list and none, so the round trip in the next
  // test would notice if encoding confused the two.
  EXPECT_NE(withEmpty, without);
}

TEST(GraphsCalculateCatalog, encodingReadsBackAndWritesOnlyPresentKeys) {
  const auto pages = catalog();
  EXPECT_EQ(GraphsCalculateCatalogPage::decodeList(GraphsCalculateCatalogPage::encodeList(pages)), pages);
  const EngineJSON topological = cardNamed(pages, "topological-sort").jsonValue();
  std::vector<std::string> keys;
  for (const auto& [key, value] : *topological.objectPayload()) keys.push_back(key);
  // Fields that are not set are left out, not written as null. The comparison also fixes the order
  // in which the keys are visited, which is alphabetical here.
  EXPECT_EQ(keys, (std::vector<std::string>{"key", "name", "order", "text"}));
}

} // namespace
} // namespace zelvora::graphs_calculate_catalog_tests
