#include "Drawing/CanvasLayer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Drawing/CanvasStrokeOutline.hpp"
#include "Drawing/CanvasTransparencyLayer.hpp"
#include "Scene/CanvasStroke.hpp"

std::shared_ptr<CanvasLayer> CanvasLayer::container(const QRectF& frame) {
  auto layer = std::make_shared<CanvasLayer>();
  layer->frame_ = frame;
  return layer;
}

std::shared_ptr<CanvasLayer> CanvasLayer::shapeLayer() {
  auto layer = std::make_shared<CanvasLayer>();
  layer->shape_ = Shape{};
  return layer;
}

namespace {

// Device pixels far past any view: rectangles are cut to them before they become whole pixels.
const QRectF reachableDevice(-1e7, -1e7, 2e7, 2e7);

// A path whose data is its own: the raster engine keeps its conversion of a path in the data the
// path shares with its copies, which painters on two threads (a drawing in bands) must not fill at
// once.
QPainterPath ownCopy(const QPainterPath& path) {
  QPainterPath copy = path;
  if (copy.elementCount() > 0) {
    const QPainterPath::Element first = copy.elementAt(0);
    copy.setElementPositionAt(0, first.x, first.y);
  }
  return copy;
}

// The paths a thread has filled last, each its own copy. A drawing fills the same outline many times
// over (a letter along a long name, the digits of the edges' labels), and a copy made at every fill
// was converted anew for the raster engine each time, about a tenth of a drawing of glyphs.
// A copy whose elements and fill rule are exactly those asked for is filled again, keeping its
// conversion; as it belongs to this thread, no painter on another thread fills it.
class OwnPaths {
 public:
  QPainterPath of(const QPainterPath& path, Qt::FillRule rule) {
    for (const QPainterPath& own : owns_)
      if (own.fillRule() == rule && CanvasStrokeOutline::sameElements(own, path)) return own;
    QPainterPath& own = owns_[next_];
    next_ = (next_ + 1) % owns_.size();
    own = ownCopy(path);
    own.setFillRule(rule);
    return own;
  }

 private:
  std::array<QPainterPath, 8> owns_;
  std::size_t next_ = 0;
};

// Whether the raster engine strokes `path` with `pen` through `toDevice` by filling the stroke's
// outline, which it does alike on any device: a solid pen wider than a device pixel on a path with
// curves, moved and scaled evenly. Hairlines and straight lines have engines of their own, which
// clip to the device, and dashes are cut to it.
bool strokedByItsOutline(const QPainterPath& path, const QPen& pen, const QTransform& toDevice) {
  if (pen.style() != Qt::SolidLine || pen.isCosmetic() || toDevice.type() > QTransform::TxScale) return false;
  if (toDevice.m11() != toDevice.m22() && toDevice.m11() != -toDevice.m22()) return false;
  // Well past one pixel, so that rounding never puts it on the hairline's side of that line.
  if (!(pen.widthF() * std::abs(toDevice.m11()) > 1.001)) return false;
  for (int i = 0; i < path.elementCount(); ++i)
    if (path.elementAt(i).type == QPainterPath::CurveToElement) return true;
  return false;
}

thread_local CanvasLayer::BandPainting* bandPainting = nullptr;

void drawShape(const CanvasLayer::Shape& shape, const CanvasStrokeOutline& strokeOutline, QPainter& painter) {
  thread_local OwnPaths ownPaths;
  const QPainterPath path = ownPaths.of(shape.path, shape.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  if (shape.fillColor) painter.fillPath(path, *shape.fillColor);
  if (!shape.strokeColor || !(shape.lineWidth > 0)) return;
  CanvasStroke stroke;
  stroke.width = shape.lineWidth;
  stroke.cap = shape.lineCap;
  stroke.join = shape.lineJoin;
  stroke.miterLimit = shape.miterLimit;
  const QPen pen = stroke.pen(*shape.strokeColor, shape.lineDashPattern.value_or(std::vector<double>{}), shape.lineDashPhase);
  if (strokedByItsOutline(path, pen, painter.deviceTransform())) {
    // The outline the engine would build for this stroke at every drawing, built once: a painter
    // fills a copy of its own.
    const QPainterPath outline = ownCopy(strokeOutline.of(shape.path, pen));
    if (CanvasLayer::BandPainting* band = bandPainting; band && band->fillsStroke(painter, outline, pen.brush())) return;
    painter.fillPath(outline, pen.brush());
    return;
  }
  painter.strokePath(path, pen);
}

// Whether the filled path of `mask`, drawn through `toDevice` (from its superlayer's coordinates),
// can reach `pixels` with its antialiasing: its control points bound it. Read from the path's
// elements alone, which painters on other threads may read at the same time.
bool cutsInto(const CanvasLayer& mask, const QTransform& toDevice, const QRect& pixels) {
  if (!mask.shape() || mask.shape()->path.isEmpty()) return false;
  const QPainterPath& path = mask.shape()->path;
  const QTransform toPixels = mask.toSuperlayer() * toDevice;
  double left = std::numeric_limits<double>::infinity(), right = -left, top = left, bottom = right;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPointF p = toPixels.map(QPointF(path.elementAt(i)));
    // A point that is not a finite number leaves the answer to the clip.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return true;
    left = std::min(left, p.x());
    right = std::max(right, p.x());
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
  }
  constexpr double antialiasing = 2;
  return QRectF(QPointF(left - antialiasing, top - antialiasing), QPointF(right + antialiasing, bottom + antialiasing)).intersects(QRectF(pixels));
}

}  // namespace

