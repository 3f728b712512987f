/*
 * Drives an expanding menu on a small canvas through opening, closing, reopening, dismissal and
 * drawing, with a hand-moved clock in place of real time. setOpen mounts the panel at once, but
 * the expansion waits for a turn of the event loop, and closing unmounts the panel once a timed
 * wait ends. Tests therefore run the posted events first, then move the clock, then ask for a
 * frame or finish the wait. Reduced motion is a process-wide switch, so the tests that turn it on
 * turn it off again before they end.
 */
#include "ChainPanels/ZelvoraExpandingCanvasMenu.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "support/ManualFrameClock.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelvora_expanding_canvas_menu_tests {
namespace {

// A panel with a fixed ideal size.
class SizedPanel : public QWidget {
 public:
  explicit SizedPanel(QSize size) : size_(size) {}
  QSize sizeHint() const override { return size_; }

 private:
  QSize size_;
};

// A 600 by 400 canvas with one menu on it. The canvas is the menu's parent and deletes it, so menu
// is a plain pointer that stays valid as long as the fixture does.
struct MenuFixture {
  explicit MenuFixture(ZelvoraExpandingCanvasMenu::Configuration configuration = {}) {
    canvas.resize(600, 400);
    // Defaults fill in just what the test left unset, so a test can pass a configuration with a
    // single option.
    if (configuration.collapsedSize.isEmpty()) configuration.collapsedSize = QSizeF(40, 30);
    if (!configuration.panel) configuration.panel = [] { return new SizedPanel(QSize(220, 160)); };
    if (!configuration.launcher) configuration.launcher = [] { return new QLabel("Menu"); };
    menu = new ZelvoraExpandingCanvasMenu(std::move(configuration), &canvas, clock);
    // With the collapsed size of 40 by 30 this puts the right edge at 580 and the bottom edge at
    // 50, the anchors that the geometry checks below count from.
    menu->move(540, 20);
    canvas.show();
  }
  // Lets the opening yield run, then ends every animation.
  void settle() {
    // The order matters: the expansion starts in this turn of the event loop, so a clock moved
    // before it would not carry the animation forward.
    QCoreApplication::processEvents();
    clock->now += 1;
    clock->frame();
  }

  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  QWidget canvas;
  ZelvoraExpandingCanvasMenu* menu = nullptr;
};

TEST(ZelvoraExpandingCanvasMenu, OpensAfterOneYieldAndClosesAfterTheWait) {
  MenuFixture fixture;
  ZelvoraExpandingCanvasMenu& menu = *fixture.menu;
  EXPECT_EQ(menu.size(), QSize(40, 30));
  EXPECT_FALSE(menu.isMounted());
  EXPECT_EQ(menu.containerSize(), QSizeF(40, 30));
  // Equal to half the collapsed height of 30, which makes the ends of the closed shape fully
  // round.
  EXPECT_EQ(menu.cornerRadius(), 15);
  EXPECT_EQ(menu.borderWidth(), 0);

  menu.setOpen(true);
  // Mounted at once, collapsed and clear; the launcher hides.
  EXPECT_TRUE(menu.isMounted());
  EXPECT_FALSE(menu.isExpanded());
  EXPECT_EQ(menu.panelScale(), 0.88);
  EXPECT_EQ(menu.panelOpacity(), 0);
  EXPECT_EQ(menu.borderWidth(), 1);
  EXPECT_TRUE(menu.launcherHidden());
  EXPECT_FALSE(ZelvoraExpandingCanvasMenu::canvasMenuOwnsSurface(menu.panel()));
  QCoreApplication::processEvents();
  EXPECT_TRUE(menu.isExpanded());
  // No frame is asked for here: the size is worked out from the clock when it is read. The checks
  // ask just for a value strictly between 40 and 220, so they do not depend on the easing curve.
  fixture.clock->now += 0.11;
  const QSizeF halfway = menu.containerSize();
  EXPECT_GT(halfway.width(), 40);
  EXPECT_LT(halfway.width(), 220);
  fixture.clock->now += 1;
  fixture.clock->frame();
  EXPECT_EQ(menu.containerSize(), QSizeF(220, 160));
  EXPECT_EQ(menu.cornerRadius(), 8);
  EXPECT_EQ(menu.shadowOpacity(), 0.12);
  EXPECT_EQ(menu.panelScale(), 1);
  // Anchored at the top trailing corner: the container grows leftwards and down from it.
  EXPECT_EQ(menu.container()->geometry(), QRect(580 - 220, 20, 220, 160));
  EXPECT_TRUE(menu.panel()->isEnabled());

  menu.setOpen(false);
  // isExpanded tells where the menu is heading and drops at once, while isMounted stays true until
  // the shrinking is over.
  EXPECT_FALSE(menu.isExpanded());
  EXPECT_TRUE(menu.isMounted());
  // The shrinking panel is still on screen, so it must take neither keys nor clicks; clicks pass
  // through to what lies beneath.
  EXPECT_FALSE(menu.panel()->isEnabled());
  EXPECT_TRUE(menu.panel()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Without the delay the launcher comes back as soon as the menu closes.
  EXPECT_FALSE(menu.launcherHidden());
  // The size is asserted first because the next line reads element 0. The one pending entry is the
  // 0.22 second wait whose end unmounts the panel.
  ASSERT_EQ(fixture.clock->animations.size(), 1u);
  EXPECT_EQ(fixture.clock->animations[0].seconds, 0.22);
  fixture.clock->finishAnimation();
  EXPECT_FALSE(menu.isMounted());
  EXPECT_EQ(menu.panel(), nullptr);
}

TEST(ZelvoraExpandingCanvasMenu, ReopeningDuringTheCloseWaitKeepsThePanel) {
  MenuFixture fixture(ZelvoraExpandingCanvasMenu::Configuration{.delaysLauncherOnClose = true});
  ZelvoraExpandingCanvasMenu& menu = *fixture.menu;
  menu.setOpen(true);
  fixture.settle();
  // Kept to compare identity later: reopening must reuse this very widget, with whatever state it
  // holds, and not build a new one.
  QWidget* panel = menu.panel();
  menu.setOpen(false);
  // The launcher stays hidden until the panel goes.
  EXPECT_TRUE(menu.launcherHidden());
  menu.setOpen(true);
  // The wait begun by the close runs out after the menu was reopened. Its end must not unmount the
  // panel that is in use again.
  fixture.clock->finishAnimation();
  EXPECT_TRUE(menu.isMounted());
  EXPECT_EQ(menu.panel(), panel);
  fixture.settle();
  EXPECT_TRUE(menu.isExpanded());

  // Closing during the opening yield: the run is cancelled before it expands.
  menu.setOpen(false);
  fixture.clock->finishAnimation();
  EXPECT_FALSE(menu.launcherHidden());
  // No events run between these two calls, so the expansion is still queued when the close
  // arrives. The next turn of the loop must find it cancelled.
  menu.setOpen(true);
  menu.setOpen(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(menu.isExpanded());
}

TEST(ZelvoraExpandingCanvasMenu, OpenSizeFollowsTheGivenOrMeasuredSize) {
  struct Case {
    std::optional<double> width, height;
    QSize panel;
    QSizeF open;
  };
  // In order: a given size wins over the panel's 120 by 80; with none given the panel's own size
  // is used; a panel of 20 by 10 is raised to the collapsed 40 by 30; and with just a height of 90
  // given, the width of 220 is still measured.
  for (const Case& c : {Case{300, 200, {120, 80}, {300, 200}}, Case{{}, {}, {220, 160}, {220, 160}},
                        Case{{}, {}, {20, 10}, {40, 30}}, Case{{}, 90, {220, 160}, {220, 90}}}) {
    ZelvoraExpandingCanvasMenu::Configuration configuration;
    configuration.expandedWidth = c.width;
    configuration.expandedHeight = c.height;
    configuration.panel = [size = c.panel] { return new SizedPanel(size); };
    MenuFixture fixture(std::move(configuration));
    fixture.menu->setOpen(true);
    fixture.settle();
    EXPECT_EQ(fixture.menu->containerSize(), c.open) << c.panel.width();
  }
}

TEST(ZelvoraExpandingCanvasMenu, BottomAnchoredGrowsUpwards) {
  MenuFixture fixture(ZelvoraExpandingCanvasMenu::Configuration{.bottomAnchored = true});
  fixture.menu->setOpen(true);
  fixture.settle();
  // The bottom edge stays at 50 and the top goes to 50 - 160 = -110, above the canvas: the
  // container is not pushed back inside.
  EXPECT_EQ(fixture.menu->container()->geometry(), QRect(580 - 220, 50 - 160, 220, 160));
  EXPECT_EQ(fixture.menu->cornerRadius(), 6);
}

TEST(ZelvoraExpandingCanvasMenu, ReducedMotionOpensAndClosesAtOnce) {
  ZelvoraReducedMotion::setEnabled(true);
  MenuFixture fixture;
  fixture.menu->setOpen(true);
  // The clock is not moved in this part. One turn of the event loop is enough to reach the full
  // size and opacity.
  QCoreApplication::processEvents();
  EXPECT_EQ(fixture.menu->containerSize(), QSizeF(220, 160));
  EXPECT_EQ(fixture.menu->panelOpacity(), 1);
  fixture.menu->setOpen(false);
  EXPECT_FALSE(fixture.menu->isMounted());
  // The close left no wait behind, so nothing can fire later on a menu that is already unmounted.
  EXPECT_TRUE(fixture.clock->animations.empty());
  EXPECT_EQ(fixture.menu->containerSize(), QSizeF(40, 30));
  ZelvoraReducedMotion::setEnabled(false);

  // Turning it on settles a menu caught closing.
  fixture.menu->setOpen(true);
  fixture.settle();
  fixture.menu->setOpen(false);
  ZelvoraReducedMotion::setEnabled(true);
  fixture.menu->reducedMotionChanged();
  EXPECT_FALSE(fixture.menu->isMounted());
  // The wait from the animated close ends after the menu was already settled, and must leave it as
  // it is.
  fixture.clock->finishAnimation();
  EXPECT_FALSE(fixture.menu->isMounted());
  ZelvoraReducedMotion::setEnabled(false);
}

// Closed with the keyboard in its panel (Escape in the graph settings' field), the menu gives the
// keyboard back to its launcher, the control that opened it: the panel, disabled as it shrank,
// left it nowhere. With and without the shrinking's wait.
TEST(ZelvoraExpandingCanvasMenu, ClosedWithTheKeyboardInsideItGivesItBackToTheLauncher) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "animated");
    ZelvoraReducedMotion::setEnabled(reduced);
    ZelvoraExpandingCanvasMenu::Configuration configuration;
    QPointer<QPushButton> launcher;
    QPointer<QLineEdit> field;
    configuration.launcher = [&launcher] { return launcher = new QPushButton("Settings"); };
    configuration.panel = [&field] {
      auto* panel = new SizedPanel(QSize(220, 160));
      field = new QLineEdit(panel);
      return panel;
    };
    // The factories hold references to launcher and field, which are declared before the fixture
    // and so outlive the menu that calls them.
    MenuFixture fixture(configuration);
    fixture.canvas.activateWindow();
    // Qt gives a widget the keyboard focus only in an active window, so without this wait the
    // focus checks would fail for reasons outside the menu.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.canvas));
    fixture.menu->setOpen(true);
    fixture.settle();
    // The field is created by the panel factory, so it is null until the menu has been opened.
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    fixture.menu->setOpen(false);
    // Checked at once and again after settling, since the end of the shrinking must not take the
    // focus away again.
    EXPECT_EQ(QApplication::focusWidget(), launcher.data());
    fixture.settle();
    EXPECT_EQ(QApplication::focusWidget(), launcher.data());
  }
  ZelvoraReducedMotion::setEnabled(false);
}

