/*
 * Checks how wheel scrolling becomes page turns, first on the gesture alone and then through the
 * bridge widget in a shown window. The gesture adds up vertical travel step by step and answers
 * whether the event is swallowed and which page turn, if any, it makes. Its clock is an argument,
 * so those tests run without waiting. The window tests send Qt wheel events at points over and
 * below the bridge and watch both the reported pages and whether the content underneath was
 * reached. Signs differ between the two levels: positive travel in the gesture and negative pixel
 * deltas in Qt both give page 1.
 */
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Builders/WorkspacePageWheelBridge.hpp"
#include "Builders/WorkspacePageWheelGesture.hpp"

namespace workspace_page_wheel_tests {
namespace {

using Unit = WorkspacePageWheelDeltaUnit;

struct Event {
  double deltaY;
  Unit unit;
  // The turn expected from this event, with the sign of the travel; empty means the event is
  // swallowed without paging.
  std::optional<int> page;
};

struct Burst {
  const char* name;
  std::vector<Event> events;
};

// Events of a continuous burst, 10 milliseconds apart, with momentum information as the bridge gives.
TEST(WorkspacePageWheelGesture, TurnsEightyPointsOfTravelInOneDirectionIntoOnePage) {
  // Each burst crosses 80 points only at an event that lists a page. Four lines stay short and
  // five suffice, so a line counts for at least 16 and under 20 points. 0.8 pages of 100 points is
  // 80. In the reversal, -40 starts from zero and the second one reaches -80; had the 50 been
  // kept, the sum would be only -30.
  const std::vector<Burst> bursts = {
      {"trackpad", {{30, Unit::points, {}}, {30, Unit::points, {}}, {30, Unit::points, 1}}},
      {"wheel lines",
       {{-1, Unit::lines, {}}, {-1, Unit::lines, {}}, {-1, Unit::lines, {}}, {-1, Unit::lines, {}}, {-1, Unit::lines, -1}}},
      {"reversal discards travel", {{50, Unit::points, {}}, {-40, Unit::points, {}}, {-40, Unit::points, -1}}},
      {"a page of a 100-point area", {{0.8, Unit::pages, 1}}},
      {"a long swipe pages again", {{80, Unit::points, 1}, {40, Unit::points, {}}, {40, Unit::points, 1}}},
  };
  for (const auto& burst : bursts) {
    WorkspacePageWheelGesture gesture;
    double time = 1000;
    for (const auto& event : burst.events) {
      const auto result = gesture.step({0, event.deltaY, event.unit, 100, false}, true, time += 10);
      EXPECT_EQ(result, (WorkspacePageWheelStep{true, event.page})) << burst.name;
    }
    // Paging drops any excess: the trackpad burst travels 90 points and leaves 0, not 10.
    EXPECT_EQ(gesture.travel, 0) << burst.name;
  }
}

TEST(WorkspacePageWheelGesture, LetsHorizontalStillAndUnallowedScrollingPass) {
  WorkspacePageWheelGesture gesture;
  // Sideways movement of 20 outweighs the 10 vertical, so the event is left alone: a default step
  // is neither swallowed nor pages.
  EXPECT_EQ(gesture.step({20, 10, Unit::points, 100, false}, true, 0), WorkspacePageWheelStep{});
  EXPECT_EQ(gesture.step({0, 0, Unit::points, 100, false}, true, 10), WorkspacePageWheelStep{});
  EXPECT_EQ(gesture.step({0, 79, Unit::points, 100, false}, false, 20), WorkspacePageWheelStep{});
  EXPECT_EQ(gesture.travel, 0);
  // Momentum is swallowed, starts afresh and never pages.
  EXPECT_EQ(gesture.step({0, 60, Unit::points, 100, false}, true, 30), (WorkspacePageWheelStep{true, {}}));
  // If momentum kept the earlier 60 points, the next 60 would make 120 and turn a page. It clears
  // them, so the last event stands at 60.
  EXPECT_EQ(gesture.step({0, 60, Unit::points, 100, true}, true, 40), (WorkspacePageWheelStep{true, {}}));
  EXPECT_EQ(gesture.travel, 0);
  EXPECT_EQ(gesture.step({0, 60, Unit::points, 100, false}, true, 50), (WorkspacePageWheelStep{true, {}}));
}

TEST(WorkspacePageWheelGesture, WithoutMomentumInformationPagesOncePerGesture) {
  WorkspacePageWheelGesture gesture;
  // nullopt stands for a device that does not tell momentum apart, so one page locks the gesture
  // until a pause. The pause counts from the last event, not from the page: at 150 the page is
  // already 100 milliseconds old, yet the lock holds because an event came at 100.
  const auto step = [&](double time) { return gesture.step({0, 50, Unit::points, 100, std::nullopt}, true, time); };
  EXPECT_EQ(step(0), (WorkspacePageWheelStep{true, {}}));
  EXPECT_EQ(step(50), (WorkspacePageWheelStep{true, 1}));
  EXPECT_EQ(step(100), (WorkspacePageWheelStep{true, {}}));
  EXPECT_EQ(step(150), (WorkspacePageWheelStep{true, {}}));
  EXPECT_TRUE(gesture.locked);
  // A pause of 100 milliseconds releases the gesture.
  EXPECT_EQ(step(250), (WorkspacePageWheelStep{true, {}}));
  EXPECT_EQ(step(300), (WorkspacePageWheelStep{true, 1}));
}

struct PagedWindow : testing::Test {
  QWidget window;
  QScrollArea* scroll = new QScrollArea(&window);
  std::vector<int> pages;
  WorkspacePageWheelBridge* bridge = new WorkspacePageWheelBridge({true, true, [this](int page) { pages.push_back(page); }}, &window);

