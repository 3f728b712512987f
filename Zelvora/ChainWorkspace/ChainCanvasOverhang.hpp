#pragma once
// A chain fitted to a frame reaches past it: its outer states' outlines, their self-loops and its
// long arcs. A canvas exactly the frame's size cuts them at its edge, since a widget is clipped to
// its own rectangle. So the canvas is laid out as the frame grown on every side by as far as the
// drawing reaches past it, and fitted with bounds grown by the same amount in graph units, which
// keep the scale and centre the frame's fit gives the picture in the frame. Main thread only.

#include <QRect>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "Canvas/CanvasInteractionView.hpp"
#include "Canvas/SharedChainCanvasSnapshot.hpp"

class ChainCanvasOverhang {
 public:
  // `fit` gives the bounds a frame of a size shows.
  explicit ChainCanvasOverhang(CanvasInteractionView::FitBounds fit);

  // The canvas's rectangle for the graph shown in `frame`. The reach is measured again only for
  // another frame or drawing.
  QRect canvasFor(const QRect& frame, const SharedChainCanvasSnapshot& graph);
  // The fit to give the canvas laid out by canvasFor: it follows the last measured reach.
  CanvasInteractionView::FitBounds canvasFit() const;

  // How far the drawing fitted to `frame` reaches past it on its farthest side, in points.
  static double reach(const CanvasInteractionView::FitBounds& fit, const ChainCanvasSnapshot& graph, const QRectF& frame);

 private:
  struct Measure {
    CanvasInteractionView::FitBounds fit;
    double margin = 0;
    std::optional<std::pair<QRect, std::uint64_t>> measuredFor;
  };
  std::shared_ptr<Measure> measure_;
};