namespace {

QImage& imageOf(QPainter& painter) {
  Q_ASSERT(painter.device()->devType() == QInternal::Image);
  return *static_cast<QImage*>(painter.device());
}

// The pixels of `band` in `raster`, shared with it.
QImage pixelsOf(QImage& raster, const QRect& band) {
  return QImage(raster.bits() + band.y() * raster.bytesPerLine() + band.x() * (raster.depth() / 8), band.width(), band.height(),
                raster.bytesPerLine(), raster.format());
}

}  // namespace

CanvasLayer::BandPainting::BandPainting(QPainter& whole, const QRect& band)
    : whole_(&whole), band_(band), pixels_(pixelsOf(imageOf(whole), band)), outer_(bandPainting) {
  const qreal ratio = imageOf(whole).devicePixelRatio();
  pixels_.setDevicePixelRatio(ratio);
  painter_.begin(&pixels_);
  painter_.setRenderHint(QPainter::Antialiasing);
  toBand_ = QTransform::fromTranslate(-band.x() / ratio, -band.y() / ratio);
  bandPainting = this;
}

CanvasLayer::BandPainting::~BandPainting() {
  painter_.end();
  bandPainting = outer_;
}

bool CanvasLayer::BandPainting::clipKeepsBand(const QPainter& painter, const QRectF& rect) const {
  if (&painter != whole_) return false;
  const QTransform toDevice = painter.deviceTransform();
  if (toDevice.type() > QTransform::TxScale) return false;
  const QRectF pixels = toDevice.mapRect(rect);
  const auto whole = [](double v) { return v == std::floor(v); };
  return whole(pixels.left()) && whole(pixels.top()) && whole(pixels.right()) && whole(pixels.bottom()) && pixels.contains(QRectF(band_));
}

bool CanvasLayer::BandPainting::fillsStroke(QPainter& painter, const QPainterPath& outline, const QBrush& brush) {
  if (&painter != whole_ || clippedLayers_ > 0 || painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      !painter.testRenderHint(QPainter::Antialiasing)) {
    return false;
  }
  // The cut-outs clip the band's painter as they clip the whole raster's, whose own clip to the
  // band's rows is the band's device here.
  for (std::size_t i = 0; i < cutOuts_.size(); ++i) {
    painter_.setWorldTransform(cutOuts_[i].world * toBand_);
    painter_.setClipPath(cutOuts_[i].clip, i == 0 ? Qt::ReplaceClip : Qt::IntersectClip);
  }
  painter_.setWorldTransform(painter.worldTransform() * toBand_);
  painter_.fillPath(outline, brush);
  if (!cutOuts_.empty()) painter_.setClipping(false);
  return true;
}

void CanvasLayer::BandPainting::pushCutOut(const QPainter& painter, QPainterPath clip) {
  cutOuts_.push_back({std::move(clip), painter.worldTransform()});
}

namespace {

// A layer that clips what it draws or draws it aside, for as long as it lives: the strokes beneath
// it stay with the painter of the whole raster.
class ClippedForTheBand {
 public:
  ClippedForTheBand() : band_(bandPainting) {
    if (band_) ++band_->clippedLayers();
  }
  ~ClippedForTheBand() {
    if (band_) --band_->clippedLayers();
  }
  ClippedForTheBand(const ClippedForTheBand&) = delete;
  ClippedForTheBand& operator=(const ClippedForTheBand&) = delete;

