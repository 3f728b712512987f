/*
 * Pure geometry and grouping helpers that keep no state: one folds entries into display parts, one
 * sizes the stage, and one finds where a card's centre goes beside its anchor node.
 */
#include "ChainPanels/ZelvoraStartingDistributionLayout.hpp"

#include "Canvas/CanvasViewport.hpp"

#include <algorithm>

namespace ZelvoraStartingDistributionLayout {

std::vector<ZelvoraStartingDistributionVectorPart> vectorParts(const std::vector<zelvora::ChainStartingDraft::Entry>& entries) {
  std::vector<ZelvoraStartingDistributionVectorPart> parts;
  for (const zelvora::ChainStartingDraft::Entry& entry : entries) {
    // Compares text, so only exactly "0" joins a run: numerators 1, 0, 0, 2 become an entry, a run
    // of two zeros and an entry.
    if (entry.numerator != "0") {
      parts.push_back({entry, 0});
    } else if (!parts.empty() && !parts.back().entry) {
      ++parts.back().zeros;
    } else {
      parts.push_back({std::nullopt, 1});
    }
  }
  return parts;
}

QSizeF stageSize(QSizeF available) {
  // A width of 1000 gives 904, while 900 still takes the narrow margin and gives 852.
  const double width = available.width() > 900 ? std::min(available.width() - 96, 920.0) : available.width() - 48;
  return {width, std::min(available.height() - 96, 620.0)};
}

QPointF panelPlacement(const std::optional<ChainCanvasSnapshot::Node>& anchor, const ChainBounds& bounds, double nodeRadius,
                       QSizeF card, QSizeF canvas) {
  const double w = card.width();
  const double h = card.height();
  const QPointF fallback(std::min(canvas.width() / 2, w / 2), canvas.height() / 2);
  if (!anchor) return fallback;
  std::optional<CanvasViewport> viewport;
  try {
    viewport.emplace(bounds, CanvasSize{canvas.width(), canvas.height()});
  } catch (const CanvasGeometryError&) {
    return fallback;
  }
  const ChainPoint point = viewport->viewPoint({anchor->x, anchor->y});
  const double radius = nodeRadius * viewport->scale();
  const double left = std::max(std::min(point.x - w / 2, canvas.width() - w), 0.0);
  double top = point.y - radius - h - 14;
  // With y 100, radius 20 and height 80, above would be -14, so the card goes below at 134.
  if (top < 0) top = point.y + radius + 14;
  // The outer max wins when the card is taller than the canvas, pinning its top at 0.
  top = std::max(std::min(top, canvas.height() - h), 0.0);
  return {left + w / 2, top + h / 2};
}

}  // namespace ZelvoraStartingDistributionLayout
