/*
 * Runs the edit pipeline on a toy graph type and checks which work it does and which it answers
 * from its caches. A request's text is decoded to a graph, the graph is prepared into a snapshot,
 * and both results are kept: graphs by text, snapshots by graph, options and diagnostics flag. The
 * harness's callbacks log each decode and count the encodes, while each drawing carries the number
 * of its preparation, so a cached answer can be told from a repeated one.
 */
#include "Workspace/GraphEditPipeline.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zelvora::graph_edit_pipeline_tests {
namespace {

// A graph is a number written in decimal; "07" and "7" decode to equal graphs. A snapshot
// remembers its text and which preparation made it.
struct Drawing {
  std::string source;
  int graph = 0;
  int preparation = 0;
  friend bool operator==(const Drawing&, const Drawing&) = default;
};

struct Harness {
  std::vector<std::string> decoded;
  int encodes = 0;
  bool prepareFails = false;
  // The callbacks hold the address of this harness, so a copy's callbacks would still log to the
  // original. The tests therefore build each harness in place and use it there.
  GraphEditPipeline<int, std::string, Drawing> pipeline{
      4,
      [this](const std::string& text) {
        // Logged before parsing, so that failed decodes show up in the list too.
        decoded.push_back(text);
        // std::stoi stops at the first character that is no digit and would read "7x" as 7;
        // comparing end with the text's size refuses such input.
        std::size_t end = 0;
        const int value = std::stoi(text, &end);
        if (end != text.size()) throw std::invalid_argument("Invalid graph.");
        return value;
      },
      [this](const int& graph) {
        ++encodes;
        return std::to_string(graph);
      },
      [](const Drawing& drawing) { return drawing.source; },
      [](const Drawing& drawing, const std::string& text) { return Drawing{text, drawing.graph, drawing.preparation}; },
      [this](const int& graph, const std::string& text, const std::string&, bool,
             const std::optional<std::unordered_map<std::string, double>>&) {
        if (prepareFails) throw std::runtime_error("The graph is invalid.");
        // The pipeline raises its count only after this callback returns, so the snapshot being
        // made is the count plus one: the first one gets 1.
        return Drawing{text, graph, pipeline.snapshotPreparationCount() + 1};
      }};
};

TEST(GraphEditPipeline, KeepsTheGraphsOfTheLastFourTextsStoredInStoringOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> requests; // cachedGraph, or storeGraph when prefixed by "store "
    std::vector<std::string> order;
    std::vector<std::string> decoded;
  };
  // In the first case the second "1" is a hit and "1" stays the oldest, so "5" pushes it out. In
  // the third, storing "1" again gives 2, 3, 4, 1, and the final "2" is answered without a decode,
  // which shows that nothing was evicted.
  const std::vector<Case> cases{
      {"a lookup does not make a text younger",
       {"1", "2", "3", "4", "1", "5"}, {"2", "3", "4", "5"}, {"1", "2", "3", "4", "5"}},
      {"an evicted text is decoded again", {"1", "2", "3", "4", "5", "1"}, {"3", "4", "5", "1"}, {"1", "2", "3", "4", "5", "1"}},
      {"storing a cached text moves it to the newest place without evicting",
       {"1", "2", "3", "4", "store 1", "2"}, {"2", "3", "4", "1"}, {"1", "2", "3", "4"}},
      {"a text that fails to decode is not kept", {"1", "x", "x"}, {"1"}, {"1", "x", "x"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Harness harness;
    for (const std::string& request : test.requests) {
      if (request.starts_with("store ")) {
        harness.pipeline.storeGraph(std::stoi(request.substr(6)), request.substr(6));
      } else if (request == "x") {
        EXPECT_THROW(harness.pipeline.cachedGraph(request), std::invalid_argument);
      } else {
        EXPECT_EQ(harness.pipeline.cachedGraph(request), std::stoi(request));
      }
    }
    EXPECT_EQ(harness.pipeline.graphOrder(), test.order);
    EXPECT_EQ(harness.decoded, test.decoded);
  }
}

TEST(GraphEditPipeline, PreparesOnlyWhatTheCanvasCacheCannotAnswer) {
  Harness harness;
  GraphEditPipeline<int, std::string, Drawing>& pipeline = harness.pipeline;
  const std::unordered_map<std::string, double> hints{{"label", 1.5}};
  struct Step {
    const char* name;
    std::function<Drawing()> request;
    Drawing expected;
    int count;
  };
  // The steps share one pipeline and must run in this order, since each expected preparation
  // number follows from the steps before it. The request with hints makes preparation 2 without
  // caching it, so the next plain request still gets 1, and the next one to be prepared gets 3.
  const std::vector<Step> steps{
      {"first request", [&] { return pipeline.snapshot("7", "fraction", false); }, {"7", 7, 1}, 1},
      {"same request", [&] { return pipeline.snapshot("7", "fraction", false); }, {"7", 7, 1}, 1},
      {"equal graph under another text is relabelled", [&] { return pipeline.snapshot("07", "fraction", false); }, {"07", 7, 1}, 1},
      {"the cache kept its own text", [&] { return pipeline.snapshot("7", "fraction", false); }, {"7", 7, 1}, 1},
      {"hints always prepare", [&] { return pipeline.snapshot("7", "fraction", false, hints); }, {"7", 7, 2}, 2},
      {"and leave the cache alone", [&] { return pipeline.snapshot("7", "fraction", false); }, {"7", 7, 1}, 2},
      {"other diagnostics", [&] { return pipeline.snapshot("7", "fraction", true); }, {"7", 7, 3}, 3},
      {"other options", [&] { return pipeline.snapshot("7", "decimal", true); }, {"7", 7, 4}, 4},
      {"the cache now holds the newest", [&] { return pipeline.snapshot("7", "decimal", true); }, {"7", 7, 4}, 4},
      {"no text: written by encode", [&] { return pipeline.snapshot(8, std::nullopt, "decimal", true); }, {"8", 8, 5}, 5},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(step.request(), step.expected);
    EXPECT_EQ(pipeline.snapshotPreparationCount(), step.count);
  }
  // Ten steps need two decodes, one for each distinct text, and one encode, for the graph 8 that
  // came without a text.
  EXPECT_EQ(harness.decoded, (std::vector<std::string>{"7", "07"}));
  EXPECT_EQ(harness.encodes, 1);
}

TEST(GraphEditPipeline, KeepsOneSnapshotForEachDiagnosticsFlag) {
  Harness harness;
  GraphEditPipeline<int, std::string, Drawing>& pipeline = harness.pipeline;
  struct Step {
    const char* name;
    std::string text;
    bool diagnostics;
    Drawing expected;
    int count;
  };
  // The two flags do not displace each other. Graph 8 without diagnostics replaces preparation 1
  // but leaves preparation 2, so going back to 7 costs a new preparation, number 4, only on the
  // plain side.
  const std::vector<Step> steps{
      {"plain first", "7", false, {"7", 7, 1}, 1},
      {"diagnostics first", "7", true, {"7", 7, 2}, 2},
      {"plain again is kept", "7", false, {"7", 7, 1}, 2},
      {"diagnostics again is kept, relabelled", "07", true, {"07", 7, 2}, 2},
      {"another plain graph replaces only the plain entry", "8", false, {"8", 8, 3}, 3},
      {"the diagnostics entry stays", "7", true, {"7", 7, 2}, 3},
      {"the replaced plain entry is prepared again", "7", false, {"7", 7, 4}, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(pipeline.snapshot(step.text, "fraction", step.diagnostics), step.expected);
    EXPECT_EQ(pipeline.snapshotPreparationCount(), step.count);
  }
}

TEST(GraphEditPipeline, AFailedPreparationKeepsTheCountAndTheCacheButTheGraph) {
  Harness harness;
  EXPECT_EQ(harness.pipeline.snapshot("1", "fraction", false), (Drawing{"1", 1, 1}));
  harness.prepareFails = true;
  EXPECT_THROW(harness.pipeline.snapshot("2", "fraction", false), std::runtime_error);
  EXPECT_EQ(harness.pipeline.snapshotPreparationCount(), 1);
  // Decoding comes before preparing, so the graph of "2" is kept although its snapshot failed.
  EXPECT_EQ(harness.pipeline.graphOrder(), (std::vector<std::string>{"1", "2"}));
  // Preparations still fail here, so this answer can only come from the snapshot cached for graph
  // 1, relabelled "01".
  EXPECT_EQ(harness.pipeline.snapshot("01", "fraction", false), (Drawing{"01", 1, 1}));
}

TEST(GraphEditPipeline, EditsKeepTheTextOfAnUnchangedGraph) {
  Harness harness;
  GraphEditPipeline<int, std::string, Drawing>& pipeline = harness.pipeline;
  pipeline.snapshot("05", "fraction", true);

  // The edit returns the new graph and a context value that is handed through. Since the graph is
  // still 5, the text stays "05"; encoding it would have given "5".
  const auto [same, sameContext] = pipeline.edit("05", "fraction", true, [](int graph) { return std::make_pair(graph, 'k'); });
  EXPECT_EQ(same, (Drawing{"05", 5, 1}));
  EXPECT_EQ(sameContext, 'k');
  EXPECT_EQ(harness.encodes, 0);
  EXPECT_EQ(pipeline.snapshotPreparationCount(), 1);

  const auto [doubled, doubledContext] =
      pipeline.edit("05", "fraction", true, [](int graph) { return std::make_pair(graph * 2, std::string("doubled")); });
  EXPECT_EQ(doubled, (Drawing{"10", 10, 2}));
  EXPECT_EQ(doubledContext, "doubled");
  EXPECT_EQ(harness.encodes, 1);
  // The edited graph was stored under its encoded text, so looking up "10" needs no decode.
  EXPECT_EQ(pipeline.cachedGraph("10"), 10);
  EXPECT_EQ(harness.decoded, (std::vector<std::string>{"05"}));

  EXPECT_THROW(pipeline.edit("10", "fraction", true,
                             [](int) -> std::pair<int, int> { throw std::logic_error("The selected node no longer exists."); }),
               std::logic_error);
  EXPECT_EQ(pipeline.snapshotPreparationCount(), 2);

  // A build starts without a source text, so the graph 3 is encoded to "3" before it is prepared.
  const auto [built, builtContext] = pipeline.build("fraction", [] { return std::make_pair(3, 0.5); });
  EXPECT_EQ(built, (Drawing{"3", 3, 3}));
  EXPECT_EQ(builtContext, 0.5);
}

} // namespace
} // namespace zelvora::graph_edit_pipeline_tests
