/*
 * Checks the workspace buttons: the subpixel shift they paint with, their cursors and how clicks
 * run their actions. A button's tracker is told a frame and a scale and turns them into the phase
 * the button paints with; while an enclosing tracked scroll area scrolls, the old phase stays. The
 * tests call frameChanged() themselves to get phases of known value. Painting is judged from
 * pictures of the window, the styles from the buttons they build.
 */
#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspaceButtonStyle.hpp"
#include "Controls/WorkspacePixelPhase.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Controls/WorkspaceScrollPaintModifier.hpp"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace workspace_button_style_tests {
namespace {

TEST(WorkspacePrimitiveButton, PixelPhasePutsTheFrameOnTheDeviceGrid) {
  struct Case {
    QRectF frame;
    double scale;
    QSizeF phase;
  };
  // On each axis the phase is the start minus its rounded place, plus half of the same difference
  // for the size. In the last row -0.25 × 2 = -0.5 rounds to -1, which is -0.5 points, and -0.25 -
  // (-0.5) = 0.25. At scale 1.5 a start of 11 gives 16.5, rounded to 17, so the phase is 11 - 17 /
  // 1.5 = -1/3.
  const Case cases[] = {
      {{10.3, 4, 20.3, 8}, 2, {-0.3, 0}},        // (10.3 - 10.5) + (20.3 - 20.5) / 2
      {{10, 4, 20, 8}, 1, {0, 0}},               // whole points at scale 1
      {{10.25, 0, 20, 10}, 2, {-0.25, 0}},       // 20.5 device pixels: the half goes away from zero, to 21
      {{10.3, 0.3, 20, 10}, 0, {0.3, 0.3}},      // a scale below 1 counts as 1
      {{11, 11, 20, 20}, 1.5, {-1.0 / 3, -1.0 / 3}},
      {{-0.25, 0, 10, 10}, 2, {0.25, 0}},        // -0.5 device pixels rounds to -1
  };
  for (const auto& [frame, scale, phase] : cases) {
    const QSizeF got = WorkspacePrimitiveButton::pixelPhase(frame, scale);
    EXPECT_NEAR(got.width(), phase.width(), 1e-12) << frame.x() << " at " << scale;
    EXPECT_NEAR(got.height(), phase.height(), 1e-12) << frame.y() << " at " << scale;
  }
}

TEST(WorkspacePrimitiveButton, PhaseStaysFrozenWhileATrackedScrollAreaScrolls) {
  QScrollArea area;
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  auto* button = WorkspacePlainButtonStyle{}.makeTextButton(QStringLiteral("Go"), {});
  layout->addWidget(button);
  area.setWidget(content);
  auto* tracking = WorkspaceScrollPaintModifier::workspaceScrollTracking(area);
  auto& phase = button->pixelPhaseTracker();

  // A gesture on the viewport: scrolling from its first phase to its end.
  const auto wheel = [&](Qt::ScrollPhase scrollPhase) {
    QWheelEvent event(QPointF(5, 5), area.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -10), Qt::NoButton,
                      Qt::NoModifier, scrollPhase, false);
    QCoreApplication::sendEvent(area.viewport(), &event);
  };
  wheel(Qt::ScrollBegin);
  EXPECT_TRUE(WorkspaceScrollPaintModifier::workspaceScrollInProgress(button));
  phase.frameChanged(QRectF(10.3, 0, 20.3, 10), 2);
  EXPECT_EQ(button->paintPhase(), QSizeF(0, 0));
  wheel(Qt::ScrollMomentum);
  EXPECT_TRUE(tracking->scrolling());
  wheel(Qt::ScrollEnd);
  EXPECT_FALSE(WorkspaceScrollPaintModifier::workspaceScrollInProgress(button));
  // The frame that was ignored during the gesture is reported again after its end, and now it
  // counts: the phase goes from 0 to -0.3.
  phase.frameChanged(QRectF(10.3, 0, 20.3, 10), 2);
  EXPECT_NEAR(button->paintPhase().width(), -0.3, 1e-12);

  // A plain wheel step scrolls until it has been at rest for a moment.
  wheel(Qt::NoScrollPhase);
  EXPECT_TRUE(tracking->scrolling());
  // No end event follows a plain step, so the end can only come from time passing. qWaitFor runs
  // the event loop meanwhile and gives up after two seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !tracking->scrolling(); }, 2000));

  // Outside any tracked area every frame change counts.
  WorkspacePrimitiveButton loose(std::nullopt, {});
  loose.pixelPhaseTracker().frameChanged(QRectF(0, 10.3, 5, 20.3), 2);
  EXPECT_NEAR(loose.paintPhase().height(), -0.3, 1e-12);
  EXPECT_FALSE(loose.role().has_value());
  EXPECT_EQ(WorkspacePrimitiveButton(WorkspaceButtonRole::destructive, {}).role(), WorkspaceButtonRole::destructive);
}

