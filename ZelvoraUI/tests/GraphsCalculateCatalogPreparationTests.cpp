// The prepared graph-algorithm catalogue: the drawings compiled in are what rendering the catalogue
// gives, the cache's failure paths, a card's drawing rules and the marks of its presentation.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Calculate/GraphsCalculateCatalogCache.hpp"
#include "Calculate/GraphsCalculateCatalogPreparation.hpp"
#include "Calculate/GraphsCalculateCatalogSourceData.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "support/CatalogCards.hpp"

namespace zelvora::graphs_calculate_catalog_preparation_tests {
namespace {

using testing::cardNamed;

// Compares a freshly built cache with a full render, then takes cards one at a time through
// drawing and presentation. A card's snapshot turns graph text into a drawing with labels, moved
// nodes and a cut path. Its presentation takes that drawing with a style and returns annotations
// keyed by the drawing's node and edge ids, so the two must belong together. Cards filled in by
// hand isolate single rules, while catalogue cards show several marks combined. The tests share no
// state: each builds its own cache or card.
TEST(GraphsCalculateCatalogPreparation, TheCompiledDrawingsAreTheRenderedCatalogue) {
  const GraphsCalculateCatalogCache cache;
  ASSERT_FALSE(cache.error) << *cache.error;
  ASSERT_EQ(cache.pages.size(), 4u);
  std::vector<std::size_t> cardCounts;
  for (const auto& page : cache.pages) cardCounts.push_back(page.cards.size());
  EXPECT_EQ(cardCounts, (std::vector<std::size_t>{2, 2, 3, 2}));
  // Drawings are stored under the card's key, one entry per card: 2 + 2 + 3 + 2 = 9. An entry is a
  // list, which is how planarity holds two drawings.
  EXPECT_EQ(cache.snapshots.size(), 9u);
  EXPECT_EQ(cache.snapshots.at("planarity").size(), 2u);

  const auto rendered = GraphsCalculateCatalogPreparation::render();
  EXPECT_EQ(rendered.pages, cache.pages);
  // A change in how cards are drawn that alters even one drawing fails here until the stored
  // scenes match again.
  EXPECT_TRUE(rendered.snapshots == cache.snapshots) << "the scene document is stale";
}

TEST(GraphsCalculateCatalogPreparation, ADocumentThatDoesNotDecodeLeavesTheCacheEmptyWithItsReason) {
  // The catalogue argument is the valid one, so the error comes from the scenes alone. Pages must
  // still end up empty: the cache never keeps one half without the other.
  const GraphsCalculateCatalogCache badScenes(GraphsCalculateCatalogSourceData::catalogJSON, R"({"traversal": 3})");
  ASSERT_TRUE(badScenes.error);
  EXPECT_TRUE(badScenes.pages.empty());
  EXPECT_TRUE(badScenes.snapshots.empty());

  // The reverse case: the scenes are good, but the page record has only a key.
  const GraphsCalculateCatalogCache badCatalogue(R"([{"key": "search"}])", GraphsCalculateCatalogSourceData::scenesJSON);
  ASSERT_TRUE(badCatalogue.error);
  EXPECT_TRUE(badCatalogue.pages.empty() && badCatalogue.snapshots.empty());
}

TEST(GraphsCalculateCatalogPreparation, ACardIsDrawnWithItsLabelsPositionsAndCut) {
  GraphsCalculateCatalogCard card;
  card.key = "sample";
  card.name = "Sample";
  const std::string text = "undirected\ncartesian\nnode a 0 0\nnode b 2 0\nnode c 1 2\nedge a b 3\nedge b c 5";

  // Weighted by the flag: each edge's weight as one small line.
  card.weights = true;
  auto drawing = card.snapshot(text);
  // Stops the test before the indexing below; edges[0] is a-b with weight 3 and edges[1] is b-c
  // with weight 5.
  ASSERT_EQ(drawing.edges.size(), 2u);
  EXPECT_EQ(drawing.edges[0].label.lines, std::vector<std::string>{"3"});
  EXPECT_EQ(drawing.edges[1].label.fontSize, 0.26);
  EXPECT_EQ(drawing.edges[1].label.height, 0.32);
  EXPECT_GT(drawing.edges[1].label.width, 0);
  EXPECT_FALSE(drawing.cutPath);

  // The labels list in edge order; positions move named nodes only.
  card.weights.reset();
  card.edgeLabels = std::vector<std::string>{"x", "y"};
  // Node c moves from (1, 2) to (5, 5), node a keeps its written place, and z, which the graph
  // lacks, is passed over without an error.
  card.positions = std::map<std::string, GraphsCalculateCatalogCard::Position, std::less<>>{{"c", {5, 5}}, {"z", {9, 9}}};
  card.cut = std::vector<std::string>{"a", "b"};
  drawing = card.snapshot(text);
  EXPECT_EQ(drawing.edges[1].label.lines, std::vector<std::string>{"y"});
  const auto c = std::find_if(drawing.nodes.begin(), drawing.nodes.end(), [](const auto& node) { return node.name == "c"; });
  EXPECT_EQ(std::pair(c->x, c->y), std::pair(5.0, 5.0));
  EXPECT_EQ(drawing.nodes[0].x, 0);
  ASSERT_TRUE(drawing.cutPath);
  EXPECT_EQ(drawing.cutPath->front(), 'M');

  // A cut naming no node of the graph draws none; the empty text is refused.
  card.cut = std::vector<std::string>{"q"};
  // The cut is set but matches nothing, which gives the same result as no cut at all.
  EXPECT_FALSE(card.snapshot(text).cutPath);
  GraphsCalculateCatalogCard empty;
  try {
    empty.snapshots();
    FAIL() << "the empty text was drawn";
  } catch (const std::exception& failure) {
    EXPECT_STREQ(failure.what(), "Graph mode declaration is required.");
  }
}

TEST(GraphsCalculateCatalogPresentation, MarksTheOutcomeOnTheCardsDrawings) {
  const GraphsCalculateCatalogCache cache;
  ASSERT_FALSE(cache.error);
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  // Collects the opacity of each annotated edge. A multiset keeps repeats, so comparing it checks
  // how many edges are dimmed as well as by how much, without depending on edge ids.
  const auto dimmed = [](const NativeChainCanvasPresentation& presentation) {
    std::multiset<double> opacities;
    for (const auto& [id, annotation] : presentation.edgeAnnotations) opacities.insert(annotation.opacity);
    return opacities;
  };

  const auto& tree = cardNamed(cache.pages, "minimum-spanning-tree");
  const auto treePresentation = tree.presentation(cache.snapshots.at(tree.key)[0], style);
  EXPECT_FALSE(treePresentation.showGrid);
  EXPECT_EQ(dimmed(treePresentation), (std::multiset<double>{0.2, 0.2}));
  const CanvasColor muted = style.text.mixed(style.background, 0.6);
  EXPECT_EQ(treePresentation.edgeAnnotations.begin()->second.color, muted);

  const auto& traversal = cardNamed(cache.pages, "traversal");
  const auto& snapshot = cache.snapshots.at(traversal.key)[0];
  const auto presentation = traversal.presentation(snapshot, style);
  // Of the graph's eleven edges, four stay without an annotation, as many as join two visited
  // nodes: s-a, a-c, c-e and c-f.
  EXPECT_EQ(dimmed(presentation), (std::multiset<double>{0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4}));
  std::set<std::string> dim, walkers, targets;
  for (const auto& node : snapshot.nodes) {
    const auto& annotation = presentation.nodeAnnotations.at(node.id);
    if (annotation.textColor) {
      EXPECT_EQ(annotation.textColor->alpha, 0.4);
      EXPECT_EQ(annotation.strokeColor, annotation.textColor);
      dim.insert(node.name);
    }
    if (annotation.showStartMarker) {
      EXPECT_EQ(annotation.startMarkerHaloIntensity, 0.48);
      walkers.insert(node.name);
    }
    if (annotation.targetRingOpacity) {
      EXPECT_EQ(annotation.targetRingRadius, 0.49);
      targets.insert(node.name);
    } else {
      EXPECT_EQ(annotation.targetRingRadius, 0.43);
    }
  }
  // These are the graph's nine nodes less the visited s, a, c, e and f. Node j is also the target,
  // so dimming and the target ring can fall on one node.
  EXPECT_EQ(dim, (std::set<std::string>{"b", "d", "i", "j"}));
  EXPECT_EQ(walkers, std::set<std::string>{"f"});
  EXPECT_EQ(targets, std::set<std::string>{"j"});

  const auto& search = cardNamed(cache.pages, "search-tree-operations");
  const auto searchSnapshot = cache.snapshots.at(search.key)[0];
  const auto searchPresentation = search.presentation(searchSnapshot, style);
  for (const auto& node : searchSnapshot.nodes) {
    const auto& annotation = searchPresentation.nodeAnnotations.at(node.id);
    EXPECT_FALSE(annotation.textColor) << "no visited list dims nothing";
    // Dimming sets the stroke colour together with the text colour, so a stroke without a text
    // colour is a mark of its own, here on node 6 only.
    EXPECT_EQ(annotation.strokeColor.has_value(), node.name == "6");
    if (node.name == "6") {
      EXPECT_EQ(*annotation.strokeColor, style.error);
    }
  }
}

TEST(GraphsCalculateCatalogPresentation, AReversedPairHighlightsOnlyUndirectedEdges) {
  GraphsCalculateCatalogCard card;
  card.highlightedEdges = std::vector<GraphsCalculateCatalogCard::NodePair>{{"b", "a"}};
  // The card names b-a while the text writes a-b. Undirected, they match and only b-c is dimmed,
  // giving 1; directed, nothing matches and both edges are dimmed, giving 2.
  for (const auto& [mode, dimmedCount] : std::vector<std::pair<std::string, std::size_t>>{{"undirected", 1}, {"directed", 2}}) {
    const auto snapshot = card.snapshot(mode + "\ncartesian\nnode a 0 0\nnode b 2 0\nnode c 1 2\nedge a b\nedge b c");
    const auto presentation = card.presentation(snapshot, NativeChainCanvasStyle::dark());
    EXPECT_EQ(presentation.edgeAnnotations.size(), dimmedCount) << mode;
    // Nodes get an annotation even when the card marks none of them, unlike edges, where a
    // highlighted one gets no entry.
    EXPECT_EQ(presentation.nodeAnnotations.size(), 3u);
  }
}

}  // namespace
}  // namespace zelvora::graphs_calculate_catalog_preparation_tests
