/*
 * Checks how builder previews are built, cached and drawn. WorkspaceBuilderBuildSession reuses the
 * last result while builder and parameters stay the same, and replays recorded random numbers
 * while the sample key stays the same. The form draft derives that key from its texts, so a graph
 * keeps its samples when only a probability moves. WorkspaceBuilderCatalogCache works at another
 * level, computing a value for each kind in one batch and redoing it when the options or the
 * number of keys change.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Chain/ChainBuilders.hpp"
#include "Engine/ChainValueConversion.hpp"
#include "Tools/ChainBuilderFormDraft.hpp"
#include "Tools/ChainBuilderPresentation.hpp"
#include "Workspace/WorkspaceBuilderBuildSession.hpp"
#include "Workspace/WorkspaceBuilderCatalogCache.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"

namespace zelvora::chain_builder_preview_tests {
namespace {

using Kind = ChainBuilderKind;

// A fresh-number source that counts: 0.01, 0.02, ...
struct CountingSource {
  // Each draw is a distinct, predictable number, so a replayed value can be told from a fresh one.
  int drawn = 0;
  double operator()() { return ++drawn / 100.0; }
};

// Parameters: how many numbers the build draws. Result: the numbers it saw.
using DrawSession = WorkspaceBuilderBuildSession<int, std::vector<double>>;

struct BuildSessionTest : ::testing::Test {
  CountingSource fresh;
  // The session draws through the fixture, so its numbers come from the one counter in fresh. Each
  // TEST_F gets a new fixture, and so starts at 0.01.
  DrawSession session{[this] { return fresh(); }};
  int builds = 0;

  std::vector<double> build(const std::string& key, int draws, const std::optional<std::string>& sampleKey) {
    return session.cachedBuild(key, draws, sampleKey, [this](const std::string&, int count, const DrawSession::RandomSource& random) {
      // Runs only when the session really builds, so an unchanged count proves that the cached
      // result was returned.
      ++builds;
      std::vector<double> seen;
      for (int index = 0; index < count; ++index) seen.push_back(random());
      return seen;
    });
  }
};

TEST_F(BuildSessionTest, SameBuilderAndParametersBuildOnce) {
  const std::vector<double> first = build("erdos-renyi", 2, "random:12");
  // The cache is checked before the sample key: with the same builder and parameters, a different
  // key or none returns the old result and leaves the stored key alone.
  EXPECT_EQ(build("erdos-renyi", 2, "random:13"), first);
  EXPECT_EQ(build("erdos-renyi", 2, std::nullopt), first);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(session.sampleKey(), "random:12");
  // The builder differs, so it builds again, but the sample key is unchanged and the recorded 0.01
  // and 0.02 are replayed.
  EXPECT_EQ(build("grid", 2, "random:12"), (std::vector<double>{0.01, 0.02}));  // another builder
  EXPECT_EQ(builds, 2);
}

TEST_F(BuildSessionTest, ReplaysTheSamplesOfItsKeyOnly) {
  EXPECT_EQ(build("erdos-renyi", 2, "random:12"), (std::vector<double>{0.01, 0.02}));
  // A parameter that keeps the key sees the same numbers, then fresh ones.
  EXPECT_EQ(build("erdos-renyi", 3, "random:12"), (std::vector<double>{0.01, 0.02, 0.03}));
  EXPECT_EQ(session.samples(), (std::vector<double>{0.01, 0.02, 0.03}));
  // Drawing fewer numbers than recorded does not shorten the record, so a later, longer build can
  // still replay all three.
  EXPECT_EQ(build("erdos-renyi", 1, "random:12"), (std::vector<double>{0.01}));
  EXPECT_EQ(session.samples(), (std::vector<double>{0.01, 0.02, 0.03}));

  // A build without a sample key neither reads nor changes them.
  EXPECT_EQ(build("path", 1, std::nullopt), (std::vector<double>{0.04}));
  EXPECT_EQ(session.sampleKey(), "random:12");
  EXPECT_EQ(session.samples(), (std::vector<double>{0.01, 0.02, 0.03}));

  // Another key starts afresh, and the old key's samples are gone for good.
  EXPECT_EQ(build("erdos-renyi", 1, "random:13"), (std::vector<double>{0.05}));
  EXPECT_EQ(session.samples(), (std::vector<double>{0.05}));
  EXPECT_EQ(build("erdos-renyi", 2, "random:12"), (std::vector<double>{0.06, 0.07}));
  EXPECT_EQ(session.sampleKey(), "random:12");
}

TEST_F(BuildSessionTest, AFailedBuildChangesNothing) {
  const std::vector<double> first = build("erdos-renyi", 2, "random:12");
  // Calls the session directly, so this attempt does not add to builds. It replays 0.01 and 0.02,
  // draws 0.03 fresh and then throws.
  EXPECT_THROW(session.cachedBuild("erdos-renyi", 5, "random:12",
                                   [](const std::string&, int, const DrawSession::RandomSource& random) -> std::vector<double> {
                                     random(), random(), random();
                                     throw std::runtime_error("Nodes must be an integer from 1 to 50.");
                                   }),
               std::runtime_error);
  EXPECT_EQ(session.sampleKey(), "random:12");
  EXPECT_EQ(session.samples(), first);
  EXPECT_EQ(build("erdos-renyi", 2, "random:12"), first);
  // The first result is still cached after the failure, so the call above did not build.
  EXPECT_EQ(builds, 1);
  // The numbers the failed build drew were not kept.
  EXPECT_EQ(build("erdos-renyi", 3, "random:12"), (std::vector<double>{0.01, 0.02, 0.04}));
}

TEST_F(BuildSessionTest, ResetDrawsAfresh) {
  build("erdos-renyi", 2, "random:12");
  session.reset();
  EXPECT_EQ(session.sampleKey(), std::nullopt);
  EXPECT_FALSE(session.cached());
  // Reset forgets the samples and the cached result but does not restart the source, which goes on
  // at 0.03.
  EXPECT_EQ(build("erdos-renyi", 2, "random:12"), (std::vector<double>{0.03, 0.04}));
  EXPECT_EQ(builds, 2);
}

// The real random-graph builder keeps its sampled pairs while p moves.
TEST(ChainBuilderPreview, RandomGraphKeepsItsThresholdsAsPMoves) {
  WorkspaceBuilderBuildSession<EngineJSON, ::ChainBuiltGraph> session;
  const auto build = [](const std::string& key, const EngineJSON& parameters, const std::function<double()>& random) {
    return ChainBuilders::build(key, chainValueFromEngineJSON(parameters), random);
  };
  const auto thresholds = [](const ::ChainBuiltGraph& built) {
    std::vector<double> values;
    // value() throws if the graph has no coupling, so such a graph fails the test here.
    for (const auto& candidate : built.coupling.value().candidates) values.push_back(candidate.threshold);
    return values;
  };
  ChainBuilderFormDraft draft;
  draft.randomLive = true;
  draft.setText("6", Kind::random, "n", false);
  const std::vector<double> first = thresholds(draft.buildPreview(Kind::random, session, build));
  // One threshold per pair of nodes: 6 * 5 / 2 = 15, and 7 * 6 / 2 = 21 for the larger graph
  // below.
  ASSERT_EQ(first.size(), 15u);
  draft.setText("1/3", Kind::random, "p", false);
  // Changing p forces a new build because the parameters differ, but the sample key depends on n
  // alone, so the thresholds are replayed.
  EXPECT_EQ(thresholds(draft.buildPreview(Kind::random, session, build)), first);
  draft.setText("7", Kind::random, "n", false);
  EXPECT_EQ(thresholds(draft.buildPreview(Kind::random, session, build)).size(), 21u);
  // A new n means a new key, so even the first 15 samples are drawn again instead of being
  // extended by 6.
  EXPECT_NE(std::vector<double>(session.samples().begin(), session.samples().begin() + 15), first);
}

TEST(ChainBuilderPreview, FormSampleKeys) {
  struct Case {
    Kind kind;
    std::vector<std::pair<const char*, const char*>> texts;
    std::optional<std::string> sampleKey;
  };
  // The key holds the size fields as integer texts: "007" becomes 7, and empty or unreadable text
  // becomes 0. Grid starts from 3 by 3, and kinds that draw no samples under a key have none.
  const Case cases[] = {
      {Kind::random, {}, "random:0"},
      {Kind::random, {{"n", "007"}}, "random:7"},
      {Kind::grid, {}, "grid:3:3"},
      {Kind::grid, {{"rows", "4"}, {"columns", "abc"}}, "grid:4:0"},
      {Kind::grid, {{"rows", "+4"}, {"columns", "-2"}}, "grid:4:-2"},
      {Kind::path, {{"n", "4"}}, std::nullopt},
      {Kind::hypercube, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    ChainBuilderFormDraft draft;
    for (const auto& [key, text] : c.texts) draft.setText(text, c.kind, key, false);
    // A new session for each case makes sure the callback runs; a cached result would leave
    // received empty.
    WorkspaceBuilderBuildSession<EngineJSON, std::string> session;
    std::optional<EngineJSON> received;
    const std::string result =
        draft.buildPreview(c.kind, session, [&](const std::string& key, const EngineJSON& parameters, const auto&) {
          received = parameters;
          return key;
        });
    EXPECT_EQ(result, c.kind.rawValue());
    EXPECT_EQ(received, draft.parameterObject(c.kind));
    EXPECT_EQ(session.sampleKey(), c.sampleKey) << c.kind.rawValue();
  }
}

TEST(ChainBuilderPreview, PreviewDrawsWithThePreviewOptions) {
  const ChainBuilderPreview preview =
      ChainBuilderPresentation::preview(Kind::hypercube, Kind(Kind::hypercube).catalogParameters(), testing::fixedWidth);
  // Eight nodes are the 2^3 corners of the catalogue's cube.
  EXPECT_EQ(preview.graph.nodes.size(), 8u);
  EXPECT_EQ(preview.snapshot.nodes.size(), 8u);
  EXPECT_EQ(preview.snapshot.probabilityDisplay, "hide");
  EXPECT_EQ(preview.snapshot.selfLoopDisplay, "show");

  ChainObject tooLarge;
  tooLarge.set("n", ChainValue::string("8"));
  try {
    ChainBuilderPresentation::preview(Kind::hypercube, tooLarge, testing::fixedWidth);
    // Reached only when no exception was thrown, so a silent success also fails the test.
    ADD_FAILURE() << "an 8-cube was built";
  } catch (const ChainBuilderError& error) {
    EXPECT_EQ(error.message(), "Dimension must be an integer from 1 to 7.");
  }
}

using PreviewCatalog = WorkspaceBuilderCatalogCache<Kind, ::ChainCanvasDisplayOptions, ChainBuilderPreview>;

TEST(ChainBuilderPreview, EveryFamilyDrawsItsCatalogueCard) {
  PreviewCatalog catalog;
  const std::vector<Kind> kinds(Kind::allCases().begin(), Kind::allCases().end());
  catalog.prepareValues(kinds, ChainBuilderPresentation::previewDisplayOptions(), [](Kind kind) {
    return ChainBuilderPresentation::preview(kind, kind.catalogParameters(), testing::fixedWidth);
  });
  // The count goes up once per value computed, here one for each kind.
  EXPECT_EQ(catalog.preparationCount(), 10);
  ASSERT_EQ(catalog.values().size(), 10u);
  EXPECT_EQ(catalog.values().at(Kind::random).graph.nodes.size(), 12u);
  EXPECT_EQ(catalog.values().at(Kind::circulant).graph.nodes.size(), 12u);
  // The grid's card is 3 by 3.
  EXPECT_EQ(catalog.values().at(Kind::grid).graph.nodes.size(), 9u);
}

TEST(ChainBuilderPreview, CatalogueBatchesOnlyWhenOptionsOrCountChange) {
  WorkspaceBuilderCatalogCache<Kind, ::ChainCanvasDisplayOptions, std::string> catalog;
  const ::ChainCanvasDisplayOptions preview = ChainBuilderPresentation::previewDisplayOptions();
  const ::ChainCanvasDisplayOptions fractions{"fraction", "show", std::nullopt, false};
  // Each value names the batch that computed it.
  int batch = 0;
  const std::vector<Kind> three{Kind::coin, Kind::grid, Kind::star};

  struct Step {
    std::vector<Kind> keys;
    const ::ChainCanvasDisplayOptions* options;
    std::int64_t count;
    const char* gridValue;
  };
  // The third step asks for other kinds but the same number of them, so nothing is computed and
  // the old grid value remains. The fourth keeps the count and changes the options, which adds 3
  // to reach 6; the fifth then adds 2 and the sixth 3.
  const Step steps[] = {
      {three, &preview, 3, "grid1"},
      {three, &preview, 3, "grid1"},                                  // nothing changed
      {{Kind::coin, Kind::path, Kind::cycle}, &preview, 3, "grid1"},  // only the count is compared
      {three, &fractions, 6, "grid4"},
      {{Kind::coin, Kind::grid}, &fractions, 8, "grid5"},
      {{Kind::grid, Kind::grid, Kind::star}, &fractions, 11, "grid6"},  // a repeated key is computed twice
  };
  for (const Step& step : steps) {
    // Advances even when the cache skips the work, so the first recomputation after batch 1 is
    // named "grid4", not "grid2".
    ++batch;
    catalog.prepareValues(step.keys, *step.options,
                          [&batch](Kind kind) { return std::string(kind.rawValue()) + std::to_string(batch); });
    EXPECT_EQ(catalog.preparationCount(), step.count);
    EXPECT_EQ(catalog.values().at(Kind::grid), step.gridValue);
    EXPECT_EQ(catalog.options(), *step.options);
  }
  // The last batch listed grid twice and star once. Values are stored by kind, so two entries
  // remain, and coin from the batch before is gone.
  EXPECT_EQ(catalog.values().size(), 2u);
}

} // namespace
} // namespace zelvora::chain_builder_preview_tests