 private:
  CanvasLayer::BandPainting* band_;
};

// A layer's cut-out set through `painter` for as long as it lives: where `painter` is the whole
// raster's of a band, the band's own painter clips the strokes beneath it alike; through another
// painter (a transparency layer's), the strokes beneath it stay with that painter.
class CutOutForTheBand {
 public:
  CutOutForTheBand(QPainter& painter, const QPainterPath& clip) : band_(bandPainting) {
    painter.setClipPath(clip, Qt::IntersectClip);
    if (!band_) return;
    if (band_->paintsFor(painter)) {
      band_->pushCutOut(painter, clip);
      pushed_ = true;
    } else {
      ++band_->clippedLayers();
    }
  }
  ~CutOutForTheBand() {
    if (!band_) return;
    if (pushed_) {
      band_->popCutOut();
    } else {
      --band_->clippedLayers();
    }
  }
  CutOutForTheBand(const CutOutForTheBand&) = delete;
  CutOutForTheBand& operator=(const CutOutForTheBand&) = delete;

 private:
  CanvasLayer::BandPainting* band_;
  bool pushed_ = false;
};

}  // namespace

void CanvasLayer::render(QPainter& painter, const QRegion* devicePixels, const std::atomic<bool>* stop) const {
  if (!(opacity_ > 0)) return;
  if (!mask_ && !masksToBounds_ && opacity_ >= 1) {
    // A layer neither clipped nor transparent (a glyph's run, an arrowhead, an edge, a text)
    // changes only the transform and the antialiasing, and its sublayers put back what they
    // change: those two are put back, where saving and restoring the whole painter state around
    // each of a drawing's thousands of layers cost a tenth of a drawing in bands.
    const QTransform superlayer = painter.worldTransform();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    if (!antialiased) painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(toSuperlayer(), true);
    renderContent(painter, devicePixels, stop);
    painter.setWorldTransform(superlayer);
    if (!antialiased) painter.setRenderHint(QPainter::Antialiasing, false);
    return;
  }
  // Set where the layer clips or draws aside.
  std::optional<ClippedForTheBand> clipped;
  std::optional<CutOutForTheBand> cutOut;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setTransform(toSuperlayer(), true);
  if (mask_ && maskedContent_) {
    // Everything but the mask's path, over the content's device pixels and two more around them.
    const QTransform toDevice = painter.deviceTransform();
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    if (!invertible) {
      painter.restore();
      return;
    }
    QRect pixels = (toDevice.mapRect(*maskedContent_) & reachableDevice).toAlignedRect().adjusted(-2, -2, 2, 2);
    // The painter is clipped to the pixels asked for: the clip's rectangle reaches only two pixels
    // past them, so that a band of a drawing does not rasterise the rows of a tall edge outside it,
    // and the rectangle's own sides stay outside what is drawn.
    if (devicePixels) pixels &= devicePixels->boundingRect().adjusted(-2, -2, 2, 2);
    if (pixels.isEmpty()) {
      painter.restore();
      return;
    }
    // A mask that cuts nothing out of these pixels (a label in another band than this part of its
    // edge) leaves them whole: they are drawn unclipped, as the clip would let them through.
    if (cutsInto(*mask_, toDevice, pixels)) {
      QPainterPath clip;
      clip.addRect(fromDevice.mapRect(QRectF(pixels)));
      clip.addPath(mask_->toSuperlayer().map(mask_->shape_->path));
      clip.setFillRule(Qt::OddEvenFill);
      cutOut.emplace(painter, clip);
    }
  } else if (mask_) {
    clipped.emplace();
    // Only the mask's filled path lets the layer through.
    QPainterPath clip = mask_->shape_ ? ownCopy(mask_->shape_->path) : QPainterPath();
    if (mask_->shape_) clip.setFillRule(mask_->shape_->evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    painter.setClipPath(mask_->toSuperlayer().map(clip), Qt::IntersectClip);
  }
  // A clip to bounds around the whole band (a view's frame) leaves its strokes to the band.
  if ((masksToBounds_ && !(bandPainting && bandPainting->clipKeepsBand(painter, QRectF(QPointF(), frame_.size())))) || opacity_ < 1) clipped.emplace();
  if (masksToBounds_) painter.setClipRect(QRectF(QPointF(), frame_.size()), Qt::IntersectClip);
  if (opacity_ < 1) {
    // The transparency layer's pixels are not the device's.
    CanvasTransparencyLayer::draw(painter, opacity_, [&](QPainter& target) { renderContent(target, nullptr, stop); });
  } else {
    renderContent(painter, devicePixels, stop);
  }
  painter.restore();
}

struct CanvasLayer::SublayerSpans {
  // At each sublayer, the rightmost right side of the bounds up to it and the leftmost left side of
  // those from it on: both never decrease, so a search finds the sublayers that can reach some
  // columns of pixels, all of them whatever their order.
  std::vector<double> rightmostSoFar;
  std::vector<double> leftmostFromHere;
  // The sublayers without finite bounds, in order: the search leaves them to the test of each.
  std::vector<std::size_t> unbounded;
};

std::size_t CanvasLayer::layerCount() const {
  std::size_t count = 1;
  for (const auto& sublayer : sublayers_) count += sublayer->layerCount();
  return count;
}

void CanvasLayer::keepSublayerSpans() {
  auto spans = std::make_shared<SublayerSpans>();
  const std::size_t count = sublayers_.size();
  spans->rightmostSoFar.resize(count);
  spans->leftmostFromHere.resize(count);
  const auto finiteBounds = [&](std::size_t i) -> const QRectF* {
    const std::optional<QRectF>& b = sublayers_[i]->bounds_;
    if (!b || !std::isfinite(b->x()) || !std::isfinite(b->y()) || !std::isfinite(b->width()) || !std::isfinite(b->height())) return nullptr;
    return &*b;
  };
  double rightmost = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < count; ++i) {
    if (const QRectF* b = finiteBounds(i)) {
      rightmost = std::max({rightmost, b->left(), b->right()});
    } else {
      spans->unbounded.push_back(i);
    }
    spans->rightmostSoFar[i] = rightmost;
  }
  double leftmost = std::numeric_limits<double>::infinity();
  for (std::size_t i = count; i-- > 0;) {
    if (const QRectF* b = finiteBounds(i)) leftmost = std::min({leftmost, b->left(), b->right()});
    spans->leftmostFromHere[i] = leftmost;
  }
  sublayerSpans_ = std::move(spans);
}

