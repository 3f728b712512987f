/*
 * An event filter on the area's viewport hands upright wheel turns to the horizontal bar when that
 * bar alone has room to scroll.
 */
#include "Kit/ZelvoraSidewaysWheel.hpp"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

class SidewaysWheel : public QObject {
 public:
  // Owned by the area, so the filter goes with it and the reference stays valid.
  explicit SidewaysWheel(QAbstractScrollArea& area) : QObject(&area), area_(area) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    QScrollBar* sideways = area_.horizontalScrollBar();
    const bool upright = wheel->angleDelta().x() == 0 && wheel->angleDelta().y() != 0;
    // With maxima of 0 vertical and 300 horizontal an upright turn is redirected; with 50 vertical
    // it stays Qt's.
    if (!upright || area_.verticalScrollBar()->maximum() > 0 || sideways->maximum() <= 0) return false;
    // A wheel over the horizontal bar scrolls it.
    QCoreApplication::sendEvent(sideways, event);
    return true;
  }

 private:
  QAbstractScrollArea& area_;
};

}  // namespace

void ZelvoraSidewaysWheel::install(QAbstractScrollArea& area) { area.viewport()->installEventFilter(new SidewaysWheel(area)); }
