#include "Kit/ZelvoraSidewaysWheel.hpp"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zelvora_sideways_wheel_tests {
namespace {

// An upright wheel turn over the viewport; what the area did with it.
int scrolledBy(QScrollArea& area) {
  const int before = area.horizontalScrollBar()->value();
  const QPointF inside(20, 20);
  QWheelEvent turn(inside, area.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(area.viewport(), &turn);
  return area.horizontalScrollBar()->value() - before;
}

// A wheel turned over an area that scrolls only sideways scrolls it sideways; over one that scrolls
// upright too, it is left to the upright bar.
TEST(ZelvoraSidewaysWheel, AnUprightTurnScrollsAnAreaThatScrollsOnlySideways) {
  const struct {
    const char* area;
    int contentHeight;
    bool sideways;
  } cases[] = {{"only sideways", 60, true}, {"both ways", 600, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    QScrollArea area;
    area.resize(200, 100);
    auto* content = new QWidget;
    content->resize(1000, c.contentHeight);
    area.setWidget(content);
    ZelvoraSidewaysWheel::install(area);
    area.show();
    QApplication::processEvents();
    EXPECT_EQ(scrolledBy(area) > 0, c.sideways);
  }
}

}  // namespace
}  // namespace zelvora_sideways_wheel_tests