  PagedWindow() {
    window.resize(400, 300);
    auto* content = new QWidget;
    content->setFixedSize(300, 2000);
    scroll->setWidget(content);
    scroll->setGeometry(0, 0, 400, 300);
    // Covers only the upper 200 of 300 points and must lie above the scroll area, so a wheel at y
    // 100 meets the bridge and one at y 250 meets the content.
    bridge->setGeometry(0, 0, 400, 200);
    bridge->raise();
    content->installEventFilter(&reached);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // A trackpad event at a point of the window, its pixel delta as Qt reports it; true when it
  // reached the scrolling content.
  bool wheel(QPointF at, QPoint pixels, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
    QWheelEvent event(at, window.mapToGlobal(at), pixels, pixels * 4, Qt::NoButton, Qt::NoModifier, phase, false);
    const int before = reached.count;
    // Goes to the native window, which picks the widget under the point as for real input.
    // Delivery is synchronous, so the count can be compared straight after.
    QApplication::sendEvent(window.windowHandle(), &event);
    return reached.count != before;
  }
  struct Recorder : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Wheel) ++count;
      // Lets the event go on to the content; the filter only counts.
      return false;
    }
  } reached;
};

TEST_F(PagedWindow, TakesVerticalSwipesOverTheAreaAndLetsOthersScroll) {
  EXPECT_FALSE(wheel({100, 100}, {0, -30}));
  EXPECT_FALSE(wheel({100, 100}, {0, -30}));
  EXPECT_FALSE(wheel({100, 100}, {0, -30}));
  EXPECT_EQ(pages, std::vector<int>{1});
  // Below the area the content scrolls.
  EXPECT_TRUE(wheel({100, 250}, {0, -30}));
  // Momentum over the area neither pages nor scrolls.
  EXPECT_FALSE(wheel({100, 100}, {0, -200}, Qt::ScrollMomentum));
  EXPECT_EQ(pages, std::vector<int>{1});

  bridge->hide();
  EXPECT_TRUE(wheel({100, 100}, {0, -30}));
  bridge->show();
  bridge->update({false, true, [this](int page) { pages.push_back(page); }});
  EXPECT_TRUE(wheel({100, 100}, {0, -30}));
  bridge->update({true, false, [this](int page) { pages.push_back(page); }});
  EXPECT_TRUE(wheel({100, 100}, {0, -30}));
  // Events that were let through must leave no travel behind, or a later swipe would page too
  // early.
  EXPECT_EQ(bridge->gesture().travel, 0);
  EXPECT_EQ(pages, std::vector<int>{1});
}

}  // namespace
}  // namespace workspace_page_wheel_tests
