// The positioned inspector places its menu a turn after each change, keeps it out of sight (and out
// of the pointer's way) meanwhile, and keeps a dragged menu where it was dropped for its selection.
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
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
  std::vector<ChainBounds> askedControls;
  QWidget window;
  QWidget* workspace = new QWidget(&window);
  // A button of the canvas's toolbar, which the menu keeps clear of; and one hidden.
  QPushButton* button = new QPushButton(workspace);
  QPushButton* hiddenButton = new QPushButton(workspace);
  QWidget* content = new QWidget;
  // The menu's body, a field until a case makes another one.
  QLineEdit* field = new QLineEdit;
  QWidget* body = field;
  CanvasPositionedInspector* inspector = nullptr;

  PositionedInspector() {
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    body->setFixedSize(120, 80);
    layout->addWidget(body);
    window.resize(600, 500);
    workspace->setGeometry(100, 50, 400, 300);
    button->setGeometry(300, 10, 60, 30);
    hiddenButton->setGeometry(10, 250, 60, 30);
    hiddenButton->hide();
    inspector = new CanvasPositionedInspector(
        workspace, content, "node:a",
        [this](const QRectF& rect, const QSizeF& menuSize, const std::vector<ChainBounds>& controls) -> std::optional<QPointF> {
          asked.push_back(rect);
          askedControls = controls;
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

// What lies under the menu: one colour, counting the presses that reach it.
struct Canvas : QWidget {
  static constexpr QRgb colour = 0xff147828;
  int presses = 0;
  using QWidget::QWidget;
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(colour)); }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST_F(PositionedInspector, ShowsTheMenuOnlyWhereItWasPlacedForTheCurrentSituation) {
  settle();
  ASSERT_TRUE(inspector->isMenuVisible());
  EXPECT_EQ(asked.back(), QRectF(100, 50, 400, 300));
  ASSERT_EQ(askedControls.size(), 1u) << "the shown buttons, and only those, are the controls to keep clear of";
  EXPECT_EQ(askedControls[0].minX, 300);
  EXPECT_EQ(askedControls[0].minY, 10);
  EXPECT_EQ(askedControls[0].maxX, 360);
  EXPECT_EQ(askedControls[0].maxY, 40);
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

TEST_F(PositionedInspector, AMenuWaitingForItsPlaceKeepsTheKeyboardButShowsNothingAndTakesNoClick) {
  auto* canvas = new Canvas(workspace);
  canvas->setGeometry(workspace->rect());
  canvas->lower();
  canvas->show();
  // Somewhere else for the keyboard to go, as the canvas's buttons are.
  auto* button = new QPushButton("Clear", &window);
  button->move(10, 10);
  button->show();
  settle();
  ASSERT_TRUE(inspector->isMenuVisible());
  QApplication::setActiveWindow(&window);
  field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field);

  // An edit made from the field, with nowhere to place the menu for a while.
  anchor.reset();
  inspector->inputChanged();
  settle();
  ASSERT_FALSE(inspector->isMenuVisible());
  EXPECT_EQ(QApplication::focusWidget(), field) << "the field lost the keyboard";
  const QRect unplaced(menuInWindow(), inspector->menu().size());
  ASSERT_FALSE(unplaced.isEmpty());
  const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
  const double scale = screen.devicePixelRatio();
  int other = 0;
  for (int y = unplaced.top(); y <= unplaced.bottom(); ++y)
    for (int x = unplaced.left(); x <= unplaced.right(); ++x) other += screen.pixel(int(x * scale), int(y * scale)) != Canvas::colour;
  EXPECT_EQ(other, 0) << "the waiting menu is drawn over the canvas";
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, unplaced.center());
  EXPECT_EQ(canvas->presses, 1) << "the waiting menu took a click meant for the canvas";

  // Typing goes on into the field, which keeps it once the menu is placed again.
  QTest::keyClick(window.windowHandle(), Qt::Key_X);
  anchor = QPointF(60, 20);
  inspector->inputChanged();
  settle();
  ASSERT_TRUE(inspector->isMenuVisible());
  EXPECT_EQ(QApplication::focusWidget(), field);
  EXPECT_EQ(field->text(), "x");
  const QImage placed = window.screen()->grabWindow(window.winId()).toImage();
  EXPECT_NE(placed.pixel(QPoint(int((menuInWindow().x() + 60) * scale), int((menuInWindow().y() + 40) * scale))), Canvas::colour)
      << "the placed menu is not drawn";
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, menuInWindow() + QPoint(60, 40));
  EXPECT_EQ(canvas->presses, 1) << "a click on the placed menu reached the canvas";
}

}  // namespace
}  // namespace canvas_positioned_inspector_tests
