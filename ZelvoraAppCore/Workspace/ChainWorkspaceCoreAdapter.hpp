#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Canvas/ChainCanvasDisplayOptions.hpp"
#include "Canvas/ChainCanvasProducer.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Canvas/ChainLabelPlacementCache.hpp"
#include "Canvas/ChainRouteCache.hpp"
#include "Chain/ChainBuilders.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainLiveResult.hpp"
#include "Engine/EngineJSON.hpp"
#include "Tools/ChainZeroEdgeGroup.hpp"
#include "Workspace/ChainWorkspaceBuiltGraph.hpp"
#include "Workspace/ChainWorkspaceLiveResult.hpp"
#include "Workspace/ChainWorkspaceProbabilityRow.hpp"
#include "Workspace/GraphEditPipeline.hpp"

namespace zelvora {

using ChainEditPipeline = GraphEditPipeline<::ChainGraph, ::ChainCanvasDisplayOptions, ::ChainCanvasSnapshot>;

// The stateful layer under a chain workspace source or the chain tools: it wires the edit
// pipeline to the chain model and the canvas producer and keeps the caches that make repeated
// canvas work cheap: the decoded graphs and last snapshots of the pipeline (made on first use),
// the edge routes of the last route key, the label placement of the last snapshot, the engine
// value of the last graph text asked for and the snapshot of the unmoved graph that the previews
// of a drag start from.
// Every cache is keyed by content, so nothing is ever invalidated. Never shared; main thread only
// (parseDetached alone, which touches no adapter, runs anywhere).
class ChainWorkspaceCoreAdapter {
public:
  // (lines, font size) -> the width of the widest line, or nothing when it cannot be measured.
  using MeasureTextWidth = ::ChainLabelWidthMeasure;
  using ProducerHints = ChainEditPipeline::ProducerHints;

  explicit ChainWorkspaceCoreAdapter(MeasureTextWidth measureTextWidth);
  ChainWorkspaceCoreAdapter(const ChainWorkspaceCoreAdapter&) = delete;
  ChainWorkspaceCoreAdapter& operator=(const ChainWorkspaceCoreAdapter&) = delete;

  ChainEditPipeline& edits();
  int snapshotPreparationCount() { return edits().snapshotPreparationCount(); }
  int routePreparationCount() const { return routeCache_.preparationCount(); }
  int placementPreparationCount() const { return placementCache_.preparationCount(); }

  // The graph of a graph JSON text, decoded once while it stays among the newest four.
  ::ChainGraph graph(const std::string& json);
  // Whether the graph of a graph JSON text declares any parameter, read from the kept graph
  // without copying it (a text not kept yet is decoded and kept). Throws as `graph`.
  bool declaresParameters(const std::string& json);
  // The snapshot of the graph of `json`, with `json` as its source text.
  ::ChainCanvasSnapshot snapshotForText(const std::string& json, const ::ChainCanvasDisplayOptions& options, bool diagnostics,
                                        const std::optional<ProducerHints>& producerHints = std::nullopt);
  // The snapshot of a chain text, whose graph JSON text the pipeline writes. Throws the parser's
  // error ("Line 2: ...") unchanged.
  ::ChainCanvasSnapshot parsedSnapshot(const std::string& text, const ::ChainCanvasDisplayOptions& options, bool diagnostics);
  // What parsedSnapshot makes, made apart from any adapter so that it can run on a worker thread:
  // it reads only its arguments and fills a route cache of its own. `adopt` on the adapter's
  // thread then keeps it in the caches as if parsedSnapshot had made it there.
  struct DetachedParse {
    ::ChainGraph graph;
    std::string json;
    ::ChainCanvasDisplayOptions options;
    bool diagnostics = false;
    ::ChainRouteCache routes;
    ::ChainCanvasSnapshot snapshot;
    ::ChainLabelPlacementCache placements;
  };
  static DetachedParse parseDetached(const std::string& text, const ::ChainCanvasDisplayOptions& options, bool diagnostics,
                                     const MeasureTextWidth& measureTextWidth);
  ::ChainCanvasSnapshot adopt(DetachedParse parsed);
  // Holds the routes and label placements `other` made last as well, shared and not copied: a
  // snapshot of that graph made here (with other display options) then neither routes it nor
  // places its labels again. Nothing is counted; `other` is unchanged.
  void shareLayout(const ChainWorkspaceCoreAdapter& other);
  const MeasureTextWidth& measureTextWidth() const { return measureTextWidth_; }
  // The routes of the graph's unique edges, recomputed only when the route key changes.
  const ::ChainRouteMap& routes(const ::ChainGraph& graph, std::optional<double> strength);

