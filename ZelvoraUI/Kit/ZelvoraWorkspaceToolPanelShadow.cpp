#include "Kit/ZelvoraWorkspaceToolPanelShadow.hpp"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

// Qt's own blur, the one its drop shadow filter uses (exported by QtWidgets, not in its headers;
// declared as Qt 6.4 defines it, and a change of its form fails at link time).
QT_BEGIN_NAMESPACE
Q_WIDGETS_EXPORT void qt_blurImage(QPainter* painter, QImage& image, qreal radius, bool quality, bool alphaOnly,
                                   int transposed = 0);
QT_END_NAMESPACE

namespace {

// The shadows cast ahead, one at a time on a thread of their own, out of the way of the global
// pool's work (a hand-off lays its drawing out there as the panel is laid out). A cast draws
// through the pool Qt draws large pictures with, which goes with the application's children: this
// thread is ended, a cast under way waited for, as the application begins to end.
QThreadPool* castingPool() {
  static QThreadPool* pool = nullptr;
  if (pool == nullptr) {
    pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    qAddPostRoutine([] { delete std::exchange(pool, nullptr); });
  }
  return pool;
}

}  // namespace

QImage ZelvoraWorkspaceToolPanelShadow::shadowOf(const QImage& drawing, double blurRadius, QPointF offset, QColor color) {
  // Qt's drop shadow of the drawing, made as Qt makes it, but from the drawing already at hand:
  // asked for its source again, Qt would render the whole panel once more. It depends on the
  // drawing's alpha alone.
  QImage cast(drawing.size(), QImage::Format_ARGB32_Premultiplied);
  cast.setDevicePixelRatio(drawing.devicePixelRatio());
  cast.fill(0);
  if (blurRadius > 0 || !offset.isNull()) {
    QImage coverage(drawing.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(drawing.devicePixelRatio());
    coverage.fill(0);
    {
      QPainter shifted(&coverage);
      shifted.setCompositionMode(QPainter::CompositionMode_Source);
      shifted.drawImage(offset, drawing);
    }
    {
      QPainter blurred(&cast);
      qt_blurImage(&blurred, coverage, blurRadius, false, true);
    }
    QPainter tinted(&cast);
    tinted.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tinted.fillRect(cast.rect(), color);
  }
  return cast;
}

void ZelvoraWorkspaceToolPanelShadow::laidUnder(QImage& shadow, const QImage& drawing) {
  // Qt draws the panel over its shadow before the two are drawn over what lies behind.
  QPainter over(&shadow);
  over.drawImage(QPoint(0, 0), drawing);
}

void ZelvoraWorkspaceToolPanelShadow::castAhead(QSize size, qreal ratio, std::function<void(QPainter&)> paintFrame) {
  // Laid out as Qt lays out the panel's drawing: the panel in the effect's bounds, at its pixel ratio.
  const QRect bounds = boundingRectFor(QRectF(QPointF(0, 0), QSizeF(size))).toAlignedRect();
  ++aheadAsked_;
  ahead_.reset();
  nextAhead_ = AheadRequest{bounds, ratio, std::move(paintFrame), blurRadius(), offset(), color()};
  if (!castingAhead_) castNextAhead();
}

void ZelvoraWorkspaceToolPanelShadow::castNextAhead() {
  // A panel laid out several times in a row casts for the size it ends at, not for every one.
  AheadRequest request = std::move(*nextAhead_);
  nextAhead_.reset();
  castingAhead_ = true;
  const std::uint64_t asked = aheadAsked_;
  const int drawings = drawingsMade_;
  // The watcher goes with the effect: a cast that ends after the panel has gone is dropped.
  auto* watcher = new QFutureWatcher<Ahead>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, asked, drawings] {
    Ahead ahead = watcher->result();
    watcher->deleteLater();
    castingAhead_ = false;
    // Kept for the first drawing at the size it was asked for; a drawing made meanwhile cast its
    // own, and a size asked for since wants another.
    if (asked == aheadAsked_ && drawings == drawingsMade_) ahead_ = std::move(ahead);
    if (nextAhead_) castNextAhead();
  });
  watcher->setFuture(QtConcurrent::run(castingPool(), [request = std::move(request)] {
    QImage frame(request.bounds.size() * request.ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(request.ratio);
    frame.fill(0);
    {
      QPainter painter(&frame);
      painter.translate(-request.bounds.topLeft());
      request.paintFrame(painter);
    }
    return Ahead{Cast{request.blurRadius, request.offset, request.color, frame.convertToFormat(QImage::Format_Alpha8)},
                 shadowOf(frame, request.blurRadius, request.offset, request.color)};
  }));
}

