/*
 * Exercises the workspace source, its core adapter and its operations bundle on small chains,
 * largely by counting work. Parsing turns chain text into a snapshot whose graphJSON is the input
 * of later calls such as snapshots, previews, moves and mutations. Counters for snapshot, route
 * and placement preparation show which requests were answered from what was kept, and comparison
 * with a newly made source shows that kept results equal new ones. The bundle from editOperations
 * uses the source's caches but asks with diagnostics, which is when labels are measured. Parsing
 * itself prepares a snapshot, so several checks first note a count and compare against it.
 */
#include "Workspace/ChainWorkspaceSource.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Chain/ChainGraphError.hpp"
#include "Engine/ChainSourceError.hpp"
#include "Engine/ChainValueConversion.hpp"
#include "Workspace/ChainWorkspacePreview.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"

namespace zelvora::chain_workspace_source_tests {
namespace {

using testing::fixedWidth;
using testing::sourceError;

const ::ChainCanvasDisplayOptions fractions{"fraction", "show", std::nullopt, false};

const std::string starter(ChainWorkspacePreview::defaultText);
// The first node, A, has the id n1 and sits at 0 0; B sits at 1 0. Moves below rely on both: n1 to
// 1 0 lands on B, and n1 to 0 0 is no move.
const std::string threeStates = "directed\ncartesian\nparam p 1/2\nnode A 0 0\nnode B 1 0\nnode C 0 1\nedge A B p\nedge A C 1-p\nedge B A 1\nedge C C 1";
const std::string polarPair = "directed\npolar 8\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1";

// The same graph JSON with other bytes.
std::string respaced(const std::string& json) { return "{ " + json.substr(1); }

// json() goes through parseSnapshot, so it also prepares a plain snapshot and puts the graph in
// the cache. cachedTexts() returns a reference to the live order, oldest first, so it shows later
// changes too.
struct ChainWorkspaceSourceTest : ::testing::Test {
  ChainWorkspaceSource source{fixedWidth};