  // Commits a checked node move (see moveNodeEdit); an unmoved graph keeps `json`.
  ::ChainCanvasSnapshot moveNode(const std::string& json, const std::string& nodeID, double x, double y,
                                 const ::ChainCanvasDisplayOptions& options, bool diagnostics);
  // The drawing with one node placed elsewhere, with the routes of the unmoved graph: the unmoved
  // graph's snapshot (made once for its text, options and diagnostics) with the node and its edges
  // moved; the labels are not laid out again (see ChainCanvasProducer::movedNodeSnapshot). The
  // edits' caches keep nothing of the moved graph, and only the node and finiteness are checked.
  ::ChainCanvasSnapshot previewMove(const std::string& json, const std::string& nodeID, double x, double y,
                                    const ::ChainCanvasDisplayOptions& options, bool diagnostics);
  // Makes ahead what previewMove keeps through a drag of the node `nodeID` (the unmoved graph's
  // snapshot and the parts of the texts and bounds the node's place does not change), so that the
  // drag's first step makes only what the move changes. Checks nothing of the node.
  void prepareMove(const std::string& json, const std::string& nodeID, const ::ChainCanvasDisplayOptions& options, bool diagnostics);
  // Applies the named chain edit with its engine JSON arguments.
  ::ChainCanvasSnapshot applyMutation(const std::string& json, const std::string& kind, const EngineJSON& payload,
                                      const ::ChainCanvasDisplayOptions& options);
  std::vector<ChainWorkspaceProbabilityRow> probabilityRows(const std::string& json);
  std::vector<ChainZeroEdgeGroup> zeroEdgeGroups(const std::string& json);
  // The graph of `json` as one engine value, kept for the last text asked. Throws ChainSourceError
  // "Invalid numerical engine JSON value." for a number the engines cannot read.
  EngineJSON graphValue(const std::string& json);
  ChainWorkspaceBuiltGraph buildChain(const std::string& key, const EngineJSON& parameters,
                                      const ::ChainCanvasDisplayOptions& options, const ChainBuilders::RandomUnit& random);
  ChainWorkspaceLiveResult liveResult(const std::string& json, const std::optional<EngineJSON>& records,
                                      const std::optional<EngineJSON>& coupling, const std::optional<EngineJSON>& edit,
                                      const ::ChainCanvasDisplayOptions& options);

  // The graph edits the pipeline runs. Each throws ChainSourceError for its own checks and passes
  // the chain model's errors on.
  //
  // The node moved to (x, y). Checks in order: the node exists, the coordinates are finite and,
  // when validating, no other node lies within 0.000001 and a non-polar grid gets safe integers.
  static ::ChainGraph moveNodeEdit(const ::ChainGraph& graph, const std::string& nodeID, bool validating, double x, double y);
  // The chain edit named `kind`, stamped with the current time.
  static ::ChainGraph mutationEdit(const ::ChainGraph& graph, const std::string& kind, const EngineJSON& payload);
  // The live edit over the readable records (others dropped) and the readable coupling (else none).
  static ::ChainLiveResult liveEdit(const ::ChainGraph& graph, const std::optional<EngineJSON>& records,
                                    const std::optional<EngineJSON>& coupling, const std::optional<EngineJSON>& edit);

private:
  struct EngineValue {
    std::string json;
    EngineJSON value;
  };
  struct PreviewBase {
    std::string json;
    ::ChainCanvasDisplayOptions options;
    bool diagnostics = false;
    ::ChainCanvasSnapshot snapshot;
    std::optional<::ChainCanvasBounds::FixedPart> fixedBounds;
    std::optional<::ChainMovedNodeTexts> fixedTexts;
    // The graph of `json` and its routes, taken once rather than at each step of a drag (a dense
    // chain's graph copied twice and its routes looked up by every node and edge cost a step 2 ms).
    // The graph holds the node the last preview moved where that preview placed it: `moved` keeps
    // that node's own place.
    ::ChainGraph graph;
    ::ChainRouteMap routes;
    struct Moved {
      std::size_t index = 0;
      double x = 0, y = 0;
    };
    std::optional<Moved> moved;
    // The graph of `json` as it is.
    const ::ChainGraph& unmoved();
  };

  // What previewMove moves the node over, made for `json` unless it is already.
  PreviewBase& previewBase(const std::string& json, const ::ChainCanvasDisplayOptions& options, bool diagnostics);
  ::ChainCanvasSnapshot prepare(const ::ChainGraph& graph, const std::string& text, const ::ChainCanvasDisplayOptions& options,
                                bool diagnostics, const std::optional<ProducerHints>& producerHints);
  void assertThread() const;

  MeasureTextWidth measureTextWidth_;
  std::optional<EngineValue> engineCache_;
  std::optional<PreviewBase> previewBase_;
  ::ChainRouteCache routeCache_;
  // A snapshot of the same graph with choices placement does not read (diagnostics, a self-loop
  // shown or dimmed) reuses the last one's label placement.
  ::ChainLabelPlacementCache placementCache_;
  std::unique_ptr<ChainEditPipeline> edits_;
  std::thread::id thread_ = std::this_thread::get_id();
};

} // namespace zelvora
