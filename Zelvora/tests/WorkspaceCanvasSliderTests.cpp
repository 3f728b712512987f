/*
 * Checks the canvas slider as its owner hears it. A fixture places the slider in a window, hands
 * it a description and records its callbacks in one log. Input becomes a value, is snapped to the
 * step if there is one, and reaches onChange at once or, when coalescing, with the next frame of
 * the manual clock; drags and held arrow keys are wrapped in a begin and an end. The tests compare
 * the whole log, so the order and number of calls count as much as the values.
 */
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "support/ManualFrameClock.hpp"
#include "support/RenderWidget.hpp"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace workspace_canvas_slider_tests {
namespace {

struct Recorder {
  std::vector<std::string> log;
  WorkspaceCanvasSlider description(double value, std::optional<double> step, bool coalesces, bool showsValue) {
    WorkspaceCanvasSlider slider;
    slider.value = value;
    slider.step = step;
    slider.coalescesContinuousChanges = coalesces;
    slider.showsValue = showsValue;
    // to_string writes six decimals, so five characters keep a value as 0.500 or 1.200. Both
    // callbacks hold this recorder's address, so it must stay where it is while a slider uses the
    // description.
    slider.onChange = [this](double value) { log.push_back(std::to_string(value).substr(0, 5)); };
    slider.onEditingChanged = [this](bool editing) { log.push_back(editing ? "begin" : "end"); };
    return slider;
  }
};

// A slider 214 points wide: with the 14-point knob, x = 7 + 200 × fraction.
struct SliderFixture {
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  QWidget window;
  WorkspaceCanvasSliderControl* slider = new WorkspaceCanvasSliderControl(&window, clock);
  QLineEdit* other = new QLineEdit(&window);
  Recorder recorder;

  SliderFixture(double value, std::optional<double> step, bool coalesces, bool showsValue = true) {
    window.resize(300, 80);
    slider->setGeometry(0, 0, 214, 20);
    other->setGeometry(0, 40, 100, 20);
    slider->apply(recorder.description(value, step, coalesces, showsValue));
    window.show();
  }
  // at(0.375) is x = 7 + 75 = 82, and the slider gets (82 - 7) / 200 = 0.375 back from it. The
  // conversion to int drops parts of a point, so only multiples of 0.005 come back exactly.
  QPoint at(double fraction) const { return QPoint(int(7 + 200 * fraction), 10); }
};

TEST(WorkspaceCanvasSlider, SnapsTheUserValueToTheStep) {
  SliderFixture stepped(0, 0.25, false);
  // 0.375 is one and a half steps of 0.25 and rounds up to 0.5. The release at the same place adds
  // no second value.
  QTest::mouseClick(stepped.slider, Qt::LeftButton, {}, stepped.at(0.375));
  EXPECT_EQ(stepped.recorder.log, (std::vector<std::string>{"begin", "0.500", "end"}));
  EXPECT_EQ(stepped.slider->doubleValue(), 0.5);

  SliderFixture continuous(0, std::nullopt, false);
  QTest::mouseClick(continuous.slider, Qt::LeftButton, {}, continuous.at(0.375));
  EXPECT_EQ(continuous.recorder.log, (std::vector<std::string>{"begin", "0.375", "end"}));
  EXPECT_DOUBLE_EQ(continuous.slider->altIncrement(), 0.01);

  // Snapping past the end is what the owner hears; the knob stays on the track, as it does for
  // a model value outside the range.
  SliderFixture coarse(0, 0.4, false);
  coarse.slider->setFocus();
  // 1 / 0.4 = 2.5 steps, rounded to 3, gives the 1.2 the owner hears, while the slider's own value
  // stops at 1.
  QTest::keyClick(coarse.slider, Qt::Key_End);
  EXPECT_EQ(coarse.recorder.log, (std::vector<std::string>{"1.200"}));
  EXPECT_EQ(coarse.slider->doubleValue(), 1);
  coarse.slider->apply(coarse.recorder.description(-0.5, 0.4, false, true));
  EXPECT_EQ(coarse.slider->doubleValue(), 0);
  EXPECT_EQ(coarse.slider->fraction(), 0);
}

TEST(WorkspaceCanvasSlider, DrawsTrackProgressAndKnobOfTheStandardStyle) {
  WorkspaceCanvasSliderCell cell;
  const QRectF bounds(0, 0, 100, 20);
  // Progress ends at the knob's centre, 50. The knob travels the width less its own 14 points, so
  // it starts at (100 - 14) × 0.5 = 43; the 3-point track is centred in the height.
  EXPECT_EQ(cell.progressRect(bounds, 0.5), QRectF(0, 8.5, 50, 3));
  EXPECT_EQ(cell.knobRect(bounds, 0.5), QRectF(43, 3, 14, 14));

  SliderFixture fixture(0.5, std::nullopt, false);
  fixture.slider->resize(100, 20);
  const QImage image = renderWidget(*fixture.slider);
  const QColor accent = ZelvoraPalette::nsAccent().light;
  const auto pixel = [&](double x, double y) { return QColor(image.pixel(int(x * 2), int(y * 2))); };
  EXPECT_EQ(pixel(20, 10), accent);                 // progress, left of the knob
  EXPECT_EQ(pixel(50, 10), accent);                 // knob centre
  EXPECT_EQ(pixel(50, 4.5), accent);                // knob top
  EXPECT_NE(pixel(60, 10), accent);                 // track beyond the knob
  EXPECT_EQ(qAlpha(image.pixel(2 * 20, 2 * 4)), 0);  // above the track

  // An empty range draws its knob at the start instead of nowhere.
  WorkspaceCanvasSlider empty = fixture.recorder.description(1, std::nullopt, false, true);
  // With minimum equal to maximum the fraction would be 0 / 0, which has no place on the track.
  empty.minimum = empty.maximum = 1;
  fixture.slider->apply(empty);
  EXPECT_EQ(fixture.slider->fraction(), 0);
}

TEST(WorkspaceCanvasSlider, CoalescedDragDeliversOneValueAFrameAndTheLastBeforeTheEnd) {
  SliderFixture fixture(0, 0.01, true);
  auto& log = fixture.recorder.log;
  QTest::mousePress(fixture.slider, Qt::LeftButton, {}, fixture.at(0.1));
  QTest::mouseMove(fixture.slider, fixture.at(0.2));
  QTest::mouseMove(fixture.slider, fixture.at(0.3));
  // Each move only replaced the waiting value, so 0.1 and 0.2 are never heard. The frame below
  // delivers 0.3 and, with nothing left waiting, the link stops.
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  EXPECT_TRUE(fixture.clock->linkRunning());
  fixture.clock->frame();
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "0.300"}));
  EXPECT_FALSE(fixture.clock->linkRunning());

  // A re-evaluation carrying the model's older value leaves a pending value's knob alone.
  QTest::mouseMove(fixture.slider, fixture.at(0.45));
  fixture.slider->apply(fixture.recorder.description(0.3, 0.01, true, true));
  EXPECT_DOUBLE_EQ(fixture.slider->doubleValue(), 0.45);
  QTest::mouseMove(fixture.slider, fixture.at(0.6));
  // The release does not wait for a frame: the waiting 0.6 goes out first, then the end. 0.45 was
  // replaced before a frame ran, so it is missing from the log.
  QTest::mouseRelease(fixture.slider, Qt::LeftButton, {}, fixture.at(0.6));
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "0.300", "0.600", "end"}));
  EXPECT_FALSE(fixture.slider->interactionActive());

  // The first value of the next interaction arrives even when it equals the model's.
  fixture.slider->apply(fixture.recorder.description(0.6, 0.01, true, true));
  log.clear();
  QTest::mouseClick(fixture.slider, Qt::LeftButton, {}, fixture.at(0.6));
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "0.600", "end"}));
}

