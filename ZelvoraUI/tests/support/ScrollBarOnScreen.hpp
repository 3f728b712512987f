#pragma once
// What the screen shows of a scroll area's bar right after a wheel turn over it: how much
// of the handle's rectangle (where the bar's own style puts it) and of the rest of the groove stands
// out from the colour behind the bar, by 40 grey levels or more.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

struct ScrollBarOnScreen {
  double handleInk = 0;
  double grooveInk = 0;
  int handleGrey = 0;
  int grooveGrey = 0;
  int backgroundGrey = 0;

  // The readings, for a failure's message.
  std::string measured() const {
    return QStringLiteral("handle %1 (grey %2), groove %3 (grey %4), background grey %5")
        .arg(handleInk)
        .arg(handleGrey)
        .arg(grooveInk)
        .arg(grooveGrey)
        .arg(backgroundGrey)
        .toStdString();
  }
};

// Turns the wheel one step at `over` (in the area's viewport), down for the vertical bar and
// sideways for the horizontal one, then reads that bar from a grab of `window`. `background` is the
// colour the area shows behind its content.
inline ScrollBarOnScreen scrollAndLook(QWidget& window, QAbstractScrollArea& area, QPointF over, const QColor& background,
                                       Qt::Orientation orientation = Qt::Vertical) {
  const bool vertical = orientation == Qt::Vertical;
  // To the viewport itself: a wheel event sent, not delivered by the display, goes to no parent of
  // the content under the pointer.
  QWheelEvent wheel(over, area.viewport()->mapToGlobal(over), QPoint(), vertical ? QPoint(0, -120) : QPoint(-120, 0), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area.viewport(), &wheel);
  // Drawn at once: an overlay handle fades half a second after the content stops moving.
  QScrollBar& bar = vertical ? *area.verticalScrollBar() : *area.horizontalScrollBar();
  bar.repaint();
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar.orientation();
  if (!vertical) option.state |= QStyle::State_Horizontal;
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = bar.sliderPosition();
  option.sliderValue = bar.value();
  option.singleStep = bar.singleStep();
  option.pageStep = bar.pageStep();
  const QPoint origin = bar.mapTo(&window, QPoint());
  const QRect handle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar).translated(origin);
  const QRect groove = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar).translated(origin);
  const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
  const double scale = screen.devicePixelRatio();
  ScrollBarOnScreen seen;
  seen.backgroundGrey = qGray(background.rgb());
  const auto grey = [&](int x, int y) { return qGray(screen.pixel(int(x * scale), int(y * scale))); };
  int handleAll = 0, handleInk = 0, grooveAll = 0, grooveInk = 0;
  for (int y = groove.top(); y <= groove.bottom(); ++y)
    for (int x = groove.left(); x <= groove.right(); ++x) {
      const bool ink = std::abs(grey(x, y) - seen.backgroundGrey) >= 40;
      if (handle.contains(x, y)) ++handleAll, handleInk += ink;
      else ++grooveAll, grooveInk += ink;
    }
  seen.handleInk = handleAll > 0 ? double(handleInk) / handleAll : 0;
  seen.grooveInk = grooveAll > 0 ? double(grooveInk) / grooveAll : 0;
  // The middle of the handle's outer half (the overlay handle lies along the view's edge), and the
  // groove's middle past the handle.
  if (vertical) {
    seen.handleGrey = grey(handle.center().x() + handle.width() / 4, handle.center().y());
    seen.grooveGrey = grey(groove.center().x() + groove.width() / 4, (handle.bottom() + groove.bottom()) / 2);
  } else {
    seen.handleGrey = grey(handle.center().x(), handle.center().y() + handle.height() / 4);
    seen.grooveGrey = grey((handle.right() + groove.right()) / 2, groove.center().y() + groove.height() / 4);
  }
  return seen;
}

// The handle shows where the content stands and nothing else of the bar looks like one: at least
// 30% of the handle's rectangle and its middle stand out from the background and from the groove,
// under 10% of the rest of the groove does.
inline void expectHandleStandsOut(const ScrollBarOnScreen& seen) {
  EXPECT_GE(seen.handleInk, 0.3) << seen.measured();
  EXPECT_GE(std::abs(seen.handleGrey - seen.backgroundGrey), 40) << seen.measured();
  EXPECT_GE(std::abs(seen.handleGrey - seen.grooveGrey), 40) << seen.measured();
  EXPECT_LT(seen.grooveInk, 0.1) << seen.measured();
}
