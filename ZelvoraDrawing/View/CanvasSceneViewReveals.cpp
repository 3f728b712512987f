// The reveal clock of a scene view: which path reveals run, for how long, and the display link that
// advances them frame by frame until the last one completes. While reveals run the view draws on
// its raster path.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "View/CanvasSceneView.hpp"

void CanvasSceneView::startPathReveals(double duration) {
  if (!std::isfinite(duration) || !(duration > 0)) throw std::invalid_argument("A path reveal duration must be finite and positive.");
  cancelPathReveals();
  if (preparedPathReveals_.empty()) return;
  pathRevealDuration_ = duration;
  pathRevealCompletionTime_ = 0;
  for (const CanvasPathReveal& reveal : preparedPathReveals_) {
    pathRevealCompletionTime_ = std::max(pathRevealCompletionTime_, reveal.completionTime(duration));
  }
  activePathReveals_ = activePathReveals(preparedPathReveals_);
  pathRevealElapsed_ = 0;
  updateVectorLayers();
  pathRevealStartTime_ = canvasMediaTime();
  pathRevealFrameChanged();
  startPathRevealLink();
}

void CanvasSceneView::cancelPathReveals() {
  pathRevealLifetime_.invalidate();
  pathRevealStartTime_.reset();
  activePathReveals_.clear();
  if (pathRevealElapsed_) {
    pathRevealElapsed_.reset();
    updateVectorLayers();
    pathRevealFrameChanged();
  }
}

void CanvasSceneView::startPathRevealLink() {
  pathRevealLifetime_.invalidate();
  if (!hasWindow() || !pathRevealElapsed_) return;
  // The link belongs to the view and ends with it.
  pathRevealLifetime_.start([this](double timestamp) {
    if (!pathRevealStartTime_) {
      pathRevealLifetime_.invalidate();
      return;
    }
    advancePathReveals(std::max(timestamp - *pathRevealStartTime_, 0.0));
  });
}

void CanvasSceneView::advancePathReveals(double elapsed) {
  if (!std::isfinite(elapsed) || elapsed < 0) throw std::invalid_argument("A path reveal time must be finite and not negative.");
  if (!pathRevealElapsed_) return;
  if (elapsed >= pathRevealCompletionTime_) {
    // The final frame is the full drawing.
    cancelPathReveals();
  } else if (elapsed != *pathRevealElapsed_) {
    pathRevealElapsed_ = elapsed;
    pathRevealFrameChanged();
  }
}

void CanvasSceneView::pathRevealFrameChanged() {
  if (blurRadius_ > 0) {
    rasterImage_ = QImage();
    begunRaster_.reset();
    blurredImage_ = QImage();
    pendingMetal_.reset();
    requestedFrame_.reset();
  }
  markForDisplay();
}