TEST(ZelvoraExpandingCanvasMenu, PressesOutsideDismissOnlyWhileOpen) {
  int dismissals = 0;
  ZelvoraExpandingCanvasMenu::Configuration configuration;
  configuration.onOutsidePointerDown = [&] { ++dismissals; };
  configuration.outsideDismiss = &ZelvoraExpandingCanvasMenu::installPressOutsideDetector;
  MenuFixture fixture(std::move(configuration));
  QTest::mouseClick(&fixture.canvas, Qt::LeftButton, {}, QPoint(50, 300));
  EXPECT_EQ(dismissals, 0);
  fixture.menu->setOpen(true);
  fixture.settle();
  QTest::mouseClick(fixture.menu->panel(), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(dismissals, 0);
  // The handler counts and does not close the menu, so the middle click below is also made while
  // it is open. A right press outside dismisses as a left one would; a middle press leaves the
  // count at 1.
  QTest::mouseClick(&fixture.canvas, Qt::RightButton, {}, QPoint(50, 300));
  EXPECT_EQ(dismissals, 1);
  QTest::mouseClick(&fixture.canvas, Qt::MiddleButton, {}, QPoint(50, 300));
  EXPECT_EQ(dismissals, 1);
}

TEST(ZelvoraExpandingCanvasMenu, DrawsTheOpenPanelOnTheSurface) {
  MenuFixture fixture;
  QPalette palette = fixture.canvas.palette();
  // A colour unlike the surface, so that the two pixels read below cannot be mistaken for each
  // other.
  palette.setColor(QPalette::Window, QColor(200, 40, 200));
  fixture.canvas.setPalette(palette);
  fixture.canvas.setAutoFillBackground(true);
  fixture.menu->setOpen(true);
  fixture.settle();
  const QImage image = fixture.canvas.grab().toImage();
  // Scale 2: the panel's middle is the surface colour, outside it the canvas shows.
  const QColor inside = image.pixelColor(2 * (580 - 110), 2 * (20 + 80));
  // The point (580 - 110, 20 + 80) = (470, 100) is the middle of the 220 by 160 panel, read at
  // pixel (940, 200).
  EXPECT_EQ(inside, ZelvoraPalette::surface().resolve(false));
  EXPECT_EQ(image.pixelColor(2 * 100, 2 * 300), QColor(200, 40, 200));
}

}  // namespace
}  // namespace zelvora_expanding_canvas_menu_tests
