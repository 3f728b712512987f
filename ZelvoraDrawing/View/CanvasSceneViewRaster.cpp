// The raster of a scene view and its blur. A blurred scene in a window is blurred on the process-
// wide render queue, one frame in flight per view: frames submitted meanwhile replace each other
// and only the newest follows. A finished frame is shown only while it belongs to the current
// raster epoch and the view is visible. Views without a window blur on the main thread.
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <limits>

#include "Drawing/CanvasGaussianBlur.hpp"
#include "View/CanvasMetalContext.hpp"
#include "View/CanvasSceneView.hpp"

QImage CanvasSceneView::rasterInput(const CanvasScene& scene, double scale) {
  const std::optional<QRectF> r = drawingRect(scene);
  if (!r) return {};
  if (rasterScale_ != scale) {
    invalidateRaster(true);
    rasterScale_ = scale;
  }
  if (!rasterImage_.isNull()) return rasterImage_;
  const double pw = std::ceil(r->width() * scale), ph = std::ceil(r->height() * scale);
  // Image sizes are ints here.
  constexpr double largest = std::numeric_limits<int>::max();
  if (!std::isfinite(pw) || !std::isfinite(ph) || pw < 1 || ph < 1 || pw > largest || ph > largest) return {};
  QImage image(static_cast<int>(pw), static_cast<int>(ph), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.scale(scale, scale);
    drawSceneContents(painter, scene);
  }
  rasterImage_ = image;
  ++vectorRasterizationCount_;
  return rasterImage_;
}

QImage CanvasSceneView::blurredImage(double scale) {
  if (!blurredImage_.isNull() && rasterScale_ == scale) return blurredImage_;
  const QImage input = rasterInput(*scene_, scale);
  if (input.isNull()) return {};
  QImage blurred = CanvasGaussianBlur::blurred(input, blurRadius_ * scale);
  if (blurred.isNull()) return {};
  blurredImage_ = std::move(blurred);
  ++blurRenderingCount_;
  return blurredImage_;
}

CanvasSceneView::RasterSnapshot CanvasSceneView::rasterSnapshot(double scale) {
  if (!std::isfinite(scale) || !(scale > 0) || !scene_) return {};
  const std::optional<QRectF> r = drawingRect(*scene_);
  if (!r) return {};
  if (rasterInput(*scene_, scale).isNull()) return {};
  return {rasterImage_, *r};
}

void CanvasSceneView::presentMetalRaster(const CanvasScene& scene) {
  if (!hasWindow()) return;
  if (!isDisplayVisible()) {
    pendingMetal_.reset();
    requestedFrame_.reset();
    ++presentationEpoch_;
    hideMetalLayer();
    markForDisplay();
    return;
  }
  const double s = backingScale();
  const QImage input = rasterInput(scene, s);
  if (input.isNull()) return;
  // Every repaint passes here; a frame of this content already on its way or shown is not redone.
  const FrameKey key{presentationEpoch_, blurRadius_, s};
  if (requestedFrame_ == key) {
    scheduleMetalFrame();
    return;
  }
  if (!metalLayer_) metalLayer_.emplace();
  metalLayer_->contentsScale = s;
  pendingMetal_ = PendingFrame{input, s * blurRadius_, presentationEpoch_};
  requestedFrame_ = key;
  scheduleMetalFrame();
}

void CanvasSceneView::scheduleMetalFrame() {
  if (!isDisplayVisible() || metalInFlight_ || !pendingMetal_ || !metalLayer_) return;
  PendingFrame frame = std::move(*pendingMetal_);
  pendingMetal_.reset();
  metalInFlight_ = true;
  CanvasMetalContext::shared().submit([view = QPointer<CanvasSceneView>(this), frame = std::move(frame)] {
    QImage blurred = CanvasGaussianBlur::blurred(frame.input, frame.sigma);
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application,
        [view, generation = frame.generation, blurred = std::move(blurred)] {
          if (view) view->finishMetalFrame(generation, blurred);
        },
        Qt::QueuedConnection);
  });
}

void CanvasSceneView::finishMetalFrame(std::uint64_t generation, const QImage& frame) {
  metalInFlight_ = false;
  if (generation == presentationEpoch_ && blurRadius_ > 0 && scene_ && scene_->visible && !frame.isNull() && metalLayer_ &&
      isDisplayVisible()) {
    metalLayer_->contents = frame;
    metalLayer_->hidden = false;
    ++blurRenderingCount_;
    markForDisplay();
  } else if (!pendingMetal_) {
    // Dropped with nothing newer waiting: the next drawing pass asks for this content again.
    requestedFrame_.reset();
  }
  scheduleMetalFrame();
}

void CanvasSceneView::hideMetalLayer() {
  if (!metalLayer_ || metalLayer_->hidden) return;
  metalLayer_->hidden = true;
  markForDisplay();
}
