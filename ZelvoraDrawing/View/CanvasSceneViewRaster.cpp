// The raster of a scene view and its blur. A blurred scene in a window is blurred on the process-
// wide render queue, one frame in flight per view: frames submitted meanwhile replace each other
// and only the newest follows. A finished frame is shown only while it belongs to the current
// raster epoch and the view is visible. Views without a window blur on the main thread.
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "ChainDrawing/NativeChainPaintSupport.hpp"
#include "Drawing/CanvasBandedDrawing.hpp"
#include "Drawing/CanvasCommandLayers.hpp"
#include "Drawing/CanvasGaussianBlur.hpp"
#include "Drawing/CanvasLayerMarks.hpp"
#include "Drawing/CanvasPoolWork.hpp"
#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Scene/CanvasColorComponents.hpp"
#include "View/CanvasMetalContext.hpp"
#include "View/CanvasSceneView.hpp"

using NativeChainPaintSupport::assertMainThread;

namespace {

using CanvasBandedDrawing::inkMargin;

// Where a drawing of `root` in bands has its work, so that a band that holds most of it is shared;
// with `kept`, the marks beneath `items` are read from what it keeps.
std::vector<QRect> drawingMarks(const CanvasLayer& root, const QTransform& toDevice, const QSize& pixels, int bands,
                                CanvasLayerMarks* kept = nullptr, const CanvasLayer* items = nullptr) {
  if (bands < 2) return {};
  if (kept && items) return kept->of(root, *items, toDevice, pixels);
  return CanvasLayerMarks::of(root, toDevice, pixels);
}

// One band (the device pixels `band`) of the layer tree `root`, in points of a view of `bounds`, drawn
// by `target`, a painter over the whole raster at `ratio`; once `stop` is set, it stops between its
// layers. `over`: drawn over what the band holds, else on a clear band.
void drawTreeBand(QPainter& target, const QRect& band, const CanvasLayer& root, const QSizeF& bounds, double ratio, bool wholePixels,
                  const std::atomic<bool>* stop, bool over = false) {
  if (stop && stop->load(std::memory_order_relaxed)) return;
  const QTransform toPixels = QTransform::fromScale(ratio, ratio);
  const QRectF rows(band.x() / ratio, band.y() / ratio, band.width() / ratio, band.height() / ratio);
  if (!over) {
    target.setCompositionMode(QPainter::CompositionMode_Source);
    target.fillRect(rows, Qt::transparent);
  }
  target.setCompositionMode(QPainter::CompositionMode_SourceOver);
  target.setClipRect(QRectF(QPointF(), bounds));
  target.setClipRect(rows, Qt::IntersectClip);
  std::optional<CanvasLayer::BandPainting> ownRows;
  if (wholePixels && toPixels.mapRect(rows) == QRectF(band)) ownRows.emplace(target, band);
  const QRegion pixelsOfBand(band);
  root.render(target, &pixelsOfBand, stop);
}

// Whether the view's bounds cover the raster's pixels exactly, so that a band's clip is its pixels alone.
bool coversPixels(const QImage& image, const QSizeF& bounds) {
  const double ratio = image.devicePixelRatio();
  return QTransform::fromScale(ratio, ratio).mapRect(QRectF(QPointF(), bounds)) == QRectF(image.rect());
}

// The layer tree `root`, in points of a view of `bounds`, drawn over the whole of `image` in bands;
// once `stop` is set, the bands stop between their layers and the image holds only a part. With
// `kept`, the marks of the layers beneath `items` are read from what it keeps; with `threads`, at most
// that many threads draw its bands at once.
void drawTreeInBands(QImage& image, const CanvasLayer& root, const QSizeF& bounds, int bands, const std::atomic<bool>* stop = nullptr,
                     CanvasLayerMarks* kept = nullptr, const CanvasLayer* items = nullptr, int threads = 0) {
  const double ratio = image.devicePixelRatio();
  const std::vector<QRect> marks = drawingMarks(root, QTransform::fromScale(ratio, ratio), image.size(), bands, kept, items);
  const bool wholePixels = coversPixels(image, bounds);
  // The layer tree is only read while its bands are drawn.
  CanvasBandedDrawing::draw(image, bands, marks, [&](QPainter& target, const QRect& band) {
    drawTreeBand(target, band, root, bounds, ratio, wholePixels, stop);
  }, threads);
}

// A copy of the tree that a drawing on another thread may read while the view changes its own: the
// containers are copied (the grid's shapes are reconfigured in place), the item layers in `items`
// are shared as they are, never changed once made.
std::shared_ptr<CanvasLayer> treeCopy(const CanvasLayer& layer, const CanvasLayer* items) {
  auto copy = std::make_shared<CanvasLayer>(layer);
  if (&layer == items) return copy;
  std::vector<std::shared_ptr<CanvasLayer>> sublayers;
  sublayers.reserve(layer.sublayers().size());
  for (const auto& sublayer : layer.sublayers()) sublayers.push_back(treeCopy(*sublayer, items));
  copy->setSublayers(std::move(sublayers));
  return copy;
}

}  // namespace

QImage CanvasSceneView::newRasterImage(const CanvasScene& scene, double scale) const { return rasterImageFor(drawingRect(scene), scale); }

QImage CanvasSceneView::rasterImageFor(const std::optional<QRectF>& r, double scale) {
  if (!r) return {};
  const double pw = std::ceil(r->width() * scale), ph = std::ceil(r->height() * scale);
  // Image sizes are ints here.
  constexpr double largest = std::numeric_limits<int>::max();
  if (!std::isfinite(pw) || !std::isfinite(ph) || pw < 1 || ph < 1 || pw > largest || ph > largest) return {};
  return QImage(static_cast<int>(pw), static_cast<int>(ph), QImage::Format_ARGB32_Premultiplied);
}

QImage CanvasSceneView::rasterInput(const CanvasScene& scene, double scale) {
  const std::optional<QRectF> r = drawingRect(scene);
  if (!r) return {};
  if (rasterScale_ != scale) {
    invalidateRaster(true);
    rasterScale_ = scale;
  }
  if (!rasterImage_.isNull()) return rasterImage_;
  if (begunRaster_ && begunRaster_->scale == scale) {
    // The bands no pool thread has begun are drawn here; those under way are waited for.
    BegunRaster begun = std::move(*begunRaster_);
    begunRaster_.reset();
    begun.bands.finishLettingGoOnPool();
    rasterImage_ = std::move(*begun.image);
    ++bandedRasterizationCount_;
    ++vectorRasterizationCount_;
    ++begunRasterTakenCount_;
    return rasterImage_;
  }
  QImage image = newRasterImage(scene, scale);
  if (image.isNull()) return {};
  if (drawRasterInBands(image, scene, scale)) {
    ++bandedRasterizationCount_;
  } else {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    drawSceneContents(painter, scene);
  }
  rasterImage_ = image;
  ++vectorRasterizationCount_;
  return rasterImage_;
}

