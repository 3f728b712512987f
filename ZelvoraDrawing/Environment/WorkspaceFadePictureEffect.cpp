#include "Environment/WorkspaceFadePictureEffect.hpp"

#include "Environment/WorkspaceOpacityEffect.hpp"

#include "Drawing/CanvasPixelMemory.hpp"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPainter>

#include <cmath>

void WorkspaceFadePictureEffect::apply(QWidget& widget, double opacity) {
  workspaceOpacityEffect<WorkspaceFadePictureEffect>(widget, opacity, [&] { return new WorkspaceFadePictureEffect(widget); });
}

void WorkspaceFadePictureEffect::changed(const QWidget& widget) { changed(widget, widget.rect()); }

void WorkspaceFadePictureEffect::changed(const QWidget& widget, const QRect& area) {
  for (const QWidget* above = &widget; above != nullptr; above = above->parentWidget())
    if (auto* effect = dynamic_cast<WorkspaceFadePictureEffect*>(above->graphicsEffect())) effect->invalidate(widget, area);
}

WorkspaceFadePictureEffect::WorkspaceFadePictureEffect(QWidget& source) : source_(&source) { watch(source); }

void WorkspaceFadePictureEffect::invalidate() {
  if (making_ || stale_) return;
  stale_ = true;
  dirty_ = QRegion();
  update();
}

void WorkspaceFadePictureEffect::invalidate(const QWidget& widget, const QRect& area) {
  if (making_ || stale_) return;
  if (!mark(widget, area)) {
    invalidate();
    return;
  }
  if (!dirty_.isEmpty()) update();
}

bool WorkspaceFadePictureEffect::mark(const QWidget& widget, const QRect& area) {
  if (source_ == nullptr || (&widget != source_ && !source_->isAncestorOf(&widget))) return false;
  // A widget's effect may draw past its bounds (a shadow, a subpixel shift), and an effect above it
  // draws its content there too: the area grows by each, as Qt's own repaints do.
  QRectF reach = area;
  for (const QWidget* level = &widget; level != source_; level = level->parentWidget()) {
    if (const QGraphicsEffect* effect = level->graphicsEffect(); effect != nullptr && effect->isEnabled())
      reach = effect->boundingRectFor(reach);
    reach.translate(level->pos());
  }
  const QRect part = reach.toAlignedRect() & source_->rect();
  if (part.isEmpty()) return true;
  dirty_ += part;
  // Gathering many small parts one by one costs more than drawing their bounds: a change that
  // reaches every widget (the layer disabled) sends one notice per widget.
  if (dirty_.rectCount() > 8) dirty_ = dirty_.boundingRect();
  // A part as large as half the picture costs about what the whole does, and the notices that follow
  // in this frame stop here.
  const QRect bounds = dirty_.boundingRect();
  return 2 * qint64(bounds.width()) * bounds.height() <= qint64(source_->width()) * source_->height();
}

void WorkspaceFadePictureEffect::watch(QObject& object) {
  object.installEventFilter(this);
  for (QObject* child : object.children())
    if (child->isWidgetType()) watch(*child);
}

bool WorkspaceFadePictureEffect::eventFilter(QObject* watched, QEvent* event) {
  // Installed on widgets only (see `watch`).
  auto& widget = static_cast<QWidget&>(*watched);
  switch (event->type()) {
    case QEvent::ChildAdded:
      if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) watch(*child);
      invalidate(widget, widget.rect());
      break;
    case QEvent::ChildRemoved:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::EnabledChange:
    case QEvent::UpdateLater:
    case QEvent::StyleAnimationUpdate:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
      invalidate(widget, widget.rect());
      break;
    case QEvent::MouseMove:
      // A drag (a slider's knob, a scroll bar's handle) redraws the control under it.
      if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) invalidate(widget, widget.rect());
      break;
    // Where the widget was drawn before the change of geometry and where it is drawn now.
    case QEvent::Move:
      invalidate(widget, widget.rect() | widget.rect().translated(static_cast<QMoveEvent*>(event)->oldPos() - widget.pos()));
      break;
    case QEvent::Resize:
      if (const QSize before = static_cast<QResizeEvent*>(event)->oldSize(); before.isValid())
        invalidate(widget, widget.rect() | QRect(QPoint(), before));
      else
        invalidate(widget, widget.rect());
      break;
    // What these lead to may be drawn anywhere in the layer.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      invalidate();
      break;
    default:
      break;
  }
  return QGraphicsOpacityEffect::eventFilter(watched, event);
}