TEST(WorkspaceCanvasSlider, HeldArrowKeysKeepOneInteractionUntilReleasedAnywhereInTheWindow) {
  SliderFixture fixture(0.5, 0.1, false);
  auto& log = fixture.recorder.log;
  fixture.slider->setFocus();
  QTest::keyPress(fixture.slider, Qt::Key_Right);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(fixture.slider, &repeat);
  // A held key can produce releases marked as repeats; taking one for the real release would split
  // the hold into several interactions.
  QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(fixture.slider, &repeatUp);
  EXPECT_TRUE(fixture.slider->interactionActive());
  // The key goes up while another view of the window has the keyboard.
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(fixture.other, &up);
  // The press and the repeat each add one step of 0.1, from 0.5 to 0.6 and 0.7, between a single
  // begin and end.
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "0.600", "0.700", "end"}));
}

TEST(WorkspaceCanvasSlider, EmptyPresentationCommitsItsValueAtEveryEnd) {
  SliderFixture plain(0, std::nullopt, false, false);
  plain.slider->setFocus();
  QTest::keyClick(plain.slider, Qt::Key_Home);
  // Home delivers the minimum it already had, then the commit delivers it again.
  EXPECT_EQ(plain.recorder.log, (std::vector<std::string>{"0.000", "0.000"}));
  plain.recorder.log.clear();
  QTest::mouseClick(plain.slider, Qt::LeftButton, {}, plain.at(0));
  // The commit comes before the end, so the owner has the final value when the interaction closes.
  EXPECT_EQ(plain.recorder.log, (std::vector<std::string>{"begin", "0.000", "0.000", "end"}));

  SliderFixture coalesced(0, std::nullopt, true, false);
  coalesced.slider->setFocus();
  QTest::keyClick(coalesced.slider, Qt::Key_Home);
  // The same key with coalescing on leaves the log empty; no frame is run before this check.
  EXPECT_EQ(coalesced.recorder.log, (std::vector<std::string>{}));

  // Disabled: no interaction, no commit.
  plain.recorder.log.clear();
  plain.slider->setEnabled(false);
  QTest::mouseClick(plain.slider, Qt::LeftButton, {}, plain.at(0.5));
  EXPECT_TRUE(plain.recorder.log.empty());
}

}  // namespace
}  // namespace workspace_canvas_slider_tests