struct CanvasSceneView::RasterBands {
  std::shared_ptr<const CanvasLayer> root;
  int bands = 0;
  std::vector<QRect> marks;
  QRectF drawing;
  double scale = 0;

  // One band of the drawing, on any thread: it only reads the layers. The raster is made without
  // writing its pixels, which the bands clear first, each its own: the several megabytes of a new
  // raster are faulted in and cleared on the pool's threads, not all by the thread that makes it.
  void drawBand(QPainter& target, const QRect& band) const {
    target.setCompositionMode(QPainter::CompositionMode_Source);
    target.fillRect(band, Qt::transparent);
    target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    target.setClipRect(band);
    const CanvasLayer::BandPainting ownRows(target, band);
    target.scale(scale, scale);
    target.translate(-drawing.x(), -drawing.y());
    const QRegion pixelsOfBand(band);
    root->render(target, &pixelsOfBand);
  }
};

std::optional<CanvasSceneView::RasterBands> CanvasSceneView::rasterBands(const QSize& pixels, const CanvasScene& scene, double scale,
                                                                         bool opaque) {
  const int bands = drawingBands_ > 0 ? drawingBands_ : CanvasBandedDrawing::bandCount(pixels);
  const std::optional<QRectF> r = drawingRect(scene);
  if (bands < 2 || !r || !sceneClips_.empty() || pathRevealElapsed_ || (!opaque && scene.opacity.value_or(1) != 1)) return std::nullopt;
  // The tree draws what drawSceneContents draws: the background over the scene's frame, the
  // viewport items, then the items through the viewport transform, none clipped to the frame.
  const QRectF frame(0, 0, scene.frame.width, scene.frame.height);
  std::vector<std::shared_ptr<CanvasLayer>> items;
  items.reserve(commands_.size());
  // Those a prepared scene came with, for its frame, are only read from here on: once drawn, they
  // are let go of with the drawing.
  if (readyItemLayers_.size() == commands_.size() && readyItemLayersFrame_ == frame.size()) {
    items = std::move(readyItemLayers_);
    ++readyItemLayersTakenCount_;
  }
  readyItemLayers_.clear();
  for (std::size_t i = items.size(); i < commands_.size(); ++i) {
    std::shared_ptr<CanvasLayer> layer = CanvasCommandLayers::makeLayer(commands_[i], frame);
    if (!layer) return std::nullopt;
    // A band skips the layers that cannot reach its rows.
    layer->setBounds(i < commandBounds_.size() ? commandBounds_[i] : commands_[i].bounds());
    items.push_back(std::move(layer));
  }
  std::shared_ptr<CanvasLayer> viewportItems = CanvasCommandLayers::containerLayer(viewportCommands_, nullptr, frame);
  if (!viewportItems) return std::nullopt;
  const std::shared_ptr<CanvasLayer> graph = CanvasLayer::container(frame);
  graph->setSublayers(std::move(items));
  graph->setTransform(viewportTransform_);
  const std::shared_ptr<CanvasLayer> root = CanvasLayer::container(frame);
  root->setSublayers({std::move(viewportItems), graph});
  root->setBackgroundColor(colorFromComponents(viewportScene_ ? viewportScene_->background : scene.background));
  QTransform toDevice = QTransform::fromScale(scale, scale);
  toDevice.translate(-r->x(), -r->y());
  std::vector<QRect> marks = drawingMarks(*root, toDevice, pixels, bands);
  return RasterBands{root, bands, std::move(marks), *r, scale};
}

bool CanvasSceneView::drawRasterInBands(QImage& image, const CanvasScene& scene, double scale, bool opaque) {
  const std::optional<RasterBands> drawing = rasterBands(image.size(), scene, scale, opaque);
  if (!drawing) return false;
  // The layers are only read while the bands are drawn.
  CanvasBandedDrawing::draw(image, drawing->bands, drawing->marks, [&](QPainter& target, const QRect& band) { drawing->drawBand(target, band); });
  return true;
}

std::optional<CanvasPoolRun> CanvasSceneView::beginRasterInBands(const std::shared_ptr<QImage>& image, const CanvasScene& scene, double scale,
                                                                 bool opaque) {
  std::optional<RasterBands> drawing = rasterBands(image->size(), scene, scale, opaque);
  if (!drawing) return std::nullopt;
  const int bands = drawing->bands;
  const std::vector<QRect> marks = drawing->marks;
  // The tiles go on while the main thread paints the next turns, and Qt's raster engine splits a
  // large fill over the same pool and waits for its pieces: one pool thread is left for those.
  // The run's count includes the thread that finishes it.
  const int poolThreads = std::max(CanvasPoolWork::threadCount() - 1, 1);
  // The bands own the layers and the image: let go, those under way still draw into it.
  return CanvasBandedDrawing::begin(
      *image, bands, marks,
      [image, drawing = std::move(*drawing)](QPainter& target, const QRect& band) { drawing.drawBand(target, band); },
      poolThreads + 1);
}

void CanvasSceneView::beginRasterSnapshot(double scale) {
  if (!std::isfinite(scale) || !(scale > 0) || !scene_) return;
  if (rasterScale_ != scale) {
    invalidateRaster(true);
    rasterScale_ = scale;
  }
  if (!rasterImage_.isNull() || begunRaster_) return;
  auto image = std::make_shared<QImage>(newRasterImage(*scene_, scale));
  if (image->isNull()) return;
  // Where the bands would not draw it, the snapshot draws it as before, when asked for.
  if (std::optional<CanvasPoolRun> bands = beginRasterInBands(image, *scene_, scale))
    begunRaster_ = BegunRaster{scale, std::move(image), std::move(*bands)};
}

