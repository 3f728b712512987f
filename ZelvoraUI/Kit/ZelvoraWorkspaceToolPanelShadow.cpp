#include "Kit/ZelvoraWorkspaceToolPanelShadow.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// Qt's own blur, the one its drop shadow filter uses (exported by QtWidgets, not in its headers;
// declared as Qt 6.4 defines it, and a change of its form fails at link time).
QT_BEGIN_NAMESPACE
Q_WIDGETS_EXPORT void qt_blurImage(QPainter* painter, QImage& image, qreal radius, bool quality, bool alphaOnly,
                                   int transposed = 0);
QT_END_NAMESPACE

QImage ZelvoraWorkspaceToolPanelShadow::castFrom(const QPixmap& drawing) const {
  // Qt's drop shadow of the drawing, made as Qt makes it, but from the drawing already at hand:
  // asked for its source again, Qt would render the whole panel once more.
  QImage cast(drawing.size(), QImage::Format_ARGB32_Premultiplied);
  cast.setDevicePixelRatio(drawing.devicePixelRatio());
  cast.fill(0);
  if (blurRadius() > 0 || !offset().isNull()) {
    QImage coverage(drawing.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(drawing.devicePixelRatio());
    coverage.fill(0);
    {
      QPainter shifted(&coverage);
      shifted.setCompositionMode(QPainter::CompositionMode_Source);
      shifted.drawPixmap(offset(), drawing);
    }
    {
      QPainter blurred(&cast);
      qt_blurImage(&blurred, coverage, blurRadius(), false, true);
    }
    QPainter tinted(&cast);
    tinted.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tinted.fillRect(cast.rect(), color());
  }
  QPainter over(&cast);
  over.drawPixmap(QPoint(0, 0), drawing);
  return cast;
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
    Cast cast{blurRadius(), offset(), color(), drawing_.toImage().convertToFormat(QImage::Format_Alpha8)};
    if (cast != cast_) {
      shadow_ = castFrom(drawing_);
      ++castCount_;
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
