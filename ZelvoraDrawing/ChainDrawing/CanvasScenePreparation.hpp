#pragma once
// A chain's prepared graph and its whole canvas scene, its paints prepared into the commands and
// layers the canvas view draws, made on any thread for the layout a canvas renderer named
// beforehand (CanvasSnapshotRenderer::scenePlan): an Apply makes them on its worker while the
// canvas keeps showing the old chain, and the renderer takes them instead of building them on the
// main thread when it is asked to show that snapshot with that plan.

#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "View/CanvasPreparedScene.hpp"

class CanvasScenePreparation {
 public:
  // What the scene is laid out with: the viewport, the style and the presentation as the renderer
  // hands them to the scene builder.
  struct Plan {
    CanvasViewport layout;
    NativeChainCanvasStyle style;
    NativeChainCanvasPresentation presentation;
    friend bool operator==(const Plan&, const Plan&) = default;
  };

  // The graph of `snapshot` (its document read from the graph text) and its prepared scene for
  // `plan`. Any thread; throws what preparing the graph, building the scene or preparing its paints
  // throws.
  CanvasScenePreparation(ChainCanvasSnapshot snapshot, Plan plan);

  const Plan& plan() const { return plan_; }
  const NativeChainGraph& graph() const { return graph_; }
  // Taken out by the renderer, which holds the preparation alone by then.
  NativeChainGraph takeGraph() { return std::move(graph_); }
  CanvasPreparedScene takeScene() { return std::move(scene_); }
  NativeChainGeometry::SceneParts takeParts() { return std::move(parts_); }

 private:
  Plan plan_;
  NativeChainGraph graph_;
  NativeChainGeometry::SceneParts parts_;
  CanvasPreparedScene scene_;
};
