#pragma once
// Prepared commands drawn with a QPainter in the scene's coordinates (y down). Group opacity below
// 1 draws the children into one offscreen layer composited once; dashes are user-space lengths; a
// stroke width ≤ 0 draws no stroke.

#include <QPainter>

#include <optional>
#include <vector>

#include "Scene/CanvasCommand.hpp"
#include "Scene/CanvasPathRevealKey.hpp"

class CanvasFilterCache;

// A running reveal animation: seconds since it started, its duration and the reveals by key.
struct CanvasRevealState {
  double elapsed = 0;
  double duration = 0;
  const CanvasPathReveals* active = nullptr;
};

// A dash that replaces a stroke's own while a stroke reveal runs.
struct CanvasRevealDash {
  std::vector<double> lengths;
  double phase = 0;
};

namespace CanvasCommandDrawing {

// Draws one command (and everything inside it) between save and restore.
void draw(const CanvasCommand& command, QPainter& painter, CanvasFilterCache& filterCache, const CanvasRevealState* reveal);
// Clips to the clip's path (non-zero winding), or, for a subtract clip, to the current clip area
// minus the path.
void applyClip(QPainter& painter, const CanvasClip& clip);
// Fills and strokes one path in the current user space.
void drawPath(const QPainterPath& path, const std::optional<QColor>& fill, bool evenOdd, const CanvasStroke& stroke,
              const std::optional<CanvasRevealDash>& revealDash, QPainter& painter);

}  // namespace CanvasCommandDrawing