void CanvasSceneView::beginOpaqueRetainedRaster() {
  begunRetained_.reset();
  if (!scene_ || !retainsRaster_ || retainsVectorLayers_ || !hasWindow()) return;
  const std::optional<QRectF> drawing = drawingRect(*scene_);
  const QSizeF bounds = viewFrame().size();
  const double ratio = devicePixelRatioF();
  const std::optional<std::pair<QSize, int>> fitted = rasterPixelsAndBands(bounds, ratio);
  if (!drawing || !fitted || fitted->second < 2) return;
  // What drawRetainedSceneInBands draws: the drawing rectangle stretched over the view's pixels.
  const double scale = ratio * bounds.width() / drawing->width();
  if (scale != ratio * bounds.height() / drawing->height()) return;
  auto image = std::make_shared<QImage>(fitted->first, QImage::Format_ARGB32_Premultiplied);
  if (image->isNull() || QTransform::fromScale(ratio, ratio).mapRect(QRectF(QPointF(), bounds)) != QRectF(image->rect())) return;
  if (std::optional<CanvasPoolRun> bands = beginRasterInBands(image, *scene_, scale, true))
    begunRetained_ = BegunRaster{scale, std::move(image), std::move(*bands)};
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
  rasterContentChanged();
  markForDisplay();
}

namespace {

bool isWhole(double value) { return std::abs(value - std::round(value)) < 1e-6; }

}  // namespace

bool CanvasSceneView::marksArea(std::size_t index, const QRectF& area) const {
  if (index >= commandBounds_.size() || !commandBounds_[index]) return false;
  const QRectF marked = viewportTransform_.mapRect(*commandBounds_[index]).adjusted(-inkMargin, -inkMargin, inkMargin, inkMargin);
  return marked.intersects(area);
}

std::vector<QRectF> CanvasSceneView::placedDamage(const std::vector<std::size_t>& changed,
                                                  const std::vector<std::optional<QRectF>>& oldBounds) const {
  std::vector<QRectF> damage;
  const auto add = [&](const std::optional<QRectF>& bounds) {
    if (bounds) damage.push_back(viewportTransform_.mapRect(*bounds).adjusted(-inkMargin, -inkMargin, inkMargin, inkMargin));
  };
  for (const std::size_t i : changed) {
    if (i < oldBounds.size()) add(oldBounds[i]);
    if (i < commandBounds_.size()) add(commandBounds_[i]);
  }
  return damage;
}

namespace {

// From the scene's drawing coordinates to the raster's points: the drawing rectangle stretched
// over the view's bounds.
QTransform rasterTransform(const QRectF& bounds, const QRectF& drawing) {
  const double sx = bounds.width() / drawing.width(), sy = bounds.height() / drawing.height();
  return QTransform(sx, 0, 0, sy, -drawing.x() * sx, -drawing.y() * sy);
}

}  // namespace

void CanvasSceneView::addRasterDamage(const std::vector<QRectF>& areas) {
  if (!retained_ || !scene_ || areas.empty()) return;
  rasterContentChanged();
  // Damage over the whole raster is drawn ahead, and the finished picture is shown meanwhile. A
  // patch drawn while painting lets go of it first. So is a picture of paints moving over a still
  // drawing: a new scene that comes before the next paint (a drag's drop) shows it meanwhile.
  if (retained_->layers && retained_->damage.isEmpty() && (drawsWholeAhead() || !movingPlaces_.empty())) shownAhead_ = retained_->image;
  const std::optional<QRectF> drawing = drawingRect(*scene_);
  if (!drawing) {
    retained_->damage = retained_->image.rect();
    return;
  }
  // The layers stand in the view's points; the commands' drawing rectangle is stretched over them.
  const QTransform toPoints = retained_->layers ? QTransform() : rasterTransform(QRectF(QPointF(), viewFrame().size()), *drawing);
  const double ratio = retained_->image.devicePixelRatio();
  const QTransform toPixels = toPoints * QTransform::fromScale(ratio, ratio);
  // Widened to whole device pixels, so that every pixel the areas touch is drawn anew.
  const QRectF image(retained_->image.rect());
  for (const QRectF& area : areas) retained_->damage += (toPixels.mapRect(area) & image).toAlignedRect();
}

std::optional<QPoint> CanvasSceneView::rasterShift(const QTransform& transform) const {
  if (!retained_ || !retained_->layers || !vectorRoot_) return std::nullopt;
  const QTransform& drawn = viewportTransform_;
  // The same scale, up to the last bits of a viewport moved by arithmetic.
  constexpr double sameScale = 1e-12;
  if (!(drawn.m11() > 0) || !(std::abs(transform.m11() / drawn.m11() - 1) <= sameScale) ||
      !(std::abs(transform.m22() / drawn.m22() - 1) <= sameScale)) {
    return std::nullopt;
  }
  const double ratio = retained_->image.devicePixelRatio();
  const double dx = (transform.dx() - drawn.dx()) * ratio, dy = (transform.dy() - drawn.dy()) * ratio;
  constexpr double wholePixel = 1e-6;
  if (!(std::abs(dx - std::round(dx)) <= wholePixel) || !(std::abs(dy - std::round(dy)) <= wholePixel)) return std::nullopt;
  const QPoint shift(static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)));
  if (std::abs(shift.x()) >= retained_->image.width() || std::abs(shift.y()) >= retained_->image.height()) return std::nullopt;
  return shift;
}

void CanvasSceneView::shiftRaster(QPoint shift) {
  rasterContentChanged();
  QImage& image = retained_->image;
  const int width = image.width(), height = image.height(), dx = shift.x(), dy = shift.y();
  const qsizetype rowBytes = image.bytesPerLine();
  const std::size_t pixelBytes = static_cast<std::size_t>(image.depth() / 8);
  const std::size_t count = static_cast<std::size_t>(width - std::abs(dx)) * pixelBytes;
  uchar* bits = image.bits();
  const auto moveRow = [&](int y) {
    uchar* to = bits + y * rowBytes + static_cast<std::size_t>(std::max(dx, 0)) * pixelBytes;
    const uchar* from = bits + (y - dy) * rowBytes + static_cast<std::size_t>(std::max(-dx, 0)) * pixelBytes;
    std::memmove(to, from, count);
  };
  // Rows are moved in the order that reads each before it is overwritten.
  if (dy > 0) {
    for (int y = height - 1; y >= dy; --y) moveRow(y);
  } else {
    for (int y = 0; y < height + dy; ++y) moveRow(y);
  }
  retained_->damage.translate(shift);
  retained_->damage += QRegion(image.rect()) - QRegion(image.rect().translated(shift));
  retained_->damage &= image.rect();
}

