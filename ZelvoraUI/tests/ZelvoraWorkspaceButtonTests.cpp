/*
 * Checks the workspace buttons and the chrome around them, from the pure functions that choose a
 * button's look to the widgets that ease between looks. ZelvoraWorkspaceButtonFace holds a look as
 * values, and the hover buttons blend two of them over time. The animation tests drive that time
 * by hand: they move the clock's now, deliver a frame where one is wanted, and read face(). The
 * remaining tests cover size hints, margins, header heights and the opacity effect of disabled
 * controls. Reduced motion is a static setting, so a test that turns it on has to turn it off
 * again.
 */
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceButtonFace.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"
#include "Kit/ZelvoraWorkspaceHeading.hpp"
#include "Kit/ZelvoraWorkspaceOptionRow.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Kit/ZelvoraWorkspaceToolHeader.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "support/ManualFrameClock.hpp"
#include "support/PointerHover.hpp"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <gtest/gtest.h>

namespace zelvora_workspace_button_tests {
namespace {

using Face = ZelvoraWorkspaceButtonFace;

TEST(ZelvoraWorkspaceButtonFace, WorkspaceLooks) {
  // The flags are primary, enabled, hovered and dark, in that order. Four booleans in a row are
  // easy to swap, and the cases below tell them apart.
  const auto hoveredPrimary = Face::workspace(true, true, true, false);
  EXPECT_EQ(hoveredPrimary.fill, ZelvoraPalette::accentBright().light);
  EXPECT_EQ(hoveredPrimary.lift, -1);
  EXPECT_EQ(hoveredPrimary.text, QColor(Qt::white));
  // Not enabled but hovered: being disabled wins, so there is no lift and no overlay although the
  // pointer is over the button.
  const auto disabled = Face::workspace(false, false, true, true);
  EXPECT_EQ(disabled.opacity, 0.42);
  EXPECT_EQ(disabled.lift, 0);
  EXPECT_EQ(disabled.outline, ZelvoraPalette::border().dark);
  EXPECT_EQ(disabled.overlay.alpha(), 0);
  EXPECT_EQ(Face::workspace(false, true, true, false).outline, ZelvoraPalette::strongBorder().light);
}

TEST(ZelvoraWorkspaceButtonFace, CanvasLooks) {
  const auto hovered = Face::canvas(true, true, false, false, false);
  EXPECT_EQ(hovered.outline, ZelvoraPalette::accentOverBorder().light);
  EXPECT_EQ(hovered.lift, -1);
  EXPECT_EQ(Face::canvas(true, true, false, true, false).lift, 0);  // reduced motion: outline but no lift
  // Unlike the workspace button, which fades to 0.42, a disabled canvas button keeps full opacity
  // and only falls back to the plain border.
  const auto disabled = Face::canvas(false, true, false, false, false);
  EXPECT_EQ(disabled.opacity, 1);
  EXPECT_EQ(disabled.outline, ZelvoraPalette::border().light);
  EXPECT_NEAR(Face::canvas(true, false, true, false, false).fill.alphaF(), 0.7, 1e-3);
}

TEST(ZelvoraWorkspaceHoverButton, HoverLooksEaseInAndOut) {
  auto clock = std::make_shared<ManualFrameClock>();
  // The button gets its time from this clock, so its look moves only as far as the test moves now.
  ZelvoraWorkspaceButton button("Save", true, nullptr, clock);
  pointer(button, true);
  // The ease starts from the resting look, so at the moment the pointer enters nothing has moved
  // yet.
  EXPECT_EQ(button.face().lift, 0);
  clock->now += 0.07;
  clock->frame();
  const auto halfway = button.face();
  EXPECT_GT(halfway.lift, -1);
  EXPECT_LT(halfway.lift, 0);
  EXPECT_NE(halfway.fill, ZelvoraPalette::accent().light);
  // 0.07 + 0.08 = 0.15 seconds since the pointer entered, by which time the ease has to be
  // complete and the frame link stopped.
  clock->now += 0.08;
  clock->frame();
  EXPECT_EQ(button.face().lift, -1);
  EXPECT_EQ(button.face().fill, ZelvoraPalette::accentBright().light);
  EXPECT_FALSE(clock->linkRunning());
  // A disabled button shows no hover look, pointer or not.
  button.setEnabled(false);
  // No frame is delivered after disabling, so the disabled look has to apply at once instead of
  // easing in.
  EXPECT_EQ(button.face().lift, 0);
  EXPECT_EQ(button.face().opacity, 0.42);

  // Under reduced motion the canvas button's looks change at once; the workspace button still eases.
  ZelvoraReducedMotion::setEnabled(true);
  ZelvoraWorkspaceCanvasButton canvas("Fit", std::nullopt, 34, nullptr, clock);
  pointer(canvas, true);
  const auto hovered = canvas.face();
  pointer(canvas, false);
  ZelvoraWorkspaceButton eased("Save", false, nullptr, clock);
  pointer(eased, true);
  // Only the time moves here and no frame is delivered, so face() has to work out the look from
  // the clock when it is asked.
  clock->now += 0.07;
  const double easing = eased.face().lift;
  // Restored before the checks because the setting outlives this test's widgets and would change
  // the animation in later tests. The values to check were taken while it was on.
  ZelvoraReducedMotion::setEnabled(false);
  EXPECT_GT(easing, -1);
  EXPECT_LT(easing, 0);
  EXPECT_EQ(hovered.outline, ZelvoraPalette::accentOverBorder().light);
  EXPECT_EQ(hovered.lift, 0);
  EXPECT_EQ(canvas.face().outline, ZelvoraPalette::border().light);

  // A colour fading in from clear keeps its hue.
  Face clear, wash;
  // Qt::transparent is black with alpha 0. Mixing the channels one by one would give a red of 50
  // and darken the colour on its way in. The expected red stays 100 while alpha goes halfway, from
  // 0 to 100 of 200.
  clear.overlay = Qt::transparent;
  wash.overlay = QColor(100, 0, 0, 200);
  const QColor mixed = Face::blend(clear, wash, 0.5).overlay;
  EXPECT_EQ(mixed.red(), 100);
  EXPECT_EQ(mixed.alpha(), 100);
}

TEST(ZelvoraWorkspaceHoverButton, ALookThatStaysStartsNoFrames) {
  auto clock = std::make_shared<ManualFrameClock>();
  ZelvoraWorkspaceButton button("Save", true, nullptr, clock);
  // A disabled button looks the same with and without the pointer, so entering and leaving give
  // nothing to animate.
  button.setEnabled(false);
  pointer(button, true);
  pointer(button, false);
  EXPECT_EQ(clock->linksStarted, 0);
  button.setEnabled(true);
  pointer(button, true);
  // The count is a running total, so 1 covers enabling the button and hovering it together.
  EXPECT_EQ(clock->linksStarted, 1);
}

TEST(ZelvoraWorkspaceCanvasButton, SizesToItsLabelOrItsWidth) {
  ZelvoraWorkspaceCanvasButton fit("Fit", std::nullopt, 34);
  const double label = QFontMetricsF(fit.font()).horizontalAdvance("Fit");
  // Without a fixed width the button is its label plus 26 points, rounded up because a size hint
  // is whole and rounding down could cut the text. The 42 given to the next button replaces that
  // sum.
  EXPECT_EQ(fit.sizeHint(), QSize(int(std::ceil(label + 26)), 34));
  ZelvoraWorkspaceCanvasButton gear("", 42, 34);
  gear.setIconName("gear");
  EXPECT_EQ(gear.sizeHint(), QSize(42, 34));
  gear.resize(gear.sizeHint());
  QImage image(42, 34, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Empty render flags leave out the window background and the children. The default flags could
  // fill the corner that is expected to stay clear.
  gear.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  // (21, 17) is the middle of the 42 by 34 button.
  EXPECT_EQ(qAlpha(image.pixel(21, 17)), 255);  // the surface fill inside the capsule
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);       // outside the capsule's round end
}

// A margin given to the button itself (the analysis panel's "Default / A-Z" choices keep 4 points
// to their right) is room beside the label, not taken out of it.
TEST(ZelvoraWorkspacePlainButton, ItsOwnMarginsAddToItsLabel) {
  QWidget row;
  auto* button = new ZelvoraWorkspacePlainButton(QBoxLayout::LeftToRight, &row);
  auto* label = new QLabel("Default");
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  button->addLabel(label);
  button->setContentsMargins(2, 1, 4, 3);
  // The margins add 2 + 4 = 6 to the width and 1 + 3 = 4 to the height of the label's own hint.
  EXPECT_EQ(button->sizeHint(), label->sizeHint() + QSize(6, 4));
  // Given the size it asks for, as the layout of a row gives it.
  button->setGeometry(QRect(QPoint(), button->sizeHint()));
  row.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(label->geometry(), QRect(QPoint(2, 1), label->sizeHint())) << "the label is cut when squeezed into the margin";
}

TEST(ZelvoraWorkspaceChrome, LabelsRowsAndHeaders) {
  ZelvoraWorkspaceSectionLabel label("Text Input");
  EXPECT_EQ(label.text(), "TEXT INPUT");
  int built = 0;
  auto choice = [&](const QString&, const QString& title) {
    ++built;
    return new QLabel(title);
  };
  ZelvoraWorkspaceOptionRow row("Frame:", {{"on", "On"}, {"off", "Off"}, {"auto", "Auto"}}, "off", choice, {});
  // The row calls the builder once per option while it is being constructed.
  EXPECT_EQ(built, 3);
  EXPECT_EQ(row.separatorCount(), 2);
  EXPECT_FALSE(ZelvoraWorkspaceOptionRow::isMarkedSelected(row.choices()[0]));
  EXPECT_TRUE(ZelvoraWorkspaceOptionRow::isMarkedSelected(row.choices()[1]));
  EXPECT_TRUE(row.choices()[1]->font().bold());
  EXPECT_EQ(row.height(), 19);
  ZelvoraWorkspaceOptionRow none("Frame:", {{"on", "On"}}, "", choice, {});
  EXPECT_EQ(none.separatorCount(), 0);
  EXPECT_FALSE(ZelvoraWorkspaceOptionRow::isMarkedSelected(none.choices()[0]));

  auto* close = new QWidget;
  close->setFixedSize(30, 40);
  ZelvoraWorkspaceToolHeader header("Matrix", close);
  header.resize(400, header.sizeHint().height());
  header.show();
  EXPECT_EQ(header.title()->y(), 0);
  EXPECT_EQ(close->y(), 0);
  // The 40-point close control is taller than the one-line title, so it sets the header's height,
  // and both start at the top instead of being centred.
  EXPECT_EQ(header.height(), 40);
  // A short close control leaves the one-line title's box (at least 22.464) as the height; a
  // narrow header wraps the title, which then takes its own height.
  auto* small = new QWidget;
  small->setFixedSize(20, 20);
  ZelvoraWorkspaceToolHeader line("Transition Matrix", small);
  // 22.464 is rounded up to a whole 23, since 22 would cut the title's box.
  EXPECT_EQ(line.sizeHint().height(), 23);
  EXPECT_LT(line.title()->minimumSizeHint().width(), line.title()->sizeHint().width());
  // A wrapped title's height depends on the width, so it has to come from heightForWidth();
  // sizeHint() still describes a single line.
  line.resize(120, line.heightForWidth(120));
  line.show();
  EXPECT_GT(line.title()->height(), 2 * 22);
  EXPECT_EQ(line.title()->y(), 0);
  EXPECT_EQ(small->y(), 0);
  EXPECT_EQ(ZelvoraWorkspaceToolPanelMetrics::padding, 25);
  EXPECT_EQ(ZelvoraWorkspaceToolPanelMetrics::editorHeight, 153.968);
  auto* content = new QWidget;
  ZelvoraWorkspaceToolPanel panel(content);
  panel.resize(200, 200);
  panel.show();
  // The padding of 25 on every side leaves 200 - 50 = 150 for the content.
  EXPECT_EQ(content->geometry(), QRect(25, 25, 150, 150));
}

}  // namespace

namespace {

TEST(ZelvoraWorkspaceHeading, TheWordIsAButtonOnlyWhenItSwitches) {
  int switched = 0;
  ZelvoraWorkspaceHeading switching("Chains", "", [&] { ++switched; });
  // The ASSERT stops the test if the word is not a button, which the static_cast below depends on.
  ASSERT_NE(dynamic_cast<QAbstractButton*>(switching.word()), nullptr);
  EXPECT_EQ(switching.suffix(), nullptr);
  // click() runs the callback before it returns, so the count can be checked on the next line.
  static_cast<QAbstractButton*>(switching.word())->click();
  EXPECT_EQ(switched, 1);
  ZelvoraWorkspaceHeading fixed("Chains", " Library");
  EXPECT_EQ(dynamic_cast<QAbstractButton*>(fixed.word()), nullptr);
  EXPECT_NE(fixed.suffix(), nullptr);

}

// Dimmed, a control draws through an opacity effect; enabled again at full opacity it has none
// (an effect at 1 renders the control offscreen at every paint) and draws the pixels it drew first.
TEST(ZelvoraWorkspaceHeading, ADisabledAppearanceTakesItsEffectAwayAtFullOpacity) {
  QLabel control(QStringLiteral("Holding probability"));
  control.setStyleSheet(QStringLiteral("background: white; color: black;"));
  control.resize(160, 24);
  // Both grabs are converted to one format so that comparing the images compares their pixels.
  const auto pixels = [&] { return control.grab().toImage().convertToFormat(QImage::Format_ARGB32); };
  const QImage plain = pixels();
  // The arguments after the control are whether it is enabled, the opacity when disabled and the
  // opacity when enabled.
  workspaceDisabledAppearance(control, false, 0.42, 1);
  auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(control.graphicsEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(effect->opacity(), 0.42, 1e-9);
  EXPECT_NE(pixels(), plain);
  workspaceDisabledAppearance(control, true, 0.42, 1);
  EXPECT_EQ(control.graphicsEffect(), nullptr);
  EXPECT_EQ(pixels(), plain);
  // An enabled opacity below 1 keeps the effect.
  workspaceDisabledAppearance(control, true, 0.42, 0.8);
  // Fetched again because Qt deletes an effect when it is taken off or replaced, so the pointer
  // from the first step is no longer valid.
  effect = dynamic_cast<QGraphicsOpacityEffect*>(control.graphicsEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(effect->opacity(), 0.8, 1e-9);
}

}  // namespace
}  // namespace zelvora_workspace_button_tests