bool ZelvoraWorkspaceToolPanelShadow::castAheadFits(const Cast& cast) const {
  return ahead_ && ahead_->cast == cast && ahead_->shadow.devicePixelRatio() == drawing_.devicePixelRatio();
}

std::optional<QPoint> ZelvoraWorkspaceToolPanelShadow::keptDrawingShift(const QPainter& painter) const {
  // Qt renders a widget source anew at every call and files that drawing in QPixmapCache, where it
  // stays until the panel or a widget in it is updated, moved or resized (or the cache needs the
  // room). While the cache still shares the kept drawing, nothing in the panel changed since.
  if (drawing_.isNull() || drawing_.isDetached() || painter.device()->devicePixelRatio() != drawnRatio_) return std::nullopt;
  // Drawn at a whole point away from where it was drawn (the panel drawn live after being drawn into
  // a picture of the layer around it, as a fade ends), Qt renders the same pixels, placed that much
  // further: the source is rendered from its own corner, and its bounds move by as much.
  const QTransform& now = painter.worldTransform();
  if (now.type() > QTransform::TxTranslate || drawnTransform_.type() > QTransform::TxTranslate) {
    if (now == drawnTransform_) return QPoint();
    return std::nullopt;
  }
  const QPointF shift(now.dx() - drawnTransform_.dx(), now.dy() - drawnTransform_.dy());
  const QPoint whole = shift.toPoint();
  if (QPointF(whole) != shift) return std::nullopt;
  return whole;
}

void ZelvoraWorkspaceToolPanelShadow::draw(QPainter* painter) {
  // The shadow in the ring between the effect's bounds and the panel's frame, then the panel.
  if (painter->device() == nullptr) return;
  if (const std::optional<QPoint> shift = keptDrawingShift(*painter)) {
    place_ += *shift;
    drawnTransform_ = painter->worldTransform();
  } else {
    drawing_ = sourcePixmap(Qt::DeviceCoordinates, &place_, QGraphicsEffect::PadToEffectiveBoundingRect);
    drawnTransform_ = painter->worldTransform();
    drawnRatio_ = painter->device()->devicePixelRatio();
    ++drawingsMade_;
    if (drawing_.isNull()) return;
    const QImage drawn = drawing_.toImage();
    Cast cast{blurRadius(), offset(), color(), drawn.convertToFormat(QImage::Format_Alpha8)};
    if (cast != cast_) {
      if (castAheadFits(cast)) {
        shadow_ = std::move(ahead_->shadow);
        ++castsTakenAhead_;
      } else {
        shadow_ = shadowOf(drawn, blurRadius(), offset(), color());
        ++castCount_;
      }
      laidUnder(shadow_, drawn);
      ahead_.reset();
      cast_ = std::move(cast);
    }
  }
  if (drawing_.isNull()) return;
  const QPoint place = place_;
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  ring.addRect(boundingRect().adjusted(-1, -1, 1, 1));
  ring.addRect(sourceBoundingRect(Qt::LogicalCoordinates));
  const QTransform transform = painter->worldTransform();
  painter->save();
  painter->setClipPath(ring, Qt::IntersectClip);
  painter->setWorldTransform(QTransform());
  painter->drawImage(place, shadow_);
  painter->restore();
  painter->setWorldTransform(QTransform());
  painter->drawPixmap(place, drawing_);
  painter->setWorldTransform(transform);
}

void ZelvoraWorkspaceToolPanelShadow::sourceChanged(ChangeFlags flags) {
  QGraphicsDropShadowEffect::sourceChanged(flags);
  drawing_ = QPixmap();
}