  std::string json(const std::string& chainText) { return source.parseSnapshot(chainText, fractions).graphJSON; }
  const std::vector<std::string>& cachedTexts() { return source.native().edits().graphOrder(); }
};

TEST_F(ChainWorkspaceSourceTest, PreparesASnapshotOnceAndRelabelsItForAnotherTextOfTheSameGraph) {
  EXPECT_EQ(source.snapshotPreparationCount(), 0);
  EXPECT_EQ(source.routePreparationCount(), 0);

  const ::ChainCanvasSnapshot parsed = source.parseSnapshot(starter, fractions);
  EXPECT_EQ(source.snapshotPreparationCount(), 1);
  EXPECT_EQ(source.routePreparationCount(), 1);
  EXPECT_EQ(source.snapshot(parsed.graphJSON, fractions), parsed);
  EXPECT_EQ(source.snapshotPreparationCount(), 1);

  // The added space changes the bytes but not the graph, so the text is new while the graph is
  // still recognised. The answer must carry the text that was asked with.
  const std::string other = respaced(parsed.graphJSON);
  ::ChainCanvasSnapshot relabelled = source.snapshot(other, fractions);
  EXPECT_EQ(relabelled.graphJSON, other);
  relabelled.graphJSON = parsed.graphJSON;
  EXPECT_EQ(relabelled, parsed);
  EXPECT_EQ(source.snapshotPreparationCount(), 1);

  // Hints always prepare and leave the cached snapshot where it was.
  source.snapshot(parsed.graphJSON, fractions, ChainWorkspaceSource::ProducerHints{{"1", 0.5}});
  EXPECT_EQ(source.snapshotPreparationCount(), 2);
  EXPECT_EQ(source.snapshot(parsed.graphJSON, fractions), parsed);
  EXPECT_EQ(source.snapshotPreparationCount(), 2);

  // The diagnostics flag is part of the key; the bundle asks with it on.
  const ChainWorkspaceSource::Operations operations = source.editOperations();
  operations.snapshot(parsed.graphJSON, fractions);
  EXPECT_EQ(source.snapshotPreparationCount(), 3);
  source.snapshot(parsed.graphJSON, {"decimal", "show", std::nullopt, false});
  EXPECT_EQ(source.snapshotPreparationCount(), 4);
  // Four snapshots were prepared from one routing: neither hints, diagnostics nor the number
  // display made the chain be routed again.
  EXPECT_EQ(source.routePreparationCount(), 1);
}

// The analysis document asks without diagnostics and the workspace canvas with them; asked in
// turn, each answer is the one a source that never cached anything gives, and each kind is
// prepared once.
TEST_F(ChainWorkspaceSourceTest, SnapshotsWithAndWithoutDiagnosticsAskedInTurnEqualFreshOnesAndArePreparedOnce) {
  const std::string graph = json(threeStates);
  const auto fresh = [&](bool diagnostics) {
    ChainWorkspaceSource uncached{fixedWidth};
    return diagnostics ? uncached.editOperations().snapshot(graph, fractions) : uncached.snapshot(graph, fractions);
  };
  const ::ChainCanvasSnapshot plain = fresh(false);
  const ::ChainCanvasSnapshot diagnostic = fresh(true);
  // If the two kinds were equal, the loop could not tell when one was returned for the other.
  ASSERT_NE(plain, diagnostic);

  const ChainWorkspaceSource::Operations operations = source.editOperations();
  const int before = source.snapshotPreparationCount();
  // Four requests in alternation cost one preparation. Were just the latest snapshot kept, each
  // switch of kind would push out the other and the count would rise each time.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(source.snapshot(graph, fractions), plain);
    EXPECT_EQ(operations.snapshot(graph, fractions), diagnostic);
  }
  // parseSnapshot above prepared the plain one already.
  EXPECT_EQ(source.snapshotPreparationCount(), before + 1);
}

// A chain applied through a worker's parse, then asked for as the analysis asks (no diagnostics,
// self-loops shown, the document's curve strength): its labels are not placed again, and the
// snapshot is the one a source that never cached anything gives.
TEST(ChainWorkspaceSource, AnotherSnapshotOfAnAppliedChainTakesItsLabelPlacement) {
  ChainWorkspaceSource source{fixedWidth};
  const ::ChainCanvasDisplayOptions workspace{"fraction", "dim", std::nullopt, false};
  const ::ChainCanvasSnapshot applied =
      source.native().adopt(ChainWorkspaceCoreAdapter::parseDetached(threeStates, workspace, true, fixedWidth));
  EXPECT_EQ(source.native().placementPreparationCount(), 1);

  // Self-loop display and curve strength both differ from the applied options, yet the labels
  // still read as fractions, so their placement can be used again.
  const ::ChainCanvasDisplayOptions analysis{"fraction", "show", 0.4, false};
  ChainWorkspaceSource uncached{fixedWidth};
  EXPECT_EQ(source.snapshot(applied.graphJSON, analysis), uncached.snapshot(applied.graphJSON, analysis));
  EXPECT_EQ(source.native().placementPreparationCount(), 1);

  // A change of what placement reads places them again.
  source.snapshot(applied.graphJSON, {"decimal", "show", 0.4, false});
  EXPECT_EQ(source.native().placementPreparationCount(), 2);
}

// A tool's adapter sharing the canvas's layout: a snapshot of the applied chain with the tool's
// options is the one an adapter that never cached anything gives, made without routing the chain
// or placing its labels; another chain is laid out there alone.
TEST(ChainWorkspaceSource, AnAdapterSharingAnothersLayoutNeitherRoutesNorPlacesItsChainAgain) {
  ChainWorkspaceSource source{fixedWidth};
  const ::ChainCanvasDisplayOptions workspace{"fraction", "dim", std::nullopt, false};
  const ::ChainCanvasSnapshot applied =
      source.native().adopt(ChainWorkspaceCoreAdapter::parseDetached(threeStates, workspace, true, fixedWidth));
  const ::ChainCanvasDisplayOptions tool{"fraction", "show", std::nullopt, false};
  ChainWorkspaceCoreAdapter uncached{fixedWidth};
  const ::ChainCanvasSnapshot fresh = uncached.snapshotForText(applied.graphJSON, tool, false);

  ChainWorkspaceSource texts{fixedWidth};
  ChainWorkspaceCoreAdapter sharing{fixedWidth};
  // This other chain is laid out first and accounts for the one route and one placement expected
  // below. The counts staying at 1 after the shared chain is asked for shows that it added none.
  sharing.snapshotForText(texts.parseSnapshot(polarPair, fractions).graphJSON, tool, false);
  sharing.shareLayout(source.native());
  EXPECT_EQ(sharing.snapshotForText(applied.graphJSON, tool, false), fresh);
  EXPECT_EQ(sharing.routePreparationCount(), 1);
  EXPECT_EQ(sharing.placementPreparationCount(), 1);

  const std::string other = texts.parseSnapshot(starter, fractions).graphJSON;
  // The starter chain is not the one laid out in the canvas's adapter, so the sharing adapter
  // routes it itself and goes from 1 to 2.
  EXPECT_EQ(sharing.snapshotForText(other, tool, false), uncached.snapshotForText(other, tool, false));
  EXPECT_EQ(sharing.routePreparationCount(), 2);
  // What the canvas's adapter holds stays its own.
  const int routes = source.routePreparationCount();
  EXPECT_EQ(source.snapshot(applied.graphJSON, tool), fresh);
  EXPECT_EQ(source.routePreparationCount(), routes);
}

TEST(ChainWorkspaceSource, MeasuresLabelsOnlyForDiagnosticSnapshots) {
  int measured = 0;
  ChainWorkspaceSource source([&](const std::vector<std::string>& lines, double fontSize) {
    ++measured;
    return fixedWidth(lines, fontSize);
  });
  const std::string json = source.parseSnapshot(starter, fractions).graphJSON;
  source.previewMove(json, "n2", 3, 0, fractions);
  EXPECT_EQ(measured, 0);
  source.editOperations().snapshot(json, fractions);
  EXPECT_GT(measured, 0);
  // Reset so that the preview has to measure by itself; the count from the snapshot would
  // otherwise satisfy the check.
  measured = 0;
  source.editOperations().preview(json, "n2", 3, 0, fractions);
  EXPECT_GT(measured, 0);
}

// A drag's first step from the drawing shown: the labels of the other edges are not laid out (nor
// measured) again, and the preview is the one made from a drawing laid out anew.
TEST(ChainWorkspaceSource, APreviewOfTheGraphLastPreparedStartsFromItsDrawing) {
  int measured = 0;
  const auto counting = [&](const std::vector<std::string>& lines, double fontSize) {
    ++measured;
    return fixedWidth(lines, fontSize);
  };
  ChainWorkspaceSource shown(counting);
  const std::string json = shown.parseSnapshot(threeStates, fractions).graphJSON;
  shown.editOperations().snapshot(json, fractions);
  for (const auto& [x, y] : {std::pair{3.0, 2.0}, std::pair{-1.0, 4.0}}) {
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    measured = 0;
    const ::ChainCanvasSnapshot fromShown = shown.editOperations().preview(json, "n1", x, y, fractions);
    // Saved before the reset, because the fresh source counts into the same variable.
    const int measuredFromShown = measured;
    measured = 0;
    ChainWorkspaceSource fresh(counting);
    EXPECT_EQ(fromShown, fresh.editOperations().preview(json, "n1", x, y, fractions));
    // Strictly fewer measurements show the reuse; equal snapshots alone would also come from
    // laying out the whole drawing again.
    EXPECT_LT(measuredFromShown, measured);
  }
}

TEST_F(ChainWorkspaceSourceTest, KeepsTheGraphsOfTheFourNewestTexts) {
  std::vector<std::string> texts;
  // Five texts for four places, with B at x = 1 to 5, so texts[0] has dropped out by the end.
  for (int x = 1; x <= 5; ++x) texts.push_back(json("directed\ncartesian\nnode A 0 0\nnode B " + std::to_string(x) + " 0\nedge A B 1"));
  EXPECT_EQ(cachedTexts(), (std::vector<std::string>(texts.begin() + 1, texts.end())));
  // Asking for texts[0] decodes it again, which puts it at the newest end and pushes out texts[1].
  EXPECT_EQ(source.graph(texts[0]).nodes[1].x, 1);
  EXPECT_EQ(cachedTexts(), (std::vector<std::string>{texts[2], texts[3], texts[4], texts[0]}));

  EXPECT_THROW(source.graph("{"), ::ChainGraphError);
  EXPECT_THROW(source.graph(R"({"nodes":3})"), ::ChainGraphError);
  EXPECT_EQ(cachedTexts().size(), 4u);
}

TEST_F(ChainWorkspaceSourceTest, ChecksACommittedMoveButNotAPreview) {
  const std::string cartesian = json(threeStates);
  const std::string polar = json(polarPair);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    // A reference: the string it names has to outlive the list of cases, as cartesian and polar
    // do.
    const std::string& json;
    std::string node;
    double x, y;
    std::string moveError;    // "" when the move succeeds
    std::string previewError; // "" when the preview succeeds
  };
  // The messages show the order of checks. Z with a NaN coordinate reports the node; 1.0000005 is
  // 0.0000005 from B at 1, less than a millionth, and reports an occupied place rather than a
  // fraction. The safe integers end at 2^53 - 1 = 9007199254740991, so one more is refused. The
  // grid and occupancy rules hold for moves alone: a preview refuses an unknown node or a
  // coordinate that is not finite.
  const std::vector<Case> cases{
      {"unknown node, looked up first", cartesian, "Z", nan, 0, "The selected node no longer exists.", "The selected node no longer exists."},
      {"not finite", cartesian, "n1", nan, 0, "Node coordinates must be finite.", "Node coordinates must be finite."},
      {"infinite", cartesian, "n1", 0, INFINITY, "Node coordinates must be finite.", "Node coordinates must be finite."},
      {"within a millionth of another node", cartesian, "n1", 1.0000005, 0, "A node already occupies that coordinate.", ""},
      {"onto another node", cartesian, "n1", 1, 0, "A node already occupies that coordinate.", ""},
      {"onto its own place", cartesian, "n1", 0, 0, "", ""},
      {"fractional on a Cartesian grid", cartesian, "n1", 2.5, 0, "Cartesian node coordinates must be safe integers.", ""},
      {"beyond the safe integers", cartesian, "n1", 0, 9007199254740992.0, "Cartesian node coordinates must be safe integers.", ""},
      {"largest safe integer", cartesian, "n1", -9007199254740991.0, 0, "", ""},
      {"fractional on a polar grid", polar, "n2", 0.5, 0.25, "", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const int prepared = source.snapshotPreparationCount();
    EXPECT_EQ(sourceError([&] { source.moveNode(test.json, test.node, test.x, test.y, fractions); }), test.moveError);
    // A refused move must stop before it prepares a snapshot.
    if (!test.moveError.empty()) {
      EXPECT_EQ(source.snapshotPreparationCount(), prepared);
    }
    EXPECT_EQ(sourceError([&] { source.previewMove(test.json, test.node, test.x, test.y, fractions); }), test.previewError);
  }
}

TEST_F(ChainWorkspaceSourceTest, AMoveWritesTheNewGraphAndAPreviewStoresNothing) {
  const std::string cartesian = json(threeStates);
  const int routes = source.routePreparationCount();

  // The preview carries the moved graph's text, but leaves neither a route nor a cache entry
  // behind.
  const ::ChainCanvasSnapshot preview = source.previewMove(cartesian, "n1", 5, 5, fractions);
  EXPECT_EQ(preview.nodes[0].x, 5);
  EXPECT_NE(preview.graphJSON, cartesian);
  EXPECT_EQ(source.routePreparationCount(), routes);
  EXPECT_EQ(cachedTexts(), (std::vector<std::string>{cartesian}));

  // A move onto the node's own place gives back the same text byte for byte; this call and the
  // real move below together add one route.
  const ::ChainCanvasSnapshot unmoved = source.moveNode(cartesian, "n1", 0, 0, fractions);
  EXPECT_EQ(unmoved.graphJSON, cartesian);
  const ::ChainCanvasSnapshot moved = source.moveNode(cartesian, "n1", 5, 5, fractions);
  EXPECT_EQ(source.graph(moved.graphJSON).nodes[0].x, 5);
  // The text of a move is canonical: decoding it and writing the graph again gives the same bytes.
  EXPECT_EQ(moved.graphJSON, source.graph(moved.graphJSON).jsonText());
  EXPECT_EQ(source.routePreparationCount(), routes + 1);
}

TEST_F(ChainWorkspaceSourceTest, PreviewsOfADragShowWhatAFreshPreviewOfEachPlaceShows) {
  // The steps of drags of one node then another, a refused step between them and a step back to
  // where a node stood before: each shows what a preview made with nothing kept shows.
  const std::string cartesian = json(threeStates);
  // n1 starts at 0 0, so the sixth step brings it home, and the last repeats the first. The
  // unknown node and the NaN are the refused steps; the drag must carry on after them.
  const struct {
    const char* node;
    double x, y;
  } steps[] = {{"n1", 5, 5}, {"n1", 6, 5}, {"n2", 3, 0}, {"missing", 1, 1}, {"n2", NAN, 0}, {"n1", 0, 0}, {"n1", 5, 5}};
  // source and operations live through both rounds, so later steps meet what earlier ones kept,
  // while the source compared against is made new for each step.
  ChainWorkspaceSource::Operations operations = source.editOperations();
  for (const bool diagnostics : {false, true}) {
    for (const auto& step : steps) {
      SCOPED_TRACE(std::string(step.node) + (diagnostics ? ", with diagnostics" : ""));
      ChainWorkspaceSource fresh{fixedWidth};
      fresh.parseSnapshot(threeStates, fractions);
      ChainWorkspaceSource::Operations freshOperations = fresh.editOperations();
      const auto preview = [&](ChainWorkspaceSource& from, ChainWorkspaceSource::Operations& ops) {
        return diagnostics ? ops.preview(cartesian, step.node, step.x, step.y, fractions)
                           : from.previewMove(cartesian, step.node, step.x, step.y, fractions);
      };
      // The fresh source decides whether a step is refused. If so, the long-lived one must give
      // the same message, and continue skips the comparison, whose calls would throw.
      const std::string refused = sourceError([&] { preview(fresh, freshOperations); });
      if (!refused.empty()) {
        EXPECT_EQ(sourceError([&] { preview(source, operations); }), refused);
        continue;
      }
      EXPECT_EQ(preview(source, operations), preview(fresh, freshOperations));
    }
  }
  // The graph itself is left as it was.
  EXPECT_EQ(source.graph(cartesian).nodes[0].x, 0);
  EXPECT_EQ(source.moveNode(cartesian, "n1", 0, 0, fractions).graphJSON, cartesian);
}

TEST_F(ChainWorkspaceSourceTest, LibraryInputStoresTheCanonicalTextOfAValidChain) {
  struct Case {
    const char* name;
    std::string chainName, text, display;
    std::string error;
  };
  const std::vector<Case> refused{
      {"blank name before blank text", "  \t", "", "decimal", "Local chain name is required."},
      {"blank text", "Walk", " \n ", "decimal", "Local chain text is required."},
      {"parser error", "Walk", "directed\ncartesian\nnode A 0 0\nnode A 1 0", "decimal", ""},
      {"no node", "Walk", "directed\ncartesian", "decimal", "Local chain must contain at least one node."},
  };
  for (const Case& test : refused) {
    SCOPED_TRACE(test.name);
    const std::string message = sourceError([&] { source.libraryInput(test.chainName, test.text, test.display, std::nullopt, std::nullopt); });
    if (test.error.empty()) {
      EXPECT_TRUE(message.starts_with("Line 4")) << message;
    } else {
      EXPECT_EQ(message, test.error);
    }
  }

  const EngineJSON coupling = EngineJSON::Object{{"version", 1}};
  // Spaces around the name, text and display are dropped; the key and the display are also put in
  // lower case, while the name keeps its capitals.
  const ChainLibraryInput input = source.libraryInput("  Two States ", "  " + starter + "\n\n", " FRACTION ", std::nullopt, coupling);
  EXPECT_EQ(input.name, "Two States");
  EXPECT_EQ(input.nameKey, "two states");
  EXPECT_EQ(input.text, source.graph(source.parseSnapshot(starter, fractions).graphJSON).chainText());
  EXPECT_EQ(input.probabilityDisplay, "fraction");
  EXPECT_EQ(input.nodeCount, 2);
  EXPECT_EQ(input.dynamicsMetadata, std::nullopt);
  EXPECT_EQ(input.graphCoupling, coupling);
  // Hide becomes hide, while a display that is not known, such as percent, falls back to decimal.
  for (const char* display : {"Hide", "decimal", "percent", ""}) {
    const std::string expected = std::string(display) == "Hide" ? "hide" : "decimal";
    EXPECT_EQ(source.libraryInput("a", starter, display, std::nullopt, std::nullopt).probabilityDisplay, expected) << display;
  }
}

TEST_F(ChainWorkspaceSourceTest, LibraryInputAcceptsACanonicalTextOf64KiB) {
  // One node whose name makes the canonical text as long as asked; the typed text is longer still.
  const auto typed = [](std::size_t idLength) {
    return "directed\n\ncartesian\nnode    " + std::string(idLength, 'a') + "    0    0   ";
  };
  // The length of everything but the name. If the one-letter chain came to 40 bytes, base would be
  // 39, and a name of 65536 - 39 = 65497 letters would make the text exactly 65536 bytes.
  const std::size_t base = source.libraryInput("n", typed(1), "decimal", std::nullopt, std::nullopt).text.size() - 1;
  const ChainLibraryInput largest = source.libraryInput("n", typed(65536 - base), "decimal", std::nullopt, std::nullopt);
  EXPECT_EQ(largest.text.size(), 65536u);
  // The extra spaces and blank line put the typed text over 65536 bytes, so the limit is on the
  // canonical text.
  EXPECT_GT(typed(65536 - base).size(), 65536u);
  EXPECT_EQ(sourceError([&] { source.libraryInput("n", typed(65537 - base), "decimal", std::nullopt, std::nullopt); }),
            "Local chain text must be 64 KiB or smaller.");
}

TEST_F(ChainWorkspaceSourceTest, GraphValueConvertsOncePerText) {
  const std::string first = json(starter);
  const EngineJSON value = source.graphValue(first);
  EXPECT_EQ(value, engineJSONFromChainValue(source.graph(first).jsonValue()));
  EXPECT_EQ(value.member("nodes")->arrayPayload()->size(), 2u);

  // Push the text out of the graph cache: a cached value answers without decoding it again.
  for (int x = 3; x <= 6; ++x) json("directed\ncartesian\nnode A 0 0\nnode B " + std::to_string(x) + " 0");
  // Four new texts have filled the four places. Were the first still cached, the next check would
  // prove nothing about the kept value.
  ASSERT_EQ(std::count(cachedTexts().begin(), cachedTexts().end(), first), 0);
  EXPECT_EQ(source.graphValue(first), value);
  // A text that fails must not replace the kept pair: the first value is answered again, and its
  // text is still absent from the graph cache, so it was not decoded.
  EXPECT_THROW(source.graphValue("[]"), ::ChainGraphError);
  EXPECT_EQ(source.graphValue(first), value);
  EXPECT_EQ(std::count(cachedTexts().begin(), cachedTexts().end(), first), 0);

  // Another text replaces the pair; the bundle goes through the same cache.
  const std::string second = json(threeStates);
  EXPECT_EQ(source.editOperations().graphValue(second).member("nodes")->arrayPayload()->size(), 3u);
  // The pair now belongs to the second text, so the first has to be decoded again and returns to
  // the graph cache; the count of 1 shows it.
  source.graphValue(first);
  EXPECT_EQ(std::count(cachedTexts().begin(), cachedTexts().end(), first), 1);
}

TEST_F(ChainWorkspaceSourceTest, ParseErrorsReachTheSourceAsItsOwnAndTheBundleUnchanged) {
  const std::string bad = "directed\ncartesian\nnode A 0 0\nedge A Z";
  const std::string message = sourceError([&] { source.parseSnapshot(bad, fractions); });
  EXPECT_TRUE(message.starts_with("Line 4")) << message;
  EXPECT_THROW(source.editOperations().parse(bad, fractions), ::ChainGraphError);
  EXPECT_EQ(source.editOperations().parse(starter, fractions).nodes.size(), 2u);
}

TEST_F(ChainWorkspaceSourceTest, MutationsBuildersAndCheckerRows) {
  const std::string graph = json(threeStates);
  const ::ChainCanvasSnapshot renamed =
      source.applyMutation(graph, "renameNode", EngineJSON::Object{{"id", "n1"}, {"name", "Start"}}, fractions);
  EXPECT_EQ(renamed.nodes[0].name, "Start");
  // try and catch instead of EXPECT_THROW, because the message is checked too; ADD_FAILURE reports
  // the case where nothing is thrown.
  try {
    source.applyMutation(graph, "teleport", EngineJSON::Object{}, fractions);
    ADD_FAILURE() << "unknown edit accepted";
  } catch (const ::ChainGraphError& error) {
    EXPECT_EQ(error.message(), "Unsupported native Chain edit.");
  }

  const std::vector<ChainWorkspaceProbabilityRow> rows = source.probabilityRows(json("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1/3\nedge B A 0"));
  ASSERT_EQ(rows.size(), 2u);
  // A's edges sum to 1/3 and B's to 0, so neither row reaches 1.
  EXPECT_EQ((std::vector<bool>{rows[0].valid, rows[1].valid}), (std::vector<bool>{false, false}));
  EXPECT_EQ(rows[0].numerator + "/" + rows[0].denominator, "1/3");
  const std::vector<ChainZeroEdgeGroup> zero = source.zeroEdgeGroups(json("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 0"));
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_EQ(zero[0].edgeIDs.size(), 1u);

  // A constant in place of random numbers makes the built chains the same on each run.
  const auto random = [] { return 0.25; };
  const ChainWorkspaceBuiltGraph star = source.buildChain("star", EngineJSON::Object{{"leaves", "3"}}, fractions, random);
  EXPECT_EQ(star.snapshot.nodes.size(), 4u);
  EXPECT_EQ(star.graphCoupling, std::nullopt);
  EXPECT_EQ(source.graph(star.snapshot.graphJSON).nodes.size(), 4u);
  const ChainWorkspaceBuiltGraph live =
      source.buildChain("erdos-renyi", EngineJSON::Object{{"n", "4"}, {"p", "1/2"}, {"live", true}}, fractions, random);
  ASSERT_TRUE(live.graphCoupling.has_value());
  EXPECT_NE(live.graphCoupling->member("candidates"), nullptr);
  EXPECT_THROW(source.buildChain("pyramid", EngineJSON::Object{}, fractions, random), ::ChainGraphError);
}

TEST_F(ChainWorkspaceSourceTest, LiveResultsReadWhatTheyCanAndFailOnlyForTheEdit) {
  const std::string graph = json(threeStates);
  // Both records name p. The one kept is the second, whose declared 1/2 matches the chain, so p
  // reads as its live 1/4 = 0.25. The first, declared as 1/3, is dropped, and so is a coupling
  // that cannot be read.
  const EngineJSON records = EngineJSON::Array{
      EngineJSON::Object{{"name", "p"}, {"declaredSource", "1/3"}, {"liveValue", "1/5"}},
      EngineJSON::Object{{"name", "p"}, {"declaredSource", "1/2"}, {"liveValue", "1/4"}},
  };
  const ChainWorkspaceLiveResult kept = source.liveResult(graph, records, EngineJSON("not a coupling"), std::nullopt, fractions);
  ASSERT_EQ(kept.parameters.size(), 1u);
  EXPECT_EQ(kept.parameters[0].name, "p");
  EXPECT_EQ(kept.parameters[0].numeric, 0.25);
  EXPECT_EQ(kept.graphCoupling, std::nullopt);
  ASSERT_EQ(kept.records.arrayPayload()->size(), 1u);
  EXPECT_EQ(kept.records.arrayPayload()->front().member("liveValue")->stringValue(), "1/4");

  // Records that are not a list are passed over, and p has its declared value 1/2 again.
  const ChainWorkspaceLiveResult plain = source.liveResult(graph, EngineJSON(3), std::nullopt, std::nullopt, fractions);
  EXPECT_EQ(plain.parameters[0].numeric, 0.5);
  EXPECT_EQ(plain.snapshot.graphJSON, graph);

  const ChainWorkspaceLiveResult edited =
      source.liveResult(graph, std::nullopt, std::nullopt, EngineJSON::Object{{"name", "p"}, {"value", "1/3"}}, fractions);
  EXPECT_TRUE(edited.accepted);
  EXPECT_TRUE(edited.changed);
  EXPECT_NE(edited.snapshot.graphJSON, graph);

  try {
    // Unlike records and coupling, an edit that cannot be read is an error.
    source.liveResult(graph, std::nullopt, std::nullopt, EngineJSON::Object{{"value", "1/3"}}, fractions);
    ADD_FAILURE() << "edit without a name accepted";
  } catch (const ::ChainGraphError& error) {
    EXPECT_EQ(error.message(), "Invalid live parameter edit.");
  }
}

TEST_F(ChainWorkspaceSourceTest, FitPolicyAndBounds) {
  std::string written;
  source.fitPolicy().writeJSON(written);
  EXPECT_EQ(written,
            R"({"padding":1.5,"minWidth":9,"minHeight":7,"maxNodeLabelRem":1.4,"cornerControlClearancePixels":-5,"polarScale":1.3})");
  EXPECT_EQ(ChainWorkspaceFitPolicy::fromJSON(ChainValue::parse(written)), source.fitPolicy());

  const std::string graph = json(starter);
  // A at 0 0 and B at 2 0 give a box centred on 1 0. With 1 it is 4 wide and 3 high; with 2 it is
  // half that, 2 by 1.5.
  EXPECT_EQ(source.graphBounds(graph, 1), (::ChainBounds{-1, -1.5, 3, 1.5}));
  EXPECT_EQ(source.graphBounds(graph, 2), (::ChainBounds{0, -0.75, 2, 0.75}));
  EXPECT_EQ(source.graphBounds(graph, NAN), source.graphBounds(graph, 1.12));
  const ::ChainBounds fitted = source.fitBounds(graph, 800, 600, 16, {});
  // The nodes are 2 apart, yet the fitted box is no smaller than the policy's minimum of 9 by 7.
  EXPECT_GE(fitted.width(), 9);
  EXPECT_GE(fitted.height(), 7);
}

} // namespace
} // namespace zelvora::chain_workspace_source_tests