void CanvasLayer::renderContent(QPainter& painter, const QRegion* devicePixels, const std::atomic<bool>* stop) const {
  if (backgroundColor_) painter.fillRect(QRectF(QPointF(), frame_.size()), *backgroundColor_);
  if (shape_) drawShape(*shape_, strokeOutline_, painter);
  std::optional<QTransform> toDevice;
  const SublayerSpans* spans = devicePixels && sublayerSpans_ && sublayerSpans_->rightmostSoFar.size() == sublayers_.size() ? sublayerSpans_.get() : nullptr;
  if (spans) toDevice = painter.deviceTransform();
  // Only where left stays left on the device does a column of pixels stand for a span of the
  // sublayers' coordinates.
  if (spans && toDevice->type() <= QTransform::TxScale && toDevice->m11() > 0) {
    const QRect pixels = devicePixels->boundingRect();
    // Bounds further than this from the pixels, in device pixels, miss them by the test of each:
    // the two pixels of antialiasing and the rounding out to whole pixels, with one to spare.
    constexpr double reach = 4;
    const double left = (pixels.left() - reach - toDevice->dx()) / toDevice->m11();
    const double right = (pixels.left() + pixels.width() + reach - toDevice->dx()) / toDevice->m11();
    if (std::isfinite(left) && std::isfinite(right)) {
      const auto& soFar = spans->rightmostSoFar;
      const auto& fromHere = spans->leftmostFromHere;
      // Before `first` every bounds end left of the span, from `end` on every one begins right of it.
      const std::size_t first = static_cast<std::size_t>(std::lower_bound(soFar.begin(), soFar.end(), left) - soFar.begin());
      const std::size_t end = std::max(first, static_cast<std::size_t>(std::upper_bound(fromHere.begin(), fromHere.end(), right) - fromHere.begin()));
      auto unbounded = spans->unbounded.begin();
      for (; unbounded != spans->unbounded.end() && *unbounded < first; ++unbounded) renderSublayer(*unbounded, painter, devicePixels, toDevice, stop);
      for (std::size_t i = first; i < end; ++i) renderSublayer(i, painter, devicePixels, toDevice, stop);
      for (unbounded = std::lower_bound(unbounded, spans->unbounded.end(), end); unbounded != spans->unbounded.end(); ++unbounded)
        renderSublayer(*unbounded, painter, devicePixels, toDevice, stop);
      return;
    }
  }
  for (std::size_t i = 0; i < sublayers_.size(); ++i) renderSublayer(i, painter, devicePixels, toDevice, stop);
}

void CanvasLayer::renderSublayer(std::size_t index, QPainter& painter, const QRegion* devicePixels, std::optional<QTransform>& toDevice,
                                 const std::atomic<bool>* stop) const {
  if (stop && stop->load(std::memory_order_relaxed)) return;
  const CanvasLayer& sublayer = *sublayers_[index];
  if (devicePixels && sublayer.bounds_) {
    if (!toDevice) toDevice = painter.deviceTransform();
    // Antialiasing reaches into the pixels around bounds that do not hold it.
    const QRectF marked = toDevice->mapRect(*sublayer.bounds_) & reachableDevice;
    const int around = sublayer.boundsHoldInk_ ? 0 : 2;
    if (marked.isEmpty() || !devicePixels->intersects(marked.toAlignedRect().adjusted(-around, -around, around, around))) return;
  }
  sublayer.render(painter, devicePixels, stop);
}
