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

// MARK: The retained raster

void CanvasSceneView::setRetainsRaster(bool retains) {
  if (retains == retainsRaster_) return;
  retainsRaster_ = retains;
  retained_.reset();
  markForDisplay();
}

namespace {

// Antialiased edges reach a little past a command's bounds.
constexpr double inkMargin = 2;

bool isWhole(double value) { return std::abs(value - std::round(value)) < 1e-6; }

}  // namespace

bool CanvasSceneView::marksArea(std::size_t index, const QRectF& area) const {
  if (index >= commandBounds_.size() || !commandBounds_[index]) return false;
  const QRectF marked = viewportTransform_.mapRect(*commandBounds_[index]).adjusted(-inkMargin, -inkMargin, inkMargin, inkMargin);
  return marked.intersects(area);
}

std::optional<QRectF> CanvasSceneView::placedDamage(const std::vector<std::size_t>& changed,
                                                    const std::vector<std::optional<QRectF>>& oldBounds) const {
  std::optional<QRectF> damage;
  for (const std::size_t i : changed) {
    if (i < oldBounds.size() && oldBounds[i]) uniteRect(damage, viewportTransform_.mapRect(*oldBounds[i]));
    if (i < commandBounds_.size() && commandBounds_[i]) uniteRect(damage, viewportTransform_.mapRect(*commandBounds_[i]));
  }
  if (!damage) return std::nullopt;
  return damage->adjusted(-inkMargin, -inkMargin, inkMargin, inkMargin);
}

bool CanvasSceneView::drawRetainedRaster(QPainter& painter, const QRectF& bounds, const QRectF& drawing) {
  // Pixels are copied only where the painter puts them one for one on the device's pixel grid.
  const QTransform t = painter.worldTransform();
  const double ratio = painter.device()->devicePixelRatioF();
  if (t.type() > QTransform::TxTranslate || !isWhole(t.dx() * ratio) || !isWhole(t.dy() * ratio)) return false;
  const double pw = std::ceil(bounds.width() * ratio), ph = std::ceil(bounds.height() * ratio);
  constexpr double largest = 1 << 15;
  if (!std::isfinite(pw) || !std::isfinite(ph) || pw < 1 || ph < 1 || pw > largest || ph > largest) return false;
  const QSize pixels(static_cast<int>(pw), static_cast<int>(ph));

  const double sx = bounds.width() / drawing.width(), sy = bounds.height() / drawing.height();
  // From the scene's drawing coordinates to the raster's points.
  const QTransform toRaster(sx, 0, 0, sy, -drawing.x() * sx, -drawing.y() * sy);
  bool whole = false;
  if (!retained_ || retained_->image.size() != pixels || retained_->image.devicePixelRatio() != ratio) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return false;
    image.setDevicePixelRatio(ratio);
    retained_ = RetainedRaster{std::move(image), std::nullopt};
    whole = true;
  }
  if (whole || retained_->damage) {
    QRectF area(QPointF(), bounds.size());
    if (!whole) {
      // The damaged area widened to whole device pixels, so that every pixel in it is drawn anew.
      const QRectF marked = toRaster.mapRect(*retained_->damage) & area;
      const QRect device = QRectF(marked.x() * ratio, marked.y() * ratio, marked.width() * ratio, marked.height() * ratio).toAlignedRect() &
                           retained_->image.rect();
      area = QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio);
    }
    if (!area.isEmpty()) {
      QPainter target(&retained_->image);
      target.setCompositionMode(QPainter::CompositionMode_Source);
      target.fillRect(area, Qt::transparent);
      target.setCompositionMode(QPainter::CompositionMode_SourceOver);
      target.setClipRect(area);
      target.scale(sx, sy);
      drawSceneContents(target, *scene_, whole ? std::nullopt : std::optional(toRaster.inverted().mapRect(area)));
      ++(whole ? retainedRasterDrawingCount_ : retainedRasterPatchCount_);
    }
  }
  retained_->damage.reset();
  painter.drawImage(QPointF(), retained_->image);
  return true;
}
