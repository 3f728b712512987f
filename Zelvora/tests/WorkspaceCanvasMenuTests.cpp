/*
 * Checks the pieces of the canvas menu: the watch that asks for dismissal on a press elsewhere,
 * the card surface, and the header with its close button. The watch reacts to presses in the
 * panel's own window and leaves them to reach their target. The surface pads its content and,
 * placed in a plain widget, paints the card itself.
 */
#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceCanvasMenuHeader.hpp"
#include "Controls/WorkspaceCanvasMenuSurface.hpp"
#include "Controls/WorkspaceOutsidePointerDown.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "support/RenderWidget.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace workspace_canvas_menu_tests {
namespace {

TEST(WorkspaceOutsidePointerDown, DismissesOnPressesOutsideTheViewInItsWindowOnly) {
  QWidget window, other;
  window.resize(400, 300);
  other.resize(100, 100);
  auto* panel = new QWidget(&window);
  panel->setGeometry(10, 10, 100, 100);
  auto* canvas = new QWidget(&window);
  canvas->setGeometry(200, 10, 150, 150);
  int dismissals = 0, canvasPresses = 0;
  WorkspaceOutsidePointerDown::watch(*panel, [&] { ++dismissals; });
  struct PressCounter : QObject {
    int& count;
    explicit PressCounter(int& count) : count(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MouseButtonPress) ++count;
      // Returning false lets the press go on to the canvas; the filter counts and takes nothing.
      return false;
    }
  } counter(canvasPresses);
  canvas->installEventFilter(&counter);
  window.show();
  other.show();

  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(dismissals, 0);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(dismissals, 1);
  EXPECT_EQ(canvasPresses, 1);  // the press still reaches the canvas
  QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_EQ(dismissals, 2);
  QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(dismissals, 2);
  // A hidden panel has nothing to dismiss, so the count stays at 2.
  panel->hide();
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(dismissals, 2);
}

TEST(WorkspaceCanvasMenuSurface, SizesAndDrawsItsCardUnlessTheMenuOwnsIt) {
  auto* content = new QWidget;
  content->setFixedHeight(100);
  // The owner is made first, so that it goes last.
  QWidget owner;
  WorkspaceCanvasMenuSurface fixed(new QWidget, 300);
  auto* fittedSurface = new WorkspaceCanvasMenuSurface(content, std::nullopt, &owner);
  auto& fitted = *fittedSurface;
  fixed.adjustSize();
  fitted.adjustSize();
  // The surface is not shown yet, so its layout is run by hand before the content's place is read.
  fitted.layout()->activate();
  EXPECT_EQ(fixed.size(), QSize(286, 300));
  // Without a given height the surface follows its content: 13 above, 100, and 15 below make 128.
  // Across, 286 less 15 on each side leaves 256.
  EXPECT_EQ(fitted.size(), QSize(286, 128));
  EXPECT_EQ(content->geometry(), QRect(15, 13, 256, 100));

  owner.resize(300, 200);
  EXPECT_TRUE(fitted.ownsSurface());
  // The picture has two pixels to a point, so pixel (40, 100) is point (20, 50), inside the card.
  // The content there is a plain widget that paints nothing over it.
  EXPECT_EQ(QColor(renderWidget(owner).pixel(40, 100)), ZelvoraPalette::surface().light);
}

TEST(WorkspaceCanvasMenuHeader, CloseButtonTintsOnHoverAndCloses) {
  int closes = 0;
  WorkspaceCanvasMenuHeader header(QStringLiteral("Colors"), [&] { ++closes; });
  EXPECT_EQ(header.closeButton().accessibleName(), QStringLiteral("Close colors"));
  EXPECT_EQ(header.closeButton().size(), QSize(24, 24));
  EXPECT_EQ(header.cross().size(), QSize(9, 9));
  EXPECT_EQ(header.cross().foreground(), ZelvoraPalette::muted().light);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  // Hover is sent as events because the header is not shown yet and the real pointer may be
  // anywhere.
  QCoreApplication::sendEvent(&header.closeButton(), &enter);
  EXPECT_EQ(header.cross().foreground(), ZelvoraPalette::ink().light);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&header.closeButton(), &leave);
  EXPECT_EQ(header.cross().foreground(), ZelvoraPalette::muted().light);
  header.show();
  QTest::mouseClick(&header.closeButton(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace workspace_canvas_menu_tests
