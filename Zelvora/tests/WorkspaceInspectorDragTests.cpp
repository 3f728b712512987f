/*
 * Checks the surface that lies over an inspector and turns presses on its empty parts into drags,
 * while marked controls keep their clicks. An inspector describes itself with a
 * WorkspaceInspectorDragSurface, which carries the selection, the frames to leave out and the
 * callbacks, and apply hands it to the view. Drags call back at once, whereas the window's size is
 * reported on a later turn of the event loop, so those tests process events before they look.
 */
#include "Controls/WorkspaceInspectorControls.hpp"
#include "Controls/WorkspaceInspectorDragView.hpp"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace workspace_inspector_drag_tests {
namespace {

// An inspector at (100, 100) in a window, with one marked button and the surface above both. The
// callbacks write into log and viewports, which are declared before the window and so outlive the
// widgets.
struct InspectorFixture {
  std::vector<std::string> log;
  std::vector<QSizeF> viewports;
  QWidget window;
  QWidget* inspector = new QWidget(&window);
  QPushButton* control = new QPushButton(QStringLiteral("Apply"), inspector);
  // Created after the button and so stacked above it; the button gets clicks only because the
  // surface leaves its frame out.
  WorkspaceInspectorDragView* surface = new WorkspaceInspectorDragView(inspector);
  int clicks = 0;

  InspectorFixture() {
    window.resize(500, 400);
    inspector->setGeometry(100, 100, 200, 150);
    control->setGeometry(20, 20, 60, 24);
    // Has to come before the first update, which collects the frames of marked controls.
    WorkspaceInspectorControls::mark(*control);
    surface->setGeometry(inspector->rect());
    QObject::connect(control, &QPushButton::clicked, [this] { ++clicks; });
    window.show();
    update(QStringLiteral("node-1"));
  }
  // Describes the inspector anew, as a change of selection does. The frames are measured at this
  // moment, so a control moved later needs another update.
  void update(const QString& selection) {
    WorkspaceInspectorDragSurface description;
    description.selectionID = selection;
    description.excludedControls = WorkspaceInspectorControls::frames(*inspector);
    description.onViewport = [this](QSizeF size) { viewports.push_back(size); };
    description.onBegin = [this] { log.push_back("begin"); };
    description.onChange = [this](QSizeF size) {
      log.push_back(std::to_string(int(size.width())) + "," + std::to_string(int(size.height())));
    };
    description.onEnd = [this] { log.push_back("end"); };
    surface->apply(description);
  }
};

TEST(WorkspaceInspectorDragSurface, ControlsTakeTheirClicksAndTheRestDrags) {
  InspectorFixture fixture;
  EXPECT_EQ(WorkspaceInspectorControls::frames(*fixture.inspector), (QList<QRectF>{QRectF(20, 20, 60, 24)}));
  // Points and frames are in the inspector's coordinates: (30, 30) is inside the button's 20 to 80
  // by 20 to 44, (150, 100) is outside.
  EXPECT_FALSE(fixture.surface->hits(QPointF(30, 30)));
  EXPECT_TRUE(fixture.surface->hits(QPointF(150, 100)));

  // The same point as (30, 30) above, now in the window's coordinates: 100 + 30.
  EXPECT_EQ(fixture.window.childAt(130, 130), fixture.control);
  // Through the window, which finds the widget under the pointer as a real press does.
  QTest::mouseClick(fixture.window.windowHandle(), Qt::LeftButton, {}, QPoint(130, 130));
  EXPECT_EQ(fixture.clicks, 1);
  EXPECT_TRUE(fixture.log.empty());

  // 10 points right and 5 up.
  QTest::mousePress(fixture.surface, Qt::LeftButton, {}, QPoint(150, 100));
  QTest::mouseMove(fixture.surface, QPoint(160, 95));
  QTest::mouseRelease(fixture.surface, Qt::LeftButton, {}, QPoint(160, 95));
  // The change is the distance from the press: 160 - 150 and 95 - 100.
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"begin", "10,-5", "end"}));

  // Other buttons start nothing.
  fixture.log.clear();
  QTest::mousePress(fixture.surface, Qt::RightButton, {}, QPoint(150, 100));
  QTest::mouseRelease(fixture.surface, Qt::RightButton, {}, QPoint(150, 100));
  EXPECT_TRUE(fixture.log.empty());

  // A new selection drops the drag silently; Escape ends one with its end.
  QTest::mousePress(fixture.surface, Qt::LeftButton, {}, QPoint(150, 100));
  // Changes the selection while the button is held. The move and release that follow belong to no
  // drag, so neither a change nor an end is logged.
  fixture.update(QStringLiteral("node-2"));
  QTest::mouseMove(fixture.surface, QPoint(170, 100));
  QTest::mouseRelease(fixture.surface, Qt::LeftButton, {}, QPoint(170, 100));
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"begin"}));
  QTest::mousePress(fixture.surface, Qt::LeftButton, {}, QPoint(150, 100));
  // Escape calls onEnd while the mouse button is still down.
  QTest::keyClick(fixture.surface, Qt::Key_Escape);
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"begin", "begin", "end"}));
  QTest::mouseRelease(fixture.surface, Qt::LeftButton, {}, QPoint(150, 100));
}

