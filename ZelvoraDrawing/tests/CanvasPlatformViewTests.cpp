/*
 * Puts canvas views into real, shown windows and checks what they report back. The first tests use
 * subclasses that count calls of the overridden hooks, with reparenting as the way to change
 * windows, since a view takes its host window from whatever top-level widget holds it. The last
 * test needs no window: it paints a scene view straight into an image and reads the recorded
 * events. The window tests wait for exposure before they look at anything, because a native handle
 * and a first paint exist only by then.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "Scene/CanvasSceneJSON.hpp"
#include "View/CanvasPerformanceRecording.hpp"
#include "View/CanvasPlatformView.hpp"
#include "View/CanvasSceneView.hpp"

namespace canvas_platform_view_tests {
namespace {

// draw() paints nothing, so a count is all that a paint leaves behind.
struct CountingView : CanvasPlatformView {
  using CanvasPlatformView::CanvasPlatformView;
  int windowChanges = 0;
  int draws = 0;
  void windowVisibilityDidChange() override { ++windowChanges; }
  void draw(QPainter&, const QRectF&) override { ++draws; }
};

struct ClickTarget : QWidget {
  using QWidget::QWidget;
  int presses = 0;
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(CanvasPlatformView, ClicksReachTheWidgetsBehind) {
  QWidget host;
  host.resize(100, 100);
  auto* behind = new ClickTarget(&host);
  behind->setGeometry(0, 0, 100, 100);
  auto* view = new CountingView(&host);
  view->setGeometry(0, 0, 100, 100);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // The click goes to the window, not to a widget, so Qt's own hit testing has to choose the
  // receiver; sent to `behind` directly it would prove nothing.
  QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(behind->presses, 1);
  EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
  // Shows that the view was really painted on top, and did not let the click through merely by
  // being hidden.
  EXPECT_GT(view->draws, 0);
}

TEST(CanvasPlatformView, FollowsItsWindow) {
  CountingView loose;
  EXPECT_FALSE(loose.hasWindow());
  EXPECT_FALSE(loose.isDisplayVisible());
  EXPECT_EQ(loose.backingScale(), 1);

  QWidget first, second;
  for (QWidget* window : {&first, &second}) {
    window->resize(50, 50);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  auto* view = new CountingView(&first);
  // A child added to a window already on screen stays hidden until it is shown itself.
  view->show();
  EXPECT_EQ(view->windowChanges, 1);
  EXPECT_TRUE(view->isDisplayVisible());
  EXPECT_EQ(view->backingScale(), 2);
  view->hide();
  EXPECT_FALSE(view->isDisplayVisible());
  view->show();

  view->setParent(&second);
  // Still only one more than before the hide and show above: those alter visibility but are no
  // change of window.
  EXPECT_EQ(view->windowChanges, 2);
  EXPECT_EQ(view->hostWindow(), second.windowHandle());
  view->setParent(nullptr);
  EXPECT_EQ(view->windowChanges, 3);
  EXPECT_FALSE(view->hasWindow());
  // Without a parent no widget owns the view any more, so the test frees it.
  delete view;
}

// Reads its window on every change, as the scene view does.
struct ScaleReadingView : CountingView {
  using CountingView::CountingView;
  double lastScale = 0;
  void windowVisibilityDidChange() override {
    CountingView::windowVisibilityDidChange();
    lastScale = backingScale();
  }
};

TEST(CanvasPlatformView, ALostWindowIsNotReadWhileItIsDestroyed) {
  QWidget outer;
  outer.resize(80, 80);
  outer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));
  auto* holder = new QWidget;
  holder->resize(50, 50);
  auto* view = new ScaleReadingView(holder);
  holder->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(holder));
  ASSERT_TRUE(view->hasWindow());

  // Becoming a child destroys the holder's own native window.
  holder->setParent(&outer);
  // setParent() hides a widget, so the holder has to be shown again inside its new window.
  holder->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(view->hostWindow(), outer.windowHandle());
  EXPECT_EQ(view->lastScale, 2);
  delete holder;
}

struct Recorder : CanvasPerformanceRecording {
  std::vector<std::string> events;
  void measure(CanvasPerformanceWork work, const std::function<void()>& body) override {
    // The name is noted before the body runs, so outer work is listed ahead of whatever it records
    // inside.
    events.emplace_back(rawValue(work));
    body();
  }
  void count(const std::string& name) override { events.push_back("count " + name); }
};

TEST(CanvasPlatformView, DrawingPassesAreMeasuredAndCounted) {
  EXPECT_EQ(canvasPerformanceWork("canvasDraw"), CanvasPerformanceWork::canvasDraw);
  EXPECT_EQ(canvasPerformanceWork("scenePreparation"), CanvasPerformanceWork::scenePreparation);
  EXPECT_EQ(canvasPerformanceWork("canvasdraw"), std::nullopt);

  auto recorder = std::make_shared<Recorder>();
  EXPECT_EQ(recorder->measured(CanvasPerformanceWork::scenePreparation, [] { return 7; }), 7);
  CanvasSceneView view(QRectF(0, 0, 10, 10));
  view.setPerformance(recorder);
  view.updateSceneData(R"({"frame":{"x":0,"y":0,"width":10,"height":10},"background":[1,0,0,1],"visible":true,"items":[]})", false);
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  view.draw(painter, {});
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"scenePreparation", "canvasDraw", "count canvasDraw"}));
  // The scene has no items, so the red can only come from its background.
  EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace canvas_platform_view_tests
