/*
 * Checks the simulator button's look, its hover easing, its size and where it takes clicks. Time
 * moves only by hand: a test sends the pointer in or out, advances the clock's now, then calls
 * frame() so that the button catches up. Most checks read the resulting face() instead of pixels;
 * the last test grabs the button to see that the face is really drawn.
 */
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Simulator/ZelvoraSimulatorButtonStyle.hpp"
#include "support/ManualFrameClock.hpp"
#include "support/PointerHover.hpp"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace zelvora_simulator_button_style_tests {
namespace {

using zelvora::ZelvoraSimulatorButtonStyle;

// The first three fields are the button's state, the rest the face expected for it. strongOutline
// is compared only for buttons that are not primary.
struct LookCase {
  bool primary;
  bool enabled;
  bool hovered;
  QColor fill;
  bool wash;
  bool strongOutline;
  double lift;
  double opacity;
};

TEST(ZelvoraSimulatorButtonStyle, LooksFollowEnabledAndHoverTogether) {
  const QColor red(209, 31, 31), brightRed(240, 68, 68), white(255, 255, 255);
  const LookCase cases[] = {
      {true, true, true, brightRed, false, false, -1, 1},
      {true, true, false, red, false, false, 0, 1},
      {true, false, true, red, false, false, 0, 0.4},  // disabled under the pointer: plain, dimmed
      {false, true, true, white, true, true, -1, 1},
      {false, true, false, white, false, false, 0, 1},
      {false, false, true, white, false, false, 0, 0.4},
  };
  auto clock = std::make_shared<ManualFrameClock>();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.primary << c.enabled << c.hovered);
    ZelvoraSimulatorButtonStyle button("Run", c.primary, 120, 0.4, nullptr, clock);
    button.setEnabled(c.enabled);
    if (c.hovered) pointer(button, true);
    // A whole second is far past the 0.14 of the hover easing, so one frame brings the face to its
    // final values and they can be compared exactly.
    clock->now += 1;
    clock->frame();
    EXPECT_EQ(button.hovered(), c.hovered);  // kept whether or not enabled
    const auto face = button.face();
    EXPECT_EQ(face.fill.rgb(), c.fill.rgb());
    // Only the presence of the wash is checked, not its strength.
    EXPECT_EQ(face.overlay.alpha() > 0, c.wash);
    if (!c.primary) {
      EXPECT_EQ(face.outline, (c.strongOutline ? ZelvoraPalette::strongBorder() : ZelvoraPalette::border()).light);
    }
    EXPECT_EQ(face.lift, c.lift);
    EXPECT_DOUBLE_EQ(face.opacity, c.opacity);
  }
}

TEST(ZelvoraSimulatorButtonStyle, HoverEasesOverFourteenHundredthsOrAtOnceUnderReducedMotion) {
  auto clock = std::make_shared<ManualFrameClock>();
  ZelvoraSimulatorButtonStyle button("Run", true, 120, 0.4, nullptr, clock);
  pointer(button, true);
  // Half of the 0.14 has passed, so the lift must lie strictly between its ends; the next 0.08
  // makes 0.15, past the end, where it must be exactly -1.
  clock->now += 0.07;
  clock->frame();
  EXPECT_GT(button.face().lift, -1);
  EXPECT_LT(button.face().lift, 0);
  clock->now += 0.08;
  clock->frame();
  EXPECT_EQ(button.face().lift, -1);
  // Once the easing is over the button must let the frame clock rest, or it would keep asking for
  // frames with nothing to change.
  EXPECT_FALSE(clock->linkRunning());

  // The setting is shared by the whole program, so it is put back at the end; the checks between
  // are EXPECT, not ASSERT, so that a failure still reaches that line. No frame is run after the
  // pointer leaves, which shows that the change is immediate.
  ZelvoraReducedMotion::setEnabled(true);
  pointer(button, false);
  EXPECT_EQ(button.face().lift, 0);
  EXPECT_EQ(button.face().fill.rgb(), QColor(209, 31, 31).rgb());
  ZelvoraReducedMotion::setEnabled(false);
}

TEST(ZelvoraSimulatorButtonStyle, SizeAndPressingLeaveTheLookAlone) {
  auto clock = std::make_shared<ManualFrameClock>();
  ZelvoraSimulatorButtonStyle button("Go", false, 120, 0.4, nullptr, clock);
  EXPECT_EQ(button.sizeHint(), QSize(120, 42));
  EXPECT_TRUE(button.typography());
  ZelvoraSimulatorButtonStyle wide("A much longer title than that", false, 120, 0.4, nullptr, clock);
  // The width of 120 is a minimum: a short title keeps it and a long one widens the button.
  EXPECT_GT(wide.sizeHint().width(), 120);

  int clicks = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
  button.resize(button.sizeHint());
  // A copy taken before the press, so the checks while the mouse is held compare against the
  // resting look.
  const auto before = button.face();
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(60, 21));
  EXPECT_EQ(button.face().fill, before.fill);
  EXPECT_EQ(button.face().lift, before.lift);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 21));
  EXPECT_EQ(clicks, 1);
  // The very corner lies outside the rounded outline.
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(clicks, 1);
}

TEST(ZelvoraSimulatorButtonStyle, DrawsTheAccentAndDimsWhenDisabled) {
  auto clock = std::make_shared<ManualFrameClock>();
  ZelvoraSimulatorButtonStyle button("Run", true, 120, 0.4, nullptr, clock);
  button.resize(120, 42);
  auto pixel = [&] {
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const double scale = image.devicePixelRatio();
    // Four points in from the left edge at mid-height, where the plain fill is expected.
    return image.pixelColor(int(4 * scale), int(21 * scale));
  };
  const QColor enabled = pixel();
  EXPECT_EQ(enabled.rgb(), QColor(209, 31, 31).rgb());
  button.setEnabled(false);
  // Drawn at 0.4 over the window behind it.
  const QColor disabled = pixel();
  const QColor behind = button.palette().color(QPalette::Window);
  // For a window red of 240, say, this gives 83.6 + 144 = 227.6; the tolerance of 3 leaves room
  // for rounding in the blend.
  EXPECT_NEAR(disabled.red(), 0.4 * 209 + 0.6 * behind.red(), 3);
  EXPECT_NEAR(disabled.green(), 0.4 * 31 + 0.6 * behind.green(), 3);
}

}  // namespace
}  // namespace zelvora_simulator_button_style_tests
