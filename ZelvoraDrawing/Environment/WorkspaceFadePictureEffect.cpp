#include "Environment/WorkspaceFadePictureEffect.hpp"

#include "Environment/WorkspaceOpacityEffect.hpp"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>

void WorkspaceFadePictureEffect::apply(QWidget& widget, double opacity) {
  workspaceOpacityEffect<WorkspaceFadePictureEffect>(widget, opacity, [&] { return new WorkspaceFadePictureEffect(widget); });
}

void WorkspaceFadePictureEffect::changed(const QWidget& widget) {
  for (const QWidget* above = &widget; above != nullptr; above = above->parentWidget())
    if (auto* effect = dynamic_cast<WorkspaceFadePictureEffect*>(above->graphicsEffect())) effect->invalidate();
}

WorkspaceFadePictureEffect::WorkspaceFadePictureEffect(QWidget& source) : source_(&source) { watch(source); }

void WorkspaceFadePictureEffect::invalidate() {
  if (making_ || stale_) return;
  stale_ = true;
  update();
}

void WorkspaceFadePictureEffect::watch(QObject& object) {
  object.installEventFilter(this);
  for (QObject* child : object.children())
    if (child->isWidgetType()) watch(*child);
}

bool WorkspaceFadePictureEffect::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) watch(*child);
      invalidate();
      break;
    case QEvent::ChildRemoved:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ZOrderChange:
    case QEvent::UpdateLater:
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

void WorkspaceFadePictureEffect::draw(QPainter* painter) {
  if (opacity() <= 0) return;
  const QTransform transform = painter->worldTransform();
  const QRect sourceRect = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
  const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1;
  if (stale_ || picture_.isNull() || transform != transform_ || sourceRect != sourceRect_ || picture_.devicePixelRatio() != ratio) {
    // Drawing the subtree into the picture sends its widgets paint events: they change nothing.
    making_ = true;
    picture_ = sourcePixmap(Qt::DeviceCoordinates, &offset_, QGraphicsEffect::NoPad);
    making_ = false;
    transform_ = transform;
    sourceRect_ = sourceRect;
    stale_ = false;
    ++picturesMade_;
  }
  if (picture_.isNull()) return;
  painter->save();
  painter->setWorldTransform(QTransform());
  painter->setOpacity(opacity());
  painter->drawPixmap(offset_, picture_);
  painter->restore();
}