bool CanvasSceneView::drawRetainedSceneInBands(const QSizeF& bounds, const QRectF& drawing, int bands) {
  QImage& image = retained_->image;
  const double ratio = image.devicePixelRatio();
  const QTransform toRaster = rasterTransform(QRectF(QPointF(), bounds), drawing);
  // The bands draw whole pixels at one scale: the raster's pixels must be the view's points
  // scaled alike both ways, with no part pixel at the edge for the painting's clip to cut.
  const bool wholePixels = QTransform::fromScale(ratio, ratio).mapRect(QRectF(QPointF(), bounds)) == QRectF(image.rect());
  if (bands < 2 || toRaster.m11() != toRaster.m22() || !wholePixels) return false;
  // Where the layers cannot show the scene after all, nothing is drawn into it and the whole
  // raster, its damage, is cleared and drawn on this thread; the bands clear their own pixels.
  const double scale = ratio * toRaster.m11();
  // A raster begun as at full opacity waits for the paint at full opacity, or one at any that is
  // shown over the raster at full opacity.
  const bool opaque = rasterFadesWhole();
  if (std::optional<BegunRaster> begun = opaque || scene_->opacity.value_or(1) == 1 ? std::exchange(begunRetained_, std::nullopt) : std::nullopt;
      begun && begun->scale == scale && begun->image->size() == image.size()) {
    // The bands no pool thread has begun are drawn here; those under way are waited for.
    begun->bands.finishLettingGoOnPool();
    image = std::move(*begun->image);
    image.setDevicePixelRatio(ratio);
    ++begunRasterTakenCount_;
    return true;
  }
  image.setDevicePixelRatio(1);
  const bool drawn = drawRasterInBands(image, *scene_, scale, opaque);
  image.setDevicePixelRatio(ratio);
  return drawn;
}

bool CanvasSceneView::rasterFadesWhole() const {
  if (!scene_ || !sceneClips_.empty()) return false;
  const std::optional<QColor> background = colorFromComponents(viewportScene_ ? viewportScene_->background : scene_->background);
  return !background || background->alpha() == 255 || background->alpha() == 0;
}

bool CanvasSceneView::drawRetainedRaster(QPainter& painter, const QRectF& bounds, const QRectF& drawing, bool layers) {
  // Pixels are copied only where the painter puts them one for one on the device's pixel grid.
  const QTransform t = painter.worldTransform();
  const double ratio = painter.device()->devicePixelRatioF();
  if (t.type() > QTransform::TxTranslate || !isWhole(t.dx() * ratio) || !isWhole(t.dy() * ratio)) return false;
  const std::optional<std::pair<QSize, int>> fitted = rasterPixelsAndBands(bounds.size(), ratio);
  if (!fitted) return false;
  const QSize pixels = fitted->first;
  const std::uint64_t revision = rasterRevision_;

  if (!retained_ || retained_->layers != layers || retained_->image.size() != pixels || retained_->image.devicePixelRatio() != ratio) {
    keepShownPicture(retained_);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return false;
    image.setDevicePixelRatio(ratio);
    retained_ = RetainedRaster{std::move(image), layers, QRegion(QRect(QPoint(), pixels))};
    rasterContentChanged();
  }
  const bool fades = !layers && rasterFadesWhole();
  const double opacity = fades ? std::max(scene_->opacity.value_or(1), 0.0) : 1;
  if (opacity < 1) {
    // What drawSceneContents shows at that opacity: the background whole, the drawing over it at
    // the opacity.
    const QTransform toRaster = rasterTransform(bounds, drawing);
    const QRectF frame = QTransform::fromScale(toRaster.m11(), toRaster.m22())
                             .translate(-drawing.x(), -drawing.y())
                             .mapRect(QRectF(0, 0, scene_->frame.width, scene_->frame.height));
    if (const std::optional<QColor> color = colorFromComponents(viewportScene_ ? viewportScene_->background : scene_->background))
      painter.fillRect(frame, *color);
    // At none, the raster waits for an opacity that shows it.
    if (opacity <= 0) return true;
  }
  bool whole = (QRegion(retained_->image.rect()) - retained_->damage).isEmpty();
  if (layers && !movingPlaces_.empty() && drawMovingOverStill(painter, bounds.size(), fitted->second, whole)) return true;
  if (layers && !whole && drawsWholeAhead() && damageMarksMuch()) {
    // Much of a dense drawing drawn again while painting held the window for most of a second (a
    // dense chain's state recoloured with its edges): all of it is drawn ahead instead, and the
    // picture as it stood before the damage is shown meanwhile.
    if (shownAhead_.isNull()) shownAhead_ = retained_->image;
    retained_->damage = QRegion(retained_->image.rect());
    whole = true;
  }
  const int bands = !layers || !whole ? 1 : fitted->second;
  if (layers && whole && showUnseenAhead(painter, bounds.size(), bands, revision)) return true;
  if (layers && whole && drawsWholeAhead()) {
    if (showViewportAhead(painter, bounds.size(), bands)) return true;
    // Until it lands, the last finished picture stays, unscaled where its size differs.
    drawAhead(bounds.size(), bands);
    if (!shownAhead_.isNull()) painter.drawImage(QPointF(), shownAhead_);
    return true;
  }
  // Begun for the view's next content: shown where this is it.
  if (layers && whole && viewportAhead_ && viewportAhead_->begun && showViewportAhead(painter, bounds.size(), bands)) return true;
  drawsCurrentContentNow();
  if (bands > 1) {
    drawTreeInBands(retained_->image, *vectorRoot_, bounds.size(), bands, nullptr, &retainedMarks_, vectorGraph_.get());
    ++retainedRasterDrawingCount_;
  } else if (!layers && whole && drawRetainedSceneInBands(bounds.size(), drawing, fitted->second)) {
    ++retainedRasterDrawingCount_;
    ++bandedRetainedRasterDrawingCount_;
  } else if (!retained_->damage.isEmpty()) {
    const QRegion damage = retained_->damage & retained_->image.rect();
    QPainter target(&retained_->image);
    // The damaged pixels, in the raster's points.
    QPainterPath area;
    for (const QRect& r : damage) area.addRect(QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio));
    target.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : damage) target.fillRect(QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio), Qt::transparent);
    target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (whole) {
      target.setClipRect(QRectF(QPointF(), bounds.size()));
    } else if (damage.rectCount() == 1) {
      target.setClipRect(area.boundingRect());
    } else {
      target.setClipPath(area);
    }
    if (layers) {
      vectorRoot_->render(target, whole ? nullptr : &damage);
    } else {
      const QTransform toRaster = rasterTransform(bounds, drawing);
      // The commands place the drawing rectangle's origin themselves.
      target.scale(toRaster.m11(), toRaster.m22());
      drawSceneContents(target, *scene_, whole ? std::nullopt : std::optional(toRaster.inverted().mapRect(area.boundingRect())), fades);
    }
    ++(whole ? retainedRasterDrawingCount_ : retainedRasterPatchCount_);
  }
  retained_->damage = QRegion();
  if (opacity < 1) painter.setOpacity(painter.opacity() * opacity);
  painter.drawImage(QPointF(), retained_->image);
  return true;
}

