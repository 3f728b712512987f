#pragma once
// What an interactive chain canvas or a chain preview asks of the object that draws its snapshot
// into its scene view: the opacity it paints at, the edge width hit tests use, preparing and
// forgetting the graph, hit tests, the nodes accessibility exposes, the paint itself and the
// rubber-band edge dragged out of a node. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Canvas/SharedChainCanvasSnapshot.hpp"
#include "Geometry/CanvasHit.hpp"

class CanvasSceneView;
class CanvasPerformanceRecording;

class CanvasRenderer {
 public:
  virtual ~CanvasRenderer() = default;

  virtual double opacity() const = 0;
  // The graph-space width of an edge for hit testing.
  virtual double edgeWidth() const = 0;
  virtual void invalidateGraph() = 0;
  // A snapshot of the revision last set is taken as it is, unlooked at.
  virtual void setSnapshot(const SharedChainCanvasSnapshot& snapshot) = 0;
  // The node or edge under a view point; `tolerance` is in points.
  virtual std::optional<CanvasHit> hitTest(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, ChainPoint point,
                                           double tolerance) = 0;
  virtual std::vector<ChainCanvasSnapshot::Node> accessibleNodes(const ChainCanvasSnapshot& snapshot) const = 0;
  virtual void paint(const SharedChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const std::optional<std::string>& movingNodeID,
                     bool allowsDrawingOverflow, bool reducedMotion, CanvasSceneView& canvas, CanvasPerformanceRecording* performance) = 0;
  // Has `canvas` draw ahead what the last paint would show at `viewport` (where an animated fit
  // ends), so that the drawing is there when that frame comes, if the canvas draws such a picture
  // ahead at all. `next`: the next paint is at `viewport` (a zoom waiting for the display frame),
  // and a canvas that draws while painting begins that drawing too (CanvasSceneView::drawViewportAhead).
  virtual void drawViewportAhead(const CanvasViewport& viewport, CanvasSceneView& canvas, bool next) = 0;
  // A state of the graph last painted into `canvas` is pressed and may be dragged: the drag's first
  // scene may be begun now, off the main thread. `nodeID` none: the press is over, and what was
  // begun for it is let go of unless its drag took it.
  virtual void anticipateNodeDrag(const std::optional<std::string>& nodeID, CanvasSceneView& canvas) {
    static_cast<void>(nodeID);
    static_cast<void>(canvas);
  }
  // `point` is in graph space.
  virtual void paintEdgeDragPreview(const std::string& sourceNodeID, ChainPoint point, const ChainCanvasSnapshot& snapshot,
                                    const CanvasViewport& viewport, CanvasSceneView& preview) = 0;
};
