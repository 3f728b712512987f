/*
 * Keeps a child view fitted to its parent's bounds less fixed margins, by filtering the parent's
 * events and reapplying the geometry on each resize.
 */
#include "Widgets/MTViewPinning.hpp"

#include <QEvent>
#include <QMarginsF>
#include <QPointer>

namespace {

// Sits on the parent and resizes the pinned view with it.
class Pin : public QObject {
 public:
  // Owned by the view, so the pin is destroyed with it. The view must already have a parent.
  Pin(QWidget& view, QMarginsF margins) : QObject(&view), view_(&view), margins_(margins) {
    view.parentWidget()->installEventFilter(this);
    apply();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && view_ && watched == view_->parentWidget()) apply();
    return false;
  }

 private:
  void apply() {
    const QRectF bounds = QRectF(view_->parentWidget()->rect()).marginsRemoved(margins_);
    // Fractional edges round outwards: a left edge at 2.5 becomes 2.
    view_->setGeometry(bounds.toAlignedRect());
  }

  QPointer<QWidget> view_;
  QMarginsF margins_;
};

}  // namespace

void MTPinToSuperview(QWidget& view, double top, double leading, double bottom, double trailing) {
  if (!view.parentWidget()) return;
  new Pin(view, QMarginsF(leading, top, trailing, bottom));
}

void MTBringSubviewToFront(QWidget& receiver, QWidget* view) {
  if (view && view->parentWidget() == &receiver) view->raise();
}