// MARK: Paints moving over a still drawing

bool CanvasSceneView::damageMarksMuch() const {
  double damaged = 0;
  for (const QRect& r : retained_->damage) damaged += double(r.width()) * r.height();
  return damaged * 4 >= double(retained_->image.width()) * retained_->image.height();
}

// Exact, as the key: every paint of the rest it holds is one the rest holds now.
bool CanvasSceneView::AheadKey::servesMoving(const AheadKey& wanted) const {
  if (items.size() != wanted.items.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (wanted.items[i] && items[i] != wanted.items[i]) return false;
  AheadKey same = wanted;
  same.items = items;
  return same == *this;
}

bool CanvasSceneView::drawMovingOverStill(QPainter& painter, const QSizeF& bounds, int bands, bool whole) {
  // Where this returns false, the caller draws the content as it stands.
  stillOutdated_ = false;
  // Moving paints that mark little of the raster are drawn there, in their order among the rest.
  if (!whole && !damageMarksMuch()) return false;
  std::optional<AheadKey> key = aheadKey(bounds, bands);
  // A quarter of the paints or more moving: the still drawing would save little.
  if (!key || movingPlaces_.size() * 4 > key->items.size() || movingPlaces_.back() >= key->items.size()) return false;
  // The paints drawn at each step, in their order: the moving ones, and the rest in the gap
  // before their last run (a dragged state comes after every edge, and the states between its
  // edges and it lie over those edges) where that gap holds few; else the rest there is a drawing
  // of its own, composed between the moving paints before it and the last run. The rest before
  // them is drawn below them, the rest after them above, as a drawing of every paint has it.
  std::size_t run = movingPlaces_.size() - 1;
  while (run > 0 && movingPlaces_[run - 1] + 1 == movingPlaces_[run]) --run;
  const std::size_t lastRun = movingPlaces_[run], from = run > 0 ? movingPlaces_[run - 1] + 1 : lastRun;
  const bool gapEachStep = lastRun - from <= 2 * movingPlaces_.size();
  const StillSplit split{from, gapEachStep ? from : lastRun};
  std::vector<std::shared_ptr<CanvasLayer>> before, lastRunLayers;
  for (std::size_t k = 0; k < run; ++k) before.push_back(std::exchange(key->items[movingPlaces_[k]], nullptr));
  for (std::size_t i = split.middleEnd; i <= movingPlaces_.back(); ++i)
    (gapEachStep ? before : lastRunLayers).push_back(std::exchange(key->items[i], nullptr));
  const bool current = still_ && still_->key == *key && still_->split == split;
  if (!current) {
    // The rest as it stands is drawn next, after the drawing on its way, if any, has landed.
    const bool serves = still_ && still_->key.servesMoving(*key);
    // Meanwhile, where no drawing of the rest serves, the last picture: the raster as it stood
    // before the damage, or the one kept of it.
    const QImage* last = serves ? nullptr : !whole ? &retained_->image : !shownAhead_.isNull() ? &shownAhead_ : nullptr;
    if (!serves && last == nullptr) return false;
    if (!stillInFlight_) drawStillAhead(std::move(*key), split, bounds, bands);
    stillOutdated_ = true;
    if (last) {
      painter.drawImage(QPointF(), *last);
      return true;
    }
  }
  retained_->image = still_->image;
  {
    // The root's frame and clip and the graph's transform, over the moving paints alone.
    const auto rootOf = [&](std::vector<std::shared_ptr<CanvasLayer>> layers) {
      auto graph = std::make_shared<CanvasLayer>(*vectorGraph_);
      graph->setSublayers(std::move(layers));
      auto root = std::make_shared<CanvasLayer>(*vectorRoot_);
      root->setBackgroundColor(std::nullopt);
      root->setSublayers({std::move(graph)});
      return root;
    };
    const std::shared_ptr<CanvasLayer> under = rootOf(std::move(before));
    const std::shared_ptr<CanvasLayer> over = lastRunLayers.empty() ? nullptr : rootOf(std::move(lastRunLayers));
    // A dense chain's moving state ends hundreds of antialiased edges: drawn in bands on the pool,
    // as the rest is, rather than on the main thread alone, with the drawings of the rest above
    // them composed in each band.
    QImage& image = retained_->image;
    image.detach();
    const double ratio = image.devicePixelRatio();
    const bool wholePixels = coversPixels(image, bounds);
    const StillDrawing& drawn = *still_;
    const auto compose = [ratio](QPainter& target, const QRect& band, const QImage& picture) {
      if (picture.isNull()) return;
      const QRectF source = QRectF(band) & QRectF(picture.rect());
      target.drawImage(QRectF(source.x() / ratio, source.y() / ratio, source.width() / ratio, source.height() / ratio), picture, source);
    };
    CanvasBandedDrawing::draw(image, bands, drawingMarks(*under, QTransform::fromScale(ratio, ratio), image.size(), bands),
                              [&](QPainter& target, const QRect& band) {
                                drawTreeBand(target, band, *under, bounds, ratio, wholePixels, nullptr, true);
                                compose(target, band, drawn.middle);
                                if (over) drawTreeBand(target, band, *over, bounds, ratio, wholePixels, nullptr, true);
                                compose(target, band, drawn.above);
                              });
  }
  if (current) {
    retained_->damage = QRegion();
    drawsCurrentContentNow();
  } else {
    // Drawn again once the newest drawing of the rest lands, and shown meanwhile should the paints
    // stop moving first.
    retained_->damage = QRegion(retained_->image.rect());
    shownAhead_ = retained_->image;
  }
  ++movingOverStillCount_;
  painter.drawImage(QPointF(), retained_->image);
  return true;
}

void CanvasSceneView::drawStillAhead(AheadKey key, StillSplit split, const QSizeF& bounds, int bands) {
  if (stillInFlight_) return;
  stillInFlight_ = true;
  stillStop_ = std::make_shared<std::atomic<bool>>(false);
  // The tree's containers copied (the grid's shapes are reconfigured in place), in three drawings
  // of the layers the key holds: below the paints drawn at each step, the root's sublayers before
  // the graph and the graph's layers before the split; in the gap before the last moving run, those
  // of the split; above, those after the last place the key holds none at, and the root's
  // sublayers after the graph. The last two over no background, each none where it holds nothing.
  std::size_t last = key.items.size();
  while (last > 0 && key.items[last - 1]) --last;
  const auto graphOf = [&](std::size_t begin, std::size_t end) -> std::shared_ptr<CanvasLayer> {
    std::vector<std::shared_ptr<CanvasLayer>> still;
    for (std::size_t i = begin; i < end && i < key.items.size(); ++i)
      if (key.items[i]) still.push_back(key.items[i]);
    if (still.empty()) return nullptr;
    auto graph = std::make_shared<CanvasLayer>(*vectorGraph_);
    graph->setSublayers(std::move(still));
    return graph;
  };
  const auto rootOf = [&](std::vector<std::shared_ptr<CanvasLayer>> sublayers, bool background) -> std::shared_ptr<const CanvasLayer> {
    if (!background && sublayers.empty()) return nullptr;
    auto root = std::make_shared<CanvasLayer>(*vectorRoot_);
    if (!background) root->setBackgroundColor(std::nullopt);
    root->setSublayers(std::move(sublayers));
    return root;
  };
  std::vector<std::shared_ptr<CanvasLayer>> under, gap, above;
  bool graphSeen = false;
  for (const auto& sublayer : vectorRoot_->sublayers()) {
    if (sublayer != vectorGraph_) {
      (graphSeen ? above : under).push_back(treeCopy(*sublayer, nullptr));
      continue;
    }
    graphSeen = true;
    if (auto graph = graphOf(0, split.middleBegin)) under.push_back(std::move(graph));
    if (auto graph = graphOf(split.middleBegin, split.middleEnd)) gap.push_back(std::move(graph));
    if (auto graph = graphOf(std::max(last, split.middleEnd), key.items.size())) above.push_back(std::move(graph));
  }
  std::array<std::shared_ptr<const CanvasLayer>, 3> trees{rootOf(std::move(under), true), rootOf(std::move(gap), false),
                                                         rootOf(std::move(above), false)};
  const QSize pixels = key.pixels;
  const double ratio = key.ratio;
  CanvasMetalContext::shared().submit([view = QPointer<CanvasSceneView>(this), trees = std::move(trees), key = std::move(key), split, pixels,
                                       ratio, bounds, bands, stop = stillStop_]() mutable {
    std::array<QImage, 3> images;
    bool drawn = true;
    for (std::size_t i = 0; i < trees.size() && drawn; ++i) {
      if (!trees[i]) continue;
      images[i] = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
      // Without pixels for one of them, none serves.
      drawn = !images[i].isNull();
      if (!drawn) break;
      images[i].setDevicePixelRatio(ratio);
      drawTreeInBands(images[i], *trees[i], bounds, bands, stop.get());
    }
    if (stop->load() || !drawn) images = {};
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application,
        [view, stop, key = std::move(key), split, images = std::move(images)]() mutable {
          if (!view || view->stillStop_ != stop) return;
          view->stillInFlight_ = false;
          view->stillStop_.reset();
          if (images[0].isNull()) return;
          view->still_ = StillDrawing{std::move(key), split, std::move(images[0]), std::move(images[1]), std::move(images[2])};
          ++view->stillDrawingCount_;
          view->update();
          WorkspaceFadePictureEffect::changed(*view);
        },
        Qt::QueuedConnection);
  });
}

