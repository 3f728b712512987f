// The positioned inspector places its menu a turn after each change, hides it meanwhile, and keeps
// a dragged menu where it was dropped for its selection.
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Canvas/CanvasPositionedInspector.hpp"

namespace canvas_positioned_inspector_tests {
namespace {

struct PositionedInspector : testing::Test {
  std::vector<QRectF> asked;
  std::optional<QPointF> anchor = QPointF(30, 40);
  QSizeF expectedMenu{120, 80};
  bool fails = false;
  std::vector<std::string> errors;
  QWidget window;
  QWidget* workspace = new QWidget(&window);
  QWidget* content = new QWidget;
  QWidget* body = nullptr;
  CanvasPositionedInspector* inspector = nullptr;

  PositionedInspector() {
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    body = new QWidget;
    body->setFixedSize(120, 80);
    layout->addWidget(body);
    window.resize(600, 500);
    workspace->setGeometry(100, 50, 400, 300);
    inspector = new CanvasPositionedInspector(
        workspace, content, "node:a",
        [this](const QRectF& rect, const QSizeF& menuSize) -> std::optional<QPointF> {
          asked.push_back(rect);
          EXPECT_EQ(menuSize, expectedMenu);
          if (fails) throw std::runtime_error("The Chain source runtime is unavailable.");
          return anchor;
        },
        [this](const std::exception& error) { errors.push_back(error.what()); });
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void settle() {
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  }
  QPoint menuInWindow() const { return inspector->menu().mapTo(&window, QPoint()); }
};

TEST_F(PositionedInspector, ShowsTheMenuOnlyWhereItWasPlacedForTheCurrentSituation) {
  settle();
  ASSERT_TRUE(inspector->isMenuVisible());
  EXPECT_EQ(asked.back(), QRectF(100, 50, 400, 300));
  EXPECT_EQ(inspector->menu().geometry(), QRect(30, 40, 120, 80));

  inspector->inputChanged();  // an edit of the graph
  EXPECT_FALSE(inspector->isMenuVisible());
  anchor = QPointF(60, 20);
  settle();
  EXPECT_EQ(inspector->menu().geometry(), QRect(60, 20, 120, 80));

  anchor.reset();
  inspector->inputChanged();
  settle();
  EXPECT_FALSE(inspector->isMenuVisible());  // nothing to place it by yet

  fails = true;
  inspector->inputChanged();
  settle();
  EXPECT_FALSE(inspector->isMenuVisible());
  EXPECT_EQ(errors, std::vector<std::string>{"The Chain source runtime is unavailable."});
}

TEST_F(PositionedInspector, ADraggedMenuStaysForItsSelectionInsideTheVisibleWorkspace) {
  settle();
  ASSERT_TRUE(inspector->isMenuVisible());
  const QPoint start = menuInWindow() + QPoint(60, 40);
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, start);
  QTest::mouseMove(window.windowHandle(), start + QPoint(20, 10));
  QTest::mouseMove(window.windowHandle(), start + QPoint(40, 15));
  QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, start + QPoint(40, 15));
  settle();
  EXPECT_EQ(inspector->drag().position, QPointF(70, 55));
  EXPECT_EQ(inspector->menu().geometry(), QRect(70, 55, 120, 80));

  const std::size_t asks = asked.size();
  inspector->inputChanged();  // a dragged menu stays visible and is not placed again
  EXPECT_TRUE(inspector->isMenuVisible());
  settle();
  EXPECT_EQ(asked.size(), asks);

  workspace->resize(150, 100);  // smaller than the menu's place: it keeps inside
  settle();
  EXPECT_EQ(inspector->menu().geometry().topLeft(), QPoint(30, 20));

  inspector->setSelectionKey("edge:e1");
  settle();
  EXPECT_EQ(asked.size(), asks + 1);  // another selection is placed automatically
  EXPECT_FALSE(inspector->drag().position);
  EXPECT_EQ(inspector->menu().geometry().topLeft(), QPoint(30, 40));
}

TEST_F(PositionedInspector, ContentRebuiltForAnotherSelectionIsMeasuredAndShown) {
  // The host's content makes its widgets again for the new selection while the menu is still
  // shown, then hands the menu over to that selection.
  settle();
  ASSERT_TRUE(inspector->isMenuVisible());
  delete body;
  body = new QWidget(content);
  body->setFixedSize(140, 90);
  content->layout()->addWidget(body);
  expectedMenu = QSizeF(140, 90);
  anchor = QPointF(50, 60);
  inspector->setSelectionKey("node:b");
  settle();
  ASSERT_TRUE(inspector->isMenuVisible());
  EXPECT_EQ(inspector->menu().geometry(), QRect(50, 60, 140, 90));
}

}  // namespace
}  // namespace canvas_positioned_inspector_tests