// A button moved by its phase still shows a part of its label that fades by an effect of its own,
// on the screen and in a picture taken of the window.
TEST(WorkspacePrimitiveButton, AMovedButtonKeepsAFadedPartOfItsLabel) {
  QWidget window;
  window.resize(160, 100);
  auto* button = new WorkspacePrimitiveButton(std::nullopt, {}, QBoxLayout::LeftToRight, &window);
  button->setGeometry(20, 20, 100, 60);
  auto* faded = new QWidget(button);
  // In window coordinates the patch covers x 30 to 70 and y 30 to 60. The point called inside is
  // its centre; beside, at x 140, is past the button's right edge at 120.
  faded->setGeometry(10, 10, 40, 30);
  faded->setAutoFillBackground(true);
  QPalette colours = faded->palette();
  colours.setColor(QPalette::Button, Qt::blue);  // a button's children fill with its background role
  faded->setPalette(colours);
  auto* fade = new QGraphicsOpacityEffect(faded);
  fade->setOpacity(0.6);
  faded->setGraphicsEffect(fade);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // 20.3 at scale 2 is 40.6 device pixels, rounded to 41 or 20.5 points, so the phase is -0.2
  // across. Without a phase the pictures would only show an unmoved button.
  button->pixelPhaseTracker().frameChanged(QRectF(20.3, 20, 100, 60), 2);
  ASSERT_NE(button->paintPhase(), QSizeF(0, 0));
  button->update();

  // Blue minus red is near zero on a grey background and large on the patch, so the check needs no
  // exact colour. The image is in device pixels, hence the factor on the point.
  const auto blueOver = [](const QImage& image, QPoint at) {
    const QColor colour = image.pixelColor(at * image.devicePixelRatio());
    return colour.blue() - colour.red();
  };
  const QPoint inside(50, 45);
  const QPoint beside(140, 45);
  EXPECT_GT(blueOver(window.grab().toImage(), inside), 60) << "picture";
  EXPECT_LT(std::abs(blueOver(window.grab().toImage(), beside)), 10) << "picture";
  QImage shown;
  // The screen follows the paint with a delay, so the grab is repeated until the patch appears.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        shown = window.screen()->grabWindow(window.winId()).toImage();
        return blueOver(shown, inside) > 60;
      },
      2000))
      << "screen";
}

// A button laid out to no size (a row collapsed in a transition) keeps its phase: the window
// draws around it without picturing it (a picture of nothing is an empty pixmap Qt cannot paint
// into, and warns of).
TEST(WorkspacePrimitiveButton, AButtonOfNoSizeWithAPhaseDrawsNothing) {
  QWidget window;
  window.resize(160, 100);
  std::vector<WorkspacePrimitiveButton*> buttons;
  for (const QRect& geometry : {QRect(20, 20, 0, 0), QRect(20, 40, 60, 0), QRect(100, 20, 0, 40)}) {
    auto* button = new WorkspacePrimitiveButton(std::nullopt, {}, QBoxLayout::LeftToRight, &window);
    button->setGeometry(geometry);
    buttons.push_back(button);
  }
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (WorkspacePrimitiveButton* button : buttons) {
    // A third of a point at scale 1.5 is half a device pixel: 20 1/3 becomes 30.5. Whichever way
    // that rounds, a third of a point remains, so each of the three buttons has a phase to paint
    // with.
    button->pixelPhaseTracker().frameChanged(QRectF(button->geometry()).translated(1.0 / 3, 1.0 / 3), 1.5);
    ASSERT_NE(button->paintPhase(), QSizeF(0, 0));
  }
  // repaint() draws at once, grab() draws into a picture, and the short wait lets queued paints
  // run, so the buttons without a size meet all three paths.
  window.repaint();
  (void)window.grab();
  QTest::qWait(20);
}

TEST(WorkspaceButtonCursorModifier, PointerFollowsEnabledStateAndDisabledChoice) {
  struct Case {
    WorkspaceDisabledButtonCursor disabled;
    Qt::CursorShape whenDisabled;
  };
  for (const auto& [disabled, whenDisabled] : {Case{WorkspaceDisabledButtonCursor::pointer, Qt::PointingHandCursor},
                                               Case{WorkspaceDisabledButtonCursor::arrow, Qt::ArrowCursor},
                                               Case{WorkspaceDisabledButtonCursor::notAllowed, Qt::ForbiddenCursor}}) {
    std::unique_ptr<WorkspacePrimitiveButton> button(WorkspacePlainButtonStyle{disabled}.makeBody({}));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    button->setEnabled(false);
    EXPECT_EQ(button->cursor().shape(), whenDisabled);
    button->setEnabled(true);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
  }
}

TEST(WorkspacePlainButtonStyle, AClickAnywhereOnTheLabelRunsTheActionOnce) {
  int runs = 0;
  std::unique_ptr<WorkspacePrimitiveButton> button(
      WorkspacePlainButtonStyle{}.makeTextButton(QStringLiteral("Reset"), [&] { ++runs; }));
  // Larger than its hint, the button has room to spare around the text; a click at (2, 2), close
  // to the corner, must run the action just as one in the middle does.
  button->resize(button->sizeHint() + QSize(20, 10));
  button->show();
  EXPECT_EQ(WorkspacePlainButtonStyle::textLabel(*button)->text(), QStringLiteral("Reset"));
  QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
  EXPECT_EQ(runs, 2);
  button->setEnabled(false);
  QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(runs, 2);
}

TEST(WorkspaceButtonStyle, StandardButtonShowsNotAllowedWhenDisabledAndRunsItsAction) {
  int runs = 0;
  std::unique_ptr<ZelvoraWorkspaceButton> button(WorkspaceButtonStyle{true, true}.makeBody(QStringLiteral("Apply"), [&] { ++runs; }));
  EXPECT_TRUE(button->primary());
  EXPECT_TRUE(button->typography());
  button->resize(160, 42);
  button->show();
  QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
  // This style is given no disabled cursor, unlike the plain one, and shows the forbidden cursor.
  // The face must also report no lift once the button is disabled.
  button->setEnabled(false);
  EXPECT_EQ(button->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(button->face().lift, 0);
}

}  // namespace
}  // namespace workspace_button_style_tests