void CanvasSceneView::endMovingPaints() {
  if (movingPlaces_.empty() && !still_ && !stillInFlight_ && !stillOutdated_) return;
  movingPlaces_.clear();
  stillOutdated_ = false;
  still_.reset();
  if (stillStop_) stillStop_->store(true);
  stillStop_.reset();
  stillInFlight_ = false;
}

// MARK: Drawings made ahead

bool CanvasSceneView::drawsWholeAhead() const {
  return drawsAheadFrom_ > 0 && vectorRoot_ && vectorGraph_ && hasWindow() &&
         (vectorGraphLayerCount_ >= drawsAheadFrom_ || (denseDrawing_ && vectorGraphLayerCount_ * 4 >= drawsAheadFrom_));
}

void CanvasSceneView::drawAhead(const QSizeF& bounds, int bands) {
  if (aheadInFlight_) return;
  aheadInFlight_ = true;
  if (!outdatedSince_) outdatedSince_ = std::chrono::steady_clock::now();
  aheadStop_ = std::make_shared<std::atomic<bool>>(false);
  const QSize pixels = retained_->image.size();
  const double ratio = retained_->image.devicePixelRatio();
  std::shared_ptr<const CanvasLayer> tree = treeCopy(*vectorRoot_, vectorGraph_.get());
  CanvasMetalContext::shared().submit([view = QPointer<CanvasSceneView>(this), tree = std::move(tree), pixels, ratio, bounds, bands,
                                       revision = rasterRevision_, stop = aheadStop_] {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) {
      image.setDevicePixelRatio(ratio);
      drawTreeInBands(image, *tree, bounds, bands, stop.get());
    }
    const bool stopped = stop->load();
    if (stopped) image = QImage();
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application,
        [view, revision, stopped, image = std::move(image)] {
          if (view) view->finishDrawingAhead(revision, image, stopped);
        },
        Qt::QueuedConnection);
  });
}

void CanvasSceneView::finishDrawingAhead(std::uint64_t revision, const QImage& image, bool stopped) {
  aheadInFlight_ = false;
  aheadStop_.reset();
  if (stopped) {
    // A part of a drawing of content changed since, never shown: the next pass draws the newest.
    aheadStopped_ = true;
    update();
    WorkspaceFadePictureEffect::changed(*this);
    return;
  }
  // Without pixels (no memory for them) the view keeps what it shows until its content changes.
  if (image.isNull()) return;
  outdatedSince_.reset();
  if (revision == rasterRevision_ && retained_ && retained_->layers && retained_->image.size() == image.size() &&
      retained_->image.devicePixelRatio() == image.devicePixelRatio()) {
    retained_->image = image;
    retained_->damage = QRegion();
    shownAhead_ = QImage();
    ++retainedRasterDrawingCount_;
    ++aheadDrawingCount_;
  } else {
    // Outdated, but newer than what is shown: shown until the drawing of the newest content lands,
    // which the next pass asks for.
    shownAhead_ = image;
  }
  update();
  WorkspaceFadePictureEffect::changed(*this);
}

