#include "Controls/WorkspacePixelPhase.hpp"

#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Controls/WorkspaceScrollPaintModifier.hpp"
#include "Environment/WorkspaceEnvironment.hpp"

#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <string_view>

namespace {

// Draws the widget moved by a fraction of a point.
class PhaseEffect : public QGraphicsEffect {
 public:
  using QGraphicsEffect::QGraphicsEffect;
  void setPhase(QSizeF phase) {
    phase_ = phase;
    updateBoundingRect();
    update();
  }

 protected:
  // A widget of no size has nothing to draw, moved or not: no margin makes it a region to paint.
  QRectF boundingRectFor(const QRectF& rect) const override { return rect.isEmpty() ? rect : rect.adjusted(-1, -1, 1, 1); }
  void draw(QPainter* painter) override {
    if (sourceBoundingRect(Qt::LogicalCoordinates).isEmpty()) return;
    // Through a picture of its own: drawn straight onto the device being painted, a child fading
    // by an effect of its own would start a second painter on that device and be left out.
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->translate(phase_.width(), phase_.height());
    painter->drawPixmap(offset, source);
    painter->restore();
  }

 private:
  QSizeF phase_;
};

}  // namespace

WorkspacePixelPhase* WorkspacePixelPhase::track(QWidget& widget) { return new WorkspacePixelPhase(widget); }

WorkspacePixelPhase::WorkspacePixelPhase(QWidget& widget) : QObject(&widget), widget_(widget) {
  watchAncestors();
}

void WorkspacePixelPhase::watchAncestors() {
  for (const auto& watched : watched_) {
    if (watched) watched->removeEventFilter(this);
  }
  watched_.clear();
  for (QWidget* widget = &widget_; widget != nullptr; widget = widget->parentWidget()) {
    widget->installEventFilter(this);
    watched_.emplace_back(widget);
    if (widget->isWindow()) break;
  }
}

bool WorkspacePixelPhase::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
      if (watched == &widget_) watchAncestors();
      measure();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
      measure();
      break;
    default:
      if (watched == &widget_ && event->type() == WorkspaceEnvironment::Change::type() &&
          std::string_view(static_cast<WorkspaceEnvironment::Change*>(event)->key()) == WorkspaceScrollInProgressKey) {
        measure();
      }
      break;
  }
  return false;
}

void WorkspacePixelPhase::measure() {
  const QWidget* window = widget_.window();
  frameChanged(QRectF(widget_.mapTo(window, QPoint()), widget_.size()), widget_.devicePixelRatioF());
}

void WorkspacePixelPhase::frameChanged(const QRectF& windowFrame, double scale) {
  const QSizeF phase = WorkspacePrimitiveButton::pixelPhase(windowFrame, scale);
  // An unchanged phase needs nothing, scrolling or not; asking the environment walks every
  // ancestor's properties, and a section of a few hundred buttons is measured at each step of its
  // layout.
  if (phase == paintPhase_ || WorkspaceScrollPaintModifier::workspaceScrollInProgress(&widget_)) return;
  paintPhase_ = phase;
  auto* effect = dynamic_cast<PhaseEffect*>(widget_.graphicsEffect());
  // A widget with an effect of its own keeps it; its phase is only recorded.
  if (effect == nullptr && widget_.graphicsEffect() != nullptr) return;
  if (phase.isNull()) {
    if (effect != nullptr) widget_.setGraphicsEffect(nullptr);
    return;
  }
  if (effect == nullptr) {
    effect = new PhaseEffect;
    widget_.setGraphicsEffect(effect);
  }
  effect->setPhase(phase);
}