TEST(WorkspaceInspectorDragSurface, ReportsTheWindowSizeOnceALaterTurn) {
  InspectorFixture fixture;
  // The fixture has applied a description already, but a size is never reported from within apply.
  EXPECT_TRUE(fixture.viewports.empty());
  QApplication::processEvents();
  EXPECT_EQ(fixture.viewports, (std::vector<QSizeF>{QSizeF(500, 400)}));
  // This description brings a new callback, but the size is the one already told, so it is not
  // called.
  fixture.update(QStringLiteral("node-1"));
  QApplication::processEvents();
  EXPECT_EQ(fixture.viewports.size(), 1u);
  fixture.window.resize(640, 480);
  QApplication::processEvents();
  EXPECT_EQ(fixture.viewports, (std::vector<QSizeF>{QSizeF(500, 400), QSizeF(640, 480)}));
}

// A surface shown and measured in its window before its inspector describes it, as a card placed on a
// later turn is: the size is told to the description that comes (the graphs card never heard it, and
// every drag clamped it to the canvas's top left).
TEST(WorkspaceInspectorDragSurface, TellsTheWindowSizeToADescriptionGivenAfterItWasMeasured) {
  std::vector<QSizeF> viewports;
  QWidget window;
  window.resize(420, 300);
  window.show();
  auto* surface = new WorkspaceInspectorDragView(new QWidget(&window));
  surface->parentWidget()->show();
  surface->show();
  surface->resize(120, 80);
  // The window is measured during this turn, with no callback to tell yet.
  QApplication::processEvents();
  WorkspaceInspectorDragSurface description;
  description.onViewport = [&](QSizeF size) { viewports.push_back(size); };
  surface->apply(description);
  QApplication::processEvents();
  EXPECT_EQ(viewports, (std::vector<QSizeF>{QSizeF(420, 300)}));
}

TEST(WorkspaceInspectorDragSurface, ReportsTheSizeOfTheWindowAViewAboveItWasPlacedIn) {
  std::vector<QSizeF> viewports;
  QWidget first;
  QWidget second;
  first.resize(300, 200);
  second.resize(320, 240);
  first.show();
  second.show();
  // The inspector's screen is built before it is placed in a window, as the window's root does.
  auto* screen = new QWidget;
  screen->resize(200, 100);
  auto* surface = new WorkspaceInspectorDragView(new QWidget(screen));
  WorkspaceInspectorDragSurface description;
  description.onViewport = [&](QSizeF size) { viewports.push_back(size); };
  // Without a parent the screen is its own window, so its own 200 by 100 is the first size
  // reported.
  surface->apply(description);
  QApplication::processEvents();

  // The surface itself is not touched: it has to notice that a widget two levels above it got a
  // new window.
  screen->setParent(&first);
  QApplication::processEvents();
  first.resize(310, 210);
  QApplication::processEvents();
  screen->setParent(&second);
  QApplication::processEvents();
  // The screen has left this window, so 330 by 230 must be missing from the list; only the second
  // window's new size is reported.
  first.resize(330, 230);
  second.resize(340, 250);
  QApplication::processEvents();
  EXPECT_EQ(viewports, (std::vector<QSizeF>{QSizeF(200, 100), QSizeF(300, 200), QSizeF(310, 210), QSizeF(320, 240),
                                            QSizeF(340, 250)}));
}

}  // namespace
}  // namespace workspace_inspector_drag_tests
