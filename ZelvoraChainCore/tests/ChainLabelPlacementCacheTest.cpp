#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Canvas/ChainLabelPlacementCache.hpp"
#include "CanvasTestGraphs.hpp"

namespace chain_label_placement_cache_test {
namespace {

using CanvasTestGraphs::placed;

const ChainCanvasDisplayOptions decimal{"decimal", "show", std::nullopt, false};

std::optional<double> fixedWidth(const std::vector<std::string>& lines, double fontSize) {
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  return 0.6 * fontSize * double(longest);
}

ChainCanvasSnapshot snapshotOf(const ChainGraph& graph, const ChainCanvasDisplayOptions& options, bool measured,
                               ChainLabelPlacementCache* cache) {
  return ChainCanvasProducer::snapshot(graph, options, graph.jsonText(), std::nullopt, measured, std::nullopt,
                                       measured ? ChainLabelWidthMeasure(fixedWidth) : nullptr, std::nullopt, cache);
}

// The workspace's snapshot (labels measured) followed by another of the same graph: a kept
// placement is taken only when nothing placement reads has changed, and either way the snapshot is
// the one made without a cache.
TEST(ChainLabelPlacementCache, ASnapshotTakingTheKeptPlacementIsTheOneMadeAnew) {
  // Crowded labels, a reciprocal pair and a self-loop, so that placement moves labels off their
  // default places.
  const ChainGraph cartesian = placed({"A 0 0", "B 1 0", "C 0 1", "D 1 1"},
                                      {"ab A>B 1/3", "ba B>A 1/2", "ac A>C 1/3", "ad A>D 1/3", "bd B>D 1/2", "cd C>D 1",
                                       "dc D>C 1/2", "dd D>D 1/2"});
  // Neighbours on a ring, whose edge bows by the curve strength.
  ChainGraph polar = placed({"A 2 0", "B 0 2", "C -2 0"}, {"ab A>B 1/2", "ac A>C 1/2", "bc B>C 1", "cc C>C 1"});
  polar.grid = "polar";
  polar.angularDivisions = 4;

  using Change = std::function<void(ChainGraph&, ChainCanvasDisplayOptions&, bool&)>;
  struct Case {
    const char* name;
    const ChainGraph& base;
    Change change;
    bool reused;
  };
  const Case cases[] = {
      {"estimated widths, self-loops shown", cartesian, [](ChainGraph&, ChainCanvasDisplayOptions&, bool& m) { m = false; }, true},
      {"self-loops dimmed", cartesian, [](ChainGraph&, ChainCanvasDisplayOptions& o, bool&) { o.selfLoopDisplay = "dim"; }, true},
      {"self-loops hidden", cartesian, [](ChainGraph&, ChainCanvasDisplayOptions& o, bool&) { o.selfLoopDisplay = "hide"; }, false},
      {"fractions", cartesian, [](ChainGraph&, ChainCanvasDisplayOptions& o, bool&) { o.probabilityDisplay = "fraction"; }, false},
      {"no probabilities", cartesian, [](ChainGraph&, ChainCanvasDisplayOptions& o, bool&) { o.suppressesProbabilityLabels = true; },
       false},
      {"a node moved", cartesian, [](ChainGraph& g, ChainCanvasDisplayOptions&, bool&) { g.nodes[3].x = 2; }, false},
      {"a node renamed", cartesian, [](ChainGraph& g, ChainCanvasDisplayOptions&, bool&) { g.nodes[0].name = "Start"; }, false},
      {"undirected", cartesian, [](ChainGraph& g, ChainCanvasDisplayOptions&, bool&) { g.mode = "undirected"; }, false},
      {"a polar grid's curves bowed otherwise", polar,
       [](ChainGraph&, ChainCanvasDisplayOptions& o, bool&) { o.polarEdgeCurveStrength = 0.1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChainLabelPlacementCache cache;
    const ChainCanvasSnapshot first = snapshotOf(c.base, decimal, true, &cache);
    EXPECT_EQ(first, snapshotOf(c.base, decimal, true, nullptr));
    EXPECT_EQ(cache.preparationCount(), 1);

    ChainGraph graph = c.base;
    ChainCanvasDisplayOptions options = decimal;
    bool measured = true;
    c.change(graph, options, measured);
    EXPECT_EQ(snapshotOf(graph, options, measured, &cache), snapshotOf(graph, options, measured, nullptr));
    EXPECT_EQ(cache.preparationCount(), c.reused ? 1 : 2);
  }
}

// The placement made on a worker's cache is handed to the one that keeps it.
TEST(ChainLabelPlacementCache, AnAdoptedPlacementIsTakenThere) {
  const ChainGraph graph = placed({"A 0 0", "B 1 0"}, {"ab A>B 1/2", "ba B>A 1", "aa A>A 1/2"});
  ChainLabelPlacementCache worker;
  snapshotOf(graph, decimal, true, &worker);
  ChainLabelPlacementCache kept;
  kept.adopt(std::move(worker));
  EXPECT_EQ(worker.preparationCount(), 0);
  EXPECT_EQ(snapshotOf(graph, decimal, false, &kept), snapshotOf(graph, decimal, false, nullptr));
  EXPECT_EQ(kept.preparationCount(), 1);
  // The worker's cache is left empty.
  snapshotOf(graph, decimal, false, &worker);
  EXPECT_EQ(worker.preparationCount(), 1);
}

}  // namespace
}  // namespace chain_label_placement_cache_test