namespace {

bool sameTransform(const QTransform& a, const QTransform& b) {
  return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21() && a.m22() == b.m22() &&
         a.m23() == b.m23() && a.m31() == b.m31() && a.m32() == b.m32() && a.m33() == b.m33();
}

bool sameRect(const QRectF& a, const QRectF& b) {
  return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

}  // namespace

// Exact: a drawing of a viewport a rounding away is not that viewport's.
bool CanvasSceneView::AheadKey::operator==(const AheadKey& other) const {
  return items == other.items && sameTransform(transform, other.transform) && grid == other.grid && sameRect(frame, other.frame) &&
         background == other.background && pixels == other.pixels && ratio == other.ratio && bounds.width() == other.bounds.width() &&
         bounds.height() == other.bounds.height() && bands == other.bands;
}

std::optional<CanvasSceneView::AheadKey> CanvasSceneView::aheadKey(const QSizeF& bounds, int bands) const {
  if (!vectorRoot_ || !vectorGraph_ || !retained_ || !retained_->layers) return std::nullopt;
  return AheadKey{vectorGraph_->sublayers(),  vectorGraph_->transform(),    vectorGridPaints_,
                  vectorRoot_->frame(),       vectorRoot_->backgroundColor(), retained_->image.size(),
                  retained_->image.devicePixelRatio(), bounds, bands};
}

std::optional<std::pair<QSize, int>> CanvasSceneView::rasterPixelsAndBands(const QSizeF& bounds, double ratio) const {
  const double pw = std::ceil(bounds.width() * ratio), ph = std::ceil(bounds.height() * ratio);
  constexpr double largest = 1 << 15;
  if (!std::isfinite(pw) || !std::isfinite(ph) || pw < 1 || ph < 1 || pw > largest || ph > largest) return std::nullopt;
  const QSize pixels(static_cast<int>(pw), static_cast<int>(ph));
  return std::pair(pixels, drawingBands_ > 0 ? drawingBands_ : CanvasBandedDrawing::bandCount(pixels));
}

void CanvasSceneView::drawViewportAhead(const CanvasScene& scene, const QTransform& t, bool next) {
  assertMainThread();
  // A drawing asked for before is of no more use.
  dropViewportAhead();
  const bool uniformScale = std::isfinite(t.m11()) && std::isfinite(t.dx()) && std::isfinite(t.dy()) && t.m11() > 0 && t.m11() == t.m22() &&
                            t.m12() == 0 && t.m21() == 0 && t.m13() == 0 && t.m23() == 0 && t.m33() == 1;
  // A view drawing its layer raster while painting begins the next content's bands now; the first
  // paint has made that raster. A view drawing whole ones ahead begins the newest as it paints, and
  // lets one finish now and then while its content keeps changing.
  const bool begins = next && !drawsWholeAhead() && vectorRoot_ && vectorGraph_ && hasWindow() && retained_ && retained_->layers;
  if ((next ? !begins : !drawsWholeAhead()) || !scene_ || !scene.items || !std::isfinite(scene.frame.width) ||
      !std::isfinite(scene.frame.height) || !uniformScale) {
    return;
  }
  // The raster a paint makes for the view (drawRetainedRaster), not yet made while a new scene waits
  // for its first paint.
  const QSizeF bounds = viewFrame().size();
  const double ratio = devicePixelRatioF();
  const std::optional<std::pair<QSize, int>> fitted = rasterPixelsAndBands(bounds, ratio);
  // A raster drawn on one thread is drawn as the view paints.
  if (!fitted || (begins && fitted->second < 2)) return;
  // The tree moveViewportScene would leave: the grid of `scene`, the graph's layers under `t`.
  const QRectF frame(0, 0, scene.frame.width, scene.frame.height);
  std::vector<CanvasCommand> commands;
  commands.reserve(scene.items->size());
  for (const CanvasPaint& item : *scene.items) commands.push_back(CanvasCommand::make(item, nullptr));
  std::shared_ptr<CanvasLayer> grid = CanvasCommandLayers::containerLayer(commands, nullptr, frame);
  if (!grid) return;
  std::shared_ptr<CanvasLayer> graph = treeCopy(*vectorGraph_, vectorGraph_.get());
  graph->setTransform(t);
  auto root = std::make_shared<CanvasLayer>(*vectorRoot_);
  root->setFrame(frame);
  root->setBackgroundColor(colorFromComponents(scene.background));
  root->setSublayers({std::move(grid), std::move(graph)});
  AheadKey key{vectorGraph_->sublayers(), t, *scene.items, frame, root->backgroundColor(), fitted->first, ratio, bounds, fitted->second};
  if (begins) {
    beginViewportAhead(std::move(key), std::move(root));
  } else {
    submitViewportAhead(std::move(key), std::move(root), std::nullopt);
  }
}

void CanvasSceneView::beginViewportAhead(AheadKey key, std::shared_ptr<const CanvasLayer> tree) {
  auto pixels = std::make_shared<QImage>(key.pixels, QImage::Format_ARGB32_Premultiplied);
  // Without memory for it, the paint draws as it would have.
  if (pixels->isNull()) return;
  pixels->setDevicePixelRatio(key.ratio);
  // The marks and so the tiles of the paint's own drawing: those beneath the graph read from what
  // the view keeps of its layers, which the tree's graph shares.
  const CanvasLayer* graph = tree->sublayers().size() == 2 ? tree->sublayers()[1].get() : nullptr;
  const std::vector<QRect> marks =
      drawingMarks(*tree, QTransform::fromScale(key.ratio, key.ratio), key.pixels, key.bands, graph ? &retainedMarks_ : nullptr, graph);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  const bool wholePixels = coversPixels(*pixels, key.bounds);
  // The bands own the tree, the raster and their stop: let go, the bands under way still draw into it.
  CanvasPoolRun bands = CanvasBandedDrawing::begin(
      *pixels, key.bands, marks,
      [tree = std::move(tree), pixels, stop, bounds = key.bounds, ratio = key.ratio, wholePixels](QPainter& target, const QRect& band) {
        drawTreeBand(target, band, *tree, bounds, ratio, wholePixels, stop.get());
      });
  auto ahead = std::make_shared<ViewportAhead>();
  ahead->key = std::move(key);
  ahead->begun = ViewportAhead::Begun{std::move(pixels), std::move(stop), std::move(bands), rasterRevision_};
  viewportAhead_ = std::move(ahead);
}

void CanvasSceneView::submitViewportAhead(AheadKey key, std::shared_ptr<const CanvasLayer> tree, std::optional<std::uint64_t> unseenRevision) {
  auto ahead = std::make_shared<ViewportAhead>();
  ahead->key = std::move(key);
  ahead->unseenRevision = unseenRevision;
  viewportAhead_ = ahead;
  CanvasMetalContext::shared().submit([view = QPointer<CanvasSceneView>(this), ahead, tree = std::move(tree)] {
    const AheadKey& k = ahead->key;
    QImage image(k.pixels, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) {
      image.setDevicePixelRatio(k.ratio);
      // It is drawn as the window's thread lays out what has just changed (an Apply's new chain and
      // its text): half of the pool's threads are left to that and to the drawings of the frames.
      drawTreeInBands(image, *tree, k.bounds, k.bands, &ahead->stop, nullptr, nullptr, std::max(1, CanvasPoolWork::threadCount() / 2));
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application,
        [view, ahead, image = std::move(image)]() mutable {
          if (!view || view->viewportAhead_ != ahead) return;
          ahead->image = std::move(image);
          ahead->landed = true;
          if (view->awaitsViewportAhead_) view->update();
        },
        Qt::QueuedConnection);
  });
}

void CanvasSceneView::scheduleUnseenAhead() {
  if (unseenAheadScheduled_ || retained_) return;
  unseenAheadScheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        unseenAheadScheduled_ = false;
        drawUnseenAhead();
      },
      Qt::QueuedConnection);
}

