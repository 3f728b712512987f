/*
 * Checks the caret view on its own and inside small parent widgets: where its bar lies, when its
 * handle takes a press, which colours it shows and when its blink timer runs. The last case covers
 * the two free functions that pin a view to its parent and raise it among its siblings. The handle
 * case needs real mouse events, so it shows its window and waits for exposure first.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "Widgets/MTCaretHandle.hpp"
#include "Widgets/MTCaretView.hpp"
#include "Widgets/MTEditableMathLabel.hpp"
#include "Widgets/MTViewPinning.hpp"

namespace mt_caret_view_test {
namespace {

TEST(MTCaretViewTest, TheBarScalesWithTheFontAndFillsASlot) {
  struct Case {
    double fontSize;
    std::optional<QRectF> slot;
    QRectF bar;
    double baselineScale;
  };
  const QPointF baseline(50, 40);
  // The bar starts one unit left of the position, 50 - 1 = 49, and is as tall as the font size. A
  // slot replaces only the vertical extent: y 5 and height 40 come from it, while x stays 49
  // instead of becoming 48.
  const Case cases[] = {
      {30, std::nullopt, {49, 17, 1, 30}, 1},
      {15, std::nullopt, {49, 29, 1, 15}, 0.5},
      {30, QRectF(48, 5, 20, 40), {49, 5, 1, 40}, 1},
  };
  for (const auto& c : cases) {
    MTCaretView caret(nullptr);
    caret.setFontSize(c.fontSize);
    caret.setPosition(baseline);
    if (c.slot) caret.setSlotBounds(*c.slot);
    EXPECT_EQ(caret.barFrame(), c.bar) << c.fontSize;
    EXPECT_EQ(caret.baselineScale(), c.baselineScale);
  }
}

TEST(MTCaretViewTest, TheHandleAnswersItsWholeHitAreaOnlyWhenShown) {
  QWidget parent;
  parent.resize(200, 200);
  auto* caret = new MTCaretView(nullptr);
  caret->setParent(&parent);
  caret->setFontSize(15);
  caret->setPosition({100, 60});
  caret->setCaretColor(Qt::blue);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  // The handle's frame is in the caret's coordinates; adding the caret's origin gives the
  // parent's, which the window events below use.
  const QRectF shape = caret->handle().frame().translated(caret->geometry().topLeft());
  // Outside the drawn tag, inside the 44 × 44 square around it.
  const QPoint nearby = (shape.center() + QPointF(shape.width() / 2 + 8, 0)).toPoint();
  // The press goes to the window, so Qt's own hit testing picks the receiver. An opaque handle
  // shows that it was hit; the colour is read before the release, which fades it again.
  const auto pressed = [&] {
    QTest::mousePress(parent.windowHandle(), Qt::LeftButton, {}, nearby);
    const bool began = caret->handle().color().alphaF() > 0.99f;
    QTest::mouseRelease(parent.windowHandle(), Qt::LeftButton, {}, nearby);
    return began;
  };
  EXPECT_FALSE(pressed());
  caret->showHandle(true);
  EXPECT_TRUE(pressed());
  caret->showHandle(false);
  caret->setCaretColor(Qt::blue);
  EXPECT_FALSE(pressed());
}

TEST(MTCaretViewTest, OneBlinkTimerWhileInAView) {
  QWidget parent;
  auto* caret = new MTCaretView(nullptr);
  EXPECT_EQ(caret->blinkTimer(), nullptr);
  // A timer left over from either round would show up in the child count below.
  for (int i = 0; i < 2; ++i) {
    caret->setParent(&parent);
    caret->setParent(nullptr);
  }
  EXPECT_EQ(caret->blinkTimer(), nullptr);
  caret->setParent(&parent);
  EXPECT_EQ(caret->findChildren<QTimer*>().size(), 1);
  ASSERT_TRUE(caret->blinkTimer()->isActive());
  EXPECT_GT(caret->blinkTimer()->remainingTime(), 500);  // a fresh caret stays lit 0.7 s
  caret->blink();
  EXPECT_TRUE(caret->blinker().isHidden());
  caret->delayBlink();
  EXPECT_FALSE(caret->blinker().isHidden());
}

TEST(MTCaretViewTest, HandleColoursFollowTheInteraction) {
  MTCaretView caret(nullptr);
  caret.setCaretColor(Qt::blue);
  EXPECT_NEAR(caret.handle().color().alphaF(), 0.7, 1e-3);
  caret.handle().interactionBegan();
  EXPECT_NEAR(caret.handle().color().alphaF(), 1.0, 1e-3);
  caret.handle().interactionEnded();
  EXPECT_NEAR(caret.handle().color().alphaF(), 0.6, 1e-3);
  EXPECT_EQ(caret.blinker().palette().color(QPalette::Window), QColor(Qt::blue));
}

TEST(MTCaretViewTest, PinningAndRaising) {
  QWidget orphan, parent, stranger;
  MTPinToSuperview(orphan, 1, 2, 3, 4);  // no parent: nothing happens
  orphan.resize(10, 10);
  EXPECT_EQ(orphan.size(), QSize(10, 10));

  parent.resize(100, 50);
  parent.show();
  auto* pinned = new QWidget(&parent);
  auto* other = new QWidget(&parent);
  MTPinToSuperview(*pinned, 1, 2, 3, 4);
  // Width 120 - 2 - 4 = 114 and height 60 - 1 - 3 = 56.
  parent.resize(120, 60);
  EXPECT_EQ(pinned->geometry(), QRect(2, 1, 114, 56));
  // The last child is the front-most, so a refused raise leaves the later-created sibling at the
  // back of the list.
  MTBringSubviewToFront(stranger, pinned);
  EXPECT_EQ(parent.children().back(), other);
  MTBringSubviewToFront(parent, pinned);
  EXPECT_EQ(parent.children().back(), pinned);
}

}  // namespace
}  // namespace mt_caret_view_test