void WorkspaceFadePictureEffect::sourceChanged(ChangeFlags flags) {
  QGraphicsOpacityEffect::sourceChanged(flags);
  invalidate();
}

bool WorkspaceFadePictureEffect::redrawPart() {
  // With whole device pixels per point and a picture at a whole-pixel offset, the part's edges fall
  // on the very pixels a whole picture would have there.
  const qreal ratio = picture_.devicePixelRatio();
  const auto whole = [](qreal value) { return value == std::round(value); };
  if (transform_.type() > QTransform::TxTranslate || !whole(ratio) || !whole(transform_.dx()) || !whole(transform_.dy())) return false;
  const QRect bounds = dirty_.boundingRect();
  const QPoint origin = transform_.map(QPoint()) - offset_;
  {
    QPainter clear(&picture_);
    clear.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : dirty_) clear.fillRect(rect.translated(origin), Qt::transparent);
  }
  // Called while the effect draws, so the widget is drawn itself here, not through this effect. The
  // region's top left is drawn at the offset given.
  making_ = true;
  source_->render(&picture_, origin + bounds.topLeft(), dirty_, QWidget::DrawChildren);
  making_ = false;
  ++partsRedrawn_;
  return true;
}

bool WorkspaceFadePictureEffect::drawWhole(const QTransform& transform, qreal ratio) {
  // As the effect's source would draw it, in memory of its own (resident as it is handed out, not
  // faulted in by the first drawing into it), already transparent. Where the widget's pixels fall
  // between the picture's, its source draws it.
  if (source_ == nullptr) return false;
  const auto whole = [](qreal value) { return value == std::round(value); };
  if (transform.type() > QTransform::TxTranslate || !whole(ratio) || !whole(transform.dx()) || !whole(transform.dy())) return false;
  const QRect bounds = transform.mapRect(QRectF(source_->rect())).toAlignedRect();
  QImage picture = CanvasPixelMemory::image(bounds.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) return false;
  picture.setDevicePixelRatio(ratio);
  // Called while the effect draws, so the widget is drawn itself here, not through this effect.
  source_->render(&picture, transform.map(QPoint()) - bounds.topLeft(), QRegion(), QWidget::DrawChildren);
  picture_ = QPixmap::fromImage(std::move(picture));
  offset_ = bounds.topLeft();
  return true;
}

void WorkspaceFadePictureEffect::draw(QPainter* painter) {
  if (opacity() <= 0) return;
  const QTransform transform = painter->worldTransform();
  const QRect sourceRect = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
  const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1;
  bool kept = !stale_ && !picture_.isNull() && transform == transform_ && sourceRect == sourceRect_ &&
              picture_.devicePixelRatio() == ratio;
  // A field's caret blinks on a timer of its own, with no event to the field: the field with the
  // focus is drawn as it is now at every paint.
  if (const QWidget* focus = QApplication::focusWidget();
      kept && focus != nullptr && focus->testAttribute(Qt::WA_InputMethodEnabled) && source_ != nullptr &&
      source_->isAncestorOf(focus))
    kept = mark(*focus, focus->rect());
  if (!kept || (!dirty_.isEmpty() && !redrawPart())) {
    // Drawing the subtree into the picture sends its widgets paint events: they change nothing.
    making_ = true;
    if (!drawWhole(transform, ratio)) picture_ = sourcePixmap(Qt::DeviceCoordinates, &offset_, QGraphicsEffect::NoPad);
    making_ = false;
    transform_ = transform;
    sourceRect_ = sourceRect;
    stale_ = false;
    ++picturesMade_;
  }
  dirty_ = QRegion();
  if (picture_.isNull()) return;
  painter->save();
  painter->setWorldTransform(QTransform());
  painter->setOpacity(opacity());
  painter->drawPixmap(offset_, picture_);
  painter->restore();
}