namespace {

// Under an opacity effect at nothing (a panel faded out), a widget shows nothing of itself.
bool fadedOut(const QWidget& widget) {
  for (const QWidget* w = &widget; w; w = w->parentWidget()) {
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(w->graphicsEffect());
    if (effect && effect->isEnabled() && effect->opacity() <= 0) return true;
    if (w->isWindow()) break;
  }
  return false;
}

}  // namespace

void CanvasSceneView::drawUnseenAhead() {
  // A fitted viewport's drawing on its way is the one the view waits for.
  if (viewportAhead_ && !viewportAhead_->unseenRevision) return;
  const QSizeF bounds = viewFrame().size();
  const double ratio = devicePixelRatioF();
  const std::optional<std::pair<QSize, int>> fitted = rasterPixelsAndBands(bounds, ratio);
  std::optional<AheadKey> key;
  if (vectorRoot_ && vectorGraph_ && fitted)
    key = AheadKey{vectorGraph_->sublayers(), vectorGraph_->transform(), vectorGridPaints_, vectorRoot_->frame(), vectorRoot_->backgroundColor(),
                   fitted->first, ratio, bounds, fitted->second};
  // One of the content and the view's size as they stand waits for the next paint, seen by then or not.
  if (viewportAhead_ && key && viewportAhead_->unseenRevision == rasterRevision_ && viewportAhead_->key == *key) return;
  dropViewportAhead();
  // Only a whole drawing of the layer tree, which a paint would begin anew, is drawn ahead.
  if (!key || retained_ || !hasWindow() || !scene_ || !scene_->visible || isPathRevealActive()) return;
  // Seen unless hidden, under an opaque widget, or in a panel faded out to nothing.
  if (isVisible() && !visibleRegion().isEmpty() && !fadedOut(*this)) return;
  submitViewportAhead(std::move(*key), treeCopy(*vectorRoot_, vectorGraph_.get()), rasterRevision_);
}

bool CanvasSceneView::showUnseenAhead(QPainter& painter, const QSizeF& bounds, int bands, std::uint64_t revision) {
  if (!viewportAhead_ || !viewportAhead_->unseenRevision) return false;
  const bool holds = *viewportAhead_->unseenRevision == revision && aheadKey(bounds, bands) == viewportAhead_->key;
  // Not there yet where the view draws as it paints: drawn now, as it would be.
  if (!holds || (!viewportAhead_->landed && !drawsWholeAhead())) {
    dropViewportAhead();
    return false;
  }
  if (!showViewportAhead(painter, bounds, bands)) return false;
  // Waited for: still of the content the raster made for it holds, until that changes.
  if (viewportAhead_) viewportAhead_->unseenRevision = rasterRevision_;
  return true;
}

void CanvasSceneView::dropViewportAhead() {
  if (viewportAhead_) viewportAhead_->stop.store(true);
  if (viewportAhead_ && viewportAhead_->begun) viewportAhead_->begun->stop->store(true);
  viewportAhead_.reset();
  awaitsViewportAhead_ = false;
}

bool CanvasSceneView::showViewportAhead(QPainter& painter, const QSizeF& bounds, int bands) {
  awaitsViewportAhead_ = false;
  if (!viewportAhead_) return false;
  if (!(aheadKey(bounds, bands) == viewportAhead_->key)) {
    // The view held its content and has moved on since (a resize, a change while it was on its
    // way), or took other content next than that begun for: it never comes back to exactly that content.
    if (viewportAhead_->reached || (viewportAhead_->begun && viewportAhead_->begun->revision != rasterRevision_)) dropViewportAhead();
    return false;
  }
  if (viewportAhead_->begun) {
    // Begun for exactly this content: the bands none has begun are drawn here, and it is there.
    ViewportAhead::Begun begun = std::move(*viewportAhead_->begun);
    viewportAhead_->begun.reset();
    try {
      begun.bands.finishLettingGoOnPool();
    } catch (...) {
      dropViewportAhead();
      throw;
    }
    viewportAhead_->image = std::move(*begun.pixels);
    viewportAhead_->landed = true;
  }
  if (!viewportAhead_->landed) {
    // On its way: the last finished picture stays until it lands.
    viewportAhead_->reached = true;
    awaitsViewportAhead_ = true;
    if (!outdatedSince_) outdatedSince_ = std::chrono::steady_clock::now();
    if (!shownAhead_.isNull()) painter.drawImage(QPointF(), shownAhead_);
    return true;
  }
  QImage image = std::move(viewportAhead_->image);
  viewportAhead_.reset();
  // Without pixels (no memory for them) the view draws as it would have.
  if (image.isNull()) return false;
  // A drawing of older content still on its way is of no more use.
  if (aheadStop_) aheadStop_->store(true);
  retained_->image = std::move(image);
  retained_->damage = QRegion();
  drawsCurrentContentNow();
  ++retainedRasterDrawingCount_;
  ++viewportAheadDrawingCount_;
  painter.drawImage(QPointF(), retained_->image);
  return true;
}

void CanvasSceneView::rasterContentChanged() {
  ++rasterRevision_;
  // The whole drawing on its way is of outdated content: it stops, so that the queue gets to the
  // newest sooner. A view that has waited long for a new picture lets it finish, so that content
  // that keeps changing (a long gesture) is still shown now and then.
  if (aheadStop_ && outdatedSince_ && std::chrono::steady_clock::now() - *outdatedSince_ < outdatedDrawingsStopFor) aheadStop_->store(true);
}

void CanvasSceneView::drawsCurrentContentNow() {
  shownAhead_ = QImage();
  outdatedSince_.reset();
  awaitsViewportAhead_ = false;
}

void CanvasSceneView::keepShownPicture(std::optional<RetainedRaster>& raster) {
  if (raster && raster->layers && raster->damage.isEmpty() && !raster->image.isNull()) shownAhead_ = std::move(raster->image);
}
