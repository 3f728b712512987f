// The keyboard focus ring on a real display: drawn around the button or slider reached with Tab,
// following the keyboard from control to control, never for a click or a text field, left to a
// control's owner once it keeps the flag, and clipped by the scroll view a control lies in.
#include "Kit/ZelvoraFocusRing.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace ZelvoraFocusRingTests {

class ZelvoraFocusRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ring_ = ZelvoraFocusRing::install(*qApp);
    window_.setStyleSheet(QStringLiteral("background: white"));
    auto* column = new QVBoxLayout(&window_);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    first_ = new ZelvoraWorkspaceButton(QStringLiteral("First"), false);
    second_ = new ZelvoraWorkspaceButton(QStringLiteral("Second"), true);
    field_ = new QLineEdit;
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* control : {static_cast<QWidget*>(first_), static_cast<QWidget*>(second_), static_cast<QWidget*>(field_),
                             static_cast<QWidget*>(slider_)})
      column->addWidget(control);
    window_.resize(240, 260);
    ASSERT_TRUE(showActive(window_));
  }
  void TearDown() override { delete ring_; }

  // Shows `window` in front, holding the keyboard itself as the application's windows do at first.
  static bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return false;
    window.setFocus(Qt::ActiveWindowFocusReason);
    settle();
    return true;
  }
  static void settle() {
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  }
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    settle();
  }
  // The control the ring is drawn around now, or none.
  static QWidget* ringed() {
    QWidget* ring = ZelvoraFocusRing::shownRing();
    if (ring == nullptr) return nullptr;
    for (QWidget* control : ring->parentWidget()->findChildren<QWidget*>())
      if (control != ring && control->isVisible() &&
          ring->geometry().center() == QRect(control->mapTo(ring->parentWidget(), QPoint()), control->size()).center() &&
          ZelvoraFocusRing::takesPart(control))
        return control;
    return nullptr;
  }
  // Whether the window shows the ring's colour just left of `control`, on its outline.
  bool ringDrawnLeftOf(const QWidget* control) {
    const QImage image = window_.grab().toImage();
    const double scale = image.devicePixelRatio();
    const QPoint point = control->mapTo(&window_, QPoint(-2, control->height() / 2));
    const QColor colour = image.pixelColor(int(point.x() * scale), int(point.y() * scale));
    return colour.red() > colour.green() + 20;
  }

  ZelvoraFocusRing* ring_ = nullptr;
  QWidget window_;
  ZelvoraWorkspaceButton* first_ = nullptr;
  ZelvoraWorkspaceButton* second_ = nullptr;
  QLineEdit* field_ = nullptr;
  QSlider* slider_ = nullptr;
};

TEST_F(ZelvoraFocusRingTest, TabMovesTheRingFromControlToControlAndPassesOverTheTextField) {
  EXPECT_EQ(ZelvoraFocusRing::shownRing(), nullptr) << "no ring before the keyboard is used";
  EXPECT_FALSE(ringDrawnLeftOf(first_));
  press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), first_);
  EXPECT_EQ(ringed(), first_);
  EXPECT_TRUE(ringDrawnLeftOf(first_)) << "the ring is not on screen";
  press(Qt::Key_Tab);
  EXPECT_EQ(ringed(), second_);
  EXPECT_TRUE(ringDrawnLeftOf(second_));
  EXPECT_FALSE(ringDrawnLeftOf(first_)) << "the ring stayed behind";
  press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), field_);
  EXPECT_EQ(ZelvoraFocusRing::shownRing(), nullptr) << "a text field shows its own focus";
  press(Qt::Key_Tab);
  EXPECT_EQ(ringed(), slider_);
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(ringed(), second_) << "Shift+Tab shows it as Tab does";
}

TEST_F(ZelvoraFocusRingTest, AClickShowsNoRingAndAnOwnersFlagDecides) {
  QTest::mouseClick(second_, Qt::LeftButton);
  settle();
  ASSERT_EQ(QApplication::focusWidget(), second_);
  EXPECT_EQ(ZelvoraFocusRing::shownRing(), nullptr) << "a clicked button shows no ring";
  // Focus that comes back by other means keeps what the last Tab or click chose.
  window_.setFocus(Qt::OtherFocusReason);
  second_->setFocus(Qt::OtherFocusReason);
  settle();
  EXPECT_EQ(ZelvoraFocusRing::shownRing(), nullptr);

  // An owner keeping the flag (a modal's launch control) is not overruled by Tab or a click.
  ZelvoraFocusRing::setShowsRing(first_, false);
  window_.setFocus(Qt::OtherFocusReason);
  settle();
  press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), first_);
  EXPECT_EQ(ZelvoraFocusRing::shownRing(), nullptr);
  ZelvoraFocusRing::setShowsRing(first_, true);
  settle();
  EXPECT_EQ(ringed(), first_) << "the owner's flag shows the ring at once";
  QTest::mouseClick(first_, Qt::LeftButton);
  settle();
  EXPECT_EQ(ringed(), first_);
}

TEST_F(ZelvoraFocusRingTest, TheRingIsClippedByTheScrollViewItsControlLiesIn) {
  QWidget window;
  auto* area = new QScrollArea(&window);
  area->setGeometry(20, 20, 160, 60);
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  auto* content = new QWidget;
  content->resize(160, 200);
  auto* inside = new ZelvoraWorkspaceButton(QStringLiteral("Inside"), false, content);
  inside->setGeometry(0, 0, 160, 34);
  area->setWidget(content);
  window.resize(200, 120);
  ASSERT_TRUE(showActive(window));
  press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), inside);
  ASSERT_NE(ZelvoraFocusRing::shownRing(), nullptr);
  EXPECT_EQ(ZelvoraFocusRing::shownRing()->parentWidget(), area->viewport()) << "drawn outside the scroll view";
  // Scrolled out of sight, the ring goes with it.
  area->verticalScrollBar()->setValue(100);
  settle();
  ASSERT_NE(ZelvoraFocusRing::shownRing(), nullptr);
  EXPECT_EQ(ZelvoraFocusRing::shownRing()->geometry().center(),
            QRect(inside->mapTo(area->viewport(), QPoint()), inside->size()).center())
      << "the ring stayed where the control was";
}

}  // namespace ZelvoraFocusRingTests
