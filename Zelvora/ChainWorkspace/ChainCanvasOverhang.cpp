/*
 * Measures how far a drawing passes its frame and turns that into a larger canvas and matching
 * bounds. canvasFor() stores the margin in a shared Measure, and the function from canvasFit()
 * reads it there at each call, so a fit handed out earlier follows later measurements. Until
 * canvasFor() has run, the margin is 0 and the plain fit applies.
 */
#include "ChainWorkspace/ChainCanvasOverhang.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

ChainCanvasOverhang::ChainCanvasOverhang(CanvasInteractionView::FitBounds fit)
    : measure_(std::make_shared<Measure>(Measure{std::move(fit)})) {}

QRect ChainCanvasOverhang::canvasFor(const QRect& frame, const SharedChainCanvasSnapshot& graph) {
  Measure& measure = *measure_;
  if (!measure.measuredFor || measure.measuredFor->first != frame || measure.measuredFor->second != graph.revision()) {
    // Rounded up to whole pixels so that the cast below drops nothing and canvasFit() takes off
    // exactly what was added to the frame.
    measure.margin = std::ceil(reach(measure.fit, graph, frame));
    measure.measuredFor = std::pair(frame, graph.revision());
  }
  const int margin = static_cast<int>(measure.margin);
  return frame.adjusted(-margin, -margin, margin, margin);
}

CanvasInteractionView::FitBounds ChainCanvasOverhang::canvasFit() const {
  return [measure = measure_](const ChainCanvasSnapshot& snapshot, CanvasSize size) {
    const double margin = measure->margin;
    const CanvasSize frame{size.width - 2 * margin, size.height - 2 * margin};
    if (!(margin > 0) || !(frame.width > 0) || !(frame.height > 0)) return measure->fit(snapshot, size);
    const ChainBounds bounds = measure->fit(snapshot, frame);
    const double scale = std::min(frame.width / (bounds.maxX - bounds.minX), frame.height / (bounds.maxY - bounds.minY));
    if (!std::isfinite(scale) || !(scale > 0)) return bounds;
    // A 400 by 300 frame with a margin of 20 makes a 440 by 340 canvas. Bounds of 8 by 6 give a
    // scale of 50 and grow by 0.4 a side to 8.8 by 6.8, which is again 50.
    const double grown = margin / scale;
    return ChainBounds{bounds.minX - grown, bounds.minY - grown, bounds.maxX + grown, bounds.maxY + grown};
  };
}

double ChainCanvasOverhang::reach(const CanvasInteractionView::FitBounds& fit, const ChainCanvasSnapshot& graph,
                                  const QRectF& frame) {
  if (!(frame.width() > 0) || !(frame.height() > 0)) return 0;
  ChainBounds fitted;
  try {
    fitted = fit(graph, {frame.width(), frame.height()});
  } catch (const std::exception&) {
    // The canvas meets the same error when it fits, and reports it then.
    return 0;
  }
  const double scale = std::min(frame.width() / (fitted.maxX - fitted.minX), frame.height() / (fitted.maxY - fitted.minY));
  if (!std::isfinite(scale) || !(scale > 0)) return 0;
  const ChainBounds& drawing = graph.bounds;
  const double cx = (fitted.minX + fitted.maxX) / 2, cy = (fitted.minY + fitted.maxY) / 2;
  // Graph y grows upwards and widget y downwards, so maxY is held against the top. In a frame from
  // 0 to 400 at scale 50 centred on x = 4, a drawing up to 8.3 ends at 415, 15 past, and the
  // result is 15 + 4 + 2 = 21.
  const double past = std::max({frame.left() - (frame.center().x() + (drawing.minX - cx) * scale),
                                frame.center().x() + (drawing.maxX - cx) * scale - frame.right(),
                                frame.top() - (frame.center().y() - (drawing.maxY - cy) * scale),
                                frame.center().y() - (drawing.minY - cy) * scale - frame.bottom(), 0.0});
  if (!std::isfinite(past) || past <= 0) return 0;
  // The snapshot's bounds are the drawing's padded extent (a margin of 0.9 around what is drawn),
  // so they already hold the strokes; half a node's outline and a pixel of smoothing more keep a
  // rounding at the edge from cutting one.
  return past + 0.08 * scale + 2;
}
