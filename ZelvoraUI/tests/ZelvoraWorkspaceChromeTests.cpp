/*
 * Checks the pieces around the workspace: wrapping of items into rows, the landing eyebrow, the
 * count of keyboard layout owners, the translation of key events, editor focus and the canvas
 * frame. Static functions such as arrange, from and metrics are tested with values alone. The
 * other tests change state on real widgets or on the state object and look at what follows, and
 * there the order of calls matters: owners have to be released one by one, and a state set on an
 * ancestor reaches the widgets below it.
 */
#include "Kit/ZelvoraFlowLayout.hpp"
#include "Kit/ZelvoraLandingEyebrow.hpp"
#include "Kit/ZelvoraWorkspaceCanvasFrame.hpp"
#include "Kit/ZelvoraWorkspaceEditorFocus.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardLayoutState.hpp"

#include <QApplication>
#include <QLineEdit>

#include <limits>

#include <gtest/gtest.h>

namespace zelvora_workspace_chrome_tests {
namespace {

TEST(ZelvoraFlowLayout, WrapsLikeWords) {
  const std::vector<QSizeF> three(3, QSizeF(40, 20));
  // The first two items take 40 + 8 + 40 = 88 of 100. A third would need 136, so it starts a new
  // row at y 20 + 8 = 28, and the height is 48. With a finite width the result reports that full
  // width; with an infinite one it reports the width used, 3 * 40 + 2 * 8 = 136.
  const auto wrapped = ZelvoraFlowLayout::arrange(three, 100, 8);
  EXPECT_EQ(wrapped.positions, (std::vector<QPointF>{{0, 0}, {48, 0}, {0, 28}}));
  EXPECT_EQ(wrapped.size, QSizeF(100, 48));
  const auto oneRow = ZelvoraFlowLayout::arrange(three, std::numeric_limits<double>::infinity(), 8);
  EXPECT_EQ(oneRow.size, QSizeF(136, 20));
  EXPECT_EQ(ZelvoraFlowLayout::arrange({}, 100, 8).size, QSizeF(100, 0));
  EXPECT_EQ(ZelvoraFlowLayout::arrange({}, std::numeric_limits<double>::infinity(), 8).size, QSizeF(0, 0));
  // The 150-point item fits in no row. It gets one to itself at y 5 + 8 = 13, keeps its size, and
  // the next item starts below it at 26.
  const auto wide = ZelvoraFlowLayout::arrange({QSizeF(10, 5), QSizeF(150, 5), QSizeF(92, 5)}, 100, 8);
  EXPECT_EQ(wide.positions, (std::vector<QPointF>{{0, 0}, {0, 13}, {0, 26}}));
  // Ending exactly at the edge stays in the row.
  EXPECT_EQ(ZelvoraFlowLayout::arrange({QSizeF(46, 5), QSizeF(46, 5)}, 100, 8).positions[1], QPointF(54, 0));
}

TEST(ZelvoraLandingEyebrow, NamesEachPage) {
  EXPECT_EQ(ZelvoraLandingEyebrow::text(ZelvoraLandingPage::reference), "LEARN THE THEORY");
  EXPECT_EQ(ZelvoraLandingEyebrow::text(ZelvoraLandingPage::problems), "PRACTICE RECOGNIZING PATTERNS");
  EXPECT_EQ(ZelvoraLandingEyebrow::text(ZelvoraLandingPage::explore), "WHAT TO DO NEXT");
  QWidget page;
  // The eyebrow is a stack object with a stack parent, so it has to be declared after the page. It
  // is then destroyed first and leaves the parent, which would otherwise delete it.
  ZelvoraLandingEyebrow eyebrow(ZelvoraLandingPage::explore, &page);
  EXPECT_FALSE(ZelvoraLandingEyebrow::inNavigation(&eyebrow));
  // The flag is set on the page and read from the eyebrow, so the lookup has to climb through the
  // parents.
  ZelvoraLandingEyebrow::setInNavigation(&page, true);
  EXPECT_TRUE(ZelvoraLandingEyebrow::inNavigation(&eyebrow));
  EXPECT_EQ(eyebrow.palette().color(QPalette::WindowText), QColor(209, 31, 31));
}

TEST(ZelvoraWorkspaceKeyboardLayoutState, CountsOwners) {
  ZelvoraWorkspaceKeyboardLayoutState state;
  int heard = -1;  // the subscription reports the current value first
  auto subscription = state.preservesWorkspaceFrame.subscribe([&](bool) { ++heard; });
  const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
  // Owners are kept by identity, not as a plain count: first asks twice but is released once. The
  // value stays true until second lets go as well. Starting from 0 after subscribing, heard goes
  // to 1 when the first owner arrives and to 2 when the last one leaves; the repeated calls and
  // the change of owners in between report nothing.
  state.setPreservesWorkspaceFrame(true, first);
  state.setPreservesWorkspaceFrame(true, first);
  state.setPreservesWorkspaceFrame(true, second);
  state.setPreservesWorkspaceFrame(false, first);
  EXPECT_TRUE(*state.preservesWorkspaceFrame);
  EXPECT_EQ(heard, 1);
  state.setPreservesWorkspaceFrame(false, second);
  state.setPreservesWorkspaceFrame(false, second);
  EXPECT_FALSE(*state.preservesWorkspaceFrame);
  EXPECT_EQ(heard, 2);
}

TEST(ZelvoraWorkspaceKeyboardEvent, CountsCommandControlAndOptionOnly) {
  const QKeyEvent shifted(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, 38, 0, 0, "A");
  EXPECT_FALSE(ZelvoraWorkspaceKeyboardEvent::from(shifted).hasCommandControlOrOption);
  // The final true marks the event as an auto-repeat, which has to reach isRepeat.
  const QKeyEvent option(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, 38, 0, 0, "a", true);
  const auto event = ZelvoraWorkspaceKeyboardEvent::from(option);
  EXPECT_TRUE(event.hasCommandControlOrOption);
  EXPECT_TRUE(event.isRepeat);
}

TEST(ZelvoraWorkspaceKeyboardEvent, KeyCodeComesFromTheQtKeyNotTheNativeKey) {
  // An X keysym as the native key (Down is 0xff54) and none at all, as synthesised events carry.
  for (const quint32 native : {0xff54u, 0u}) {
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, 0, native, 0);
    EXPECT_EQ(ZelvoraWorkspaceKeyboardEvent::from(down).keyCode, 125);
  }
  const QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, 0, 0xff52, 0);
  EXPECT_EQ(ZelvoraWorkspaceKeyboardEvent::from(up).keyCode, 126);
  const QKeyEvent letter(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, 0, 0x71, 0, "q");
  // A letter has no entry in the mapping and gives 0, although its native key is set.
  EXPECT_EQ(ZelvoraWorkspaceKeyboardEvent::from(letter).keyCode, 0);
  // The simulator's keys.
  const std::pair<Qt::Key, std::uint16_t> keys[] = {
      {Qt::Key_Space, 49}, {Qt::Key_Left, 123}, {Qt::Key_Right, 124}, {Qt::Key_Escape, 53}};
  for (const auto& [key, code] : keys)
    EXPECT_EQ(ZelvoraWorkspaceKeyboardEvent::from(QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier)).keyCode, code) << key;
}

TEST(ZelvoraWorkspaceEditorFocus, InactiveOrDisabledEditorsLoseFocus) {
  QWidget window;
  QWidget* subtree = new QWidget(&window);
  auto* editor = new QLineEdit(subtree);
  ZelvoraWorkspaceEditorFocus::install(editor);
  window.show();
  // hasFocus() becomes true right after setFocus() only in the active window; in another window
  // the focus would just be remembered for later.
  QApplication::setActiveWindow(&window);
  editor->setFocus();
  EXPECT_TRUE(editor->hasFocus());
  editor->setEnabled(false);
  EXPECT_FALSE(editor->hasFocus());
  editor->setEnabled(true);
  ZelvoraWorkspaceEditorActivity::setActive(&window, false);
  // An editor may hold focus only if no ancestor is inactive. Here the nearer subtree says active
  // and the window above it says inactive, so the request for focus is refused.
  ZelvoraWorkspaceEditorActivity::setActive(subtree, true);  // cannot undo an inactive ancestor
  editor->setFocus();
  EXPECT_FALSE(editor->hasFocus());
  // The subtree is still set to active, so releasing the window is enough for the editor to take
  // focus again.
  ZelvoraWorkspaceEditorActivity::setActive(&window, true);
  editor->setFocus();
  EXPECT_TRUE(editor->hasFocus());
}

TEST(ZelvoraWorkspaceCanvasFrame, FramesOnlyWhenAskedAndNotExpanded) {
  EXPECT_EQ(ZelvoraWorkspaceCanvasFrame::metrics(QString("on"), false), (ZelvoraWorkspaceCanvasFrame::Metrics{1, 6, 18}));
  // The comparison is exact and case-sensitive: "On" counts as no frame, just like "off" or no
  // preference at all, and being expanded overrides even "on".
  for (const auto& [preference, expanded] : std::vector<std::pair<std::optional<QString>, bool>>{
           {QString("on"), true}, {std::nullopt, false}, {QString("off"), false}, {QString("On"), false}})
    EXPECT_EQ(ZelvoraWorkspaceCanvasFrame::metrics(preference, expanded), ZelvoraWorkspaceCanvasFrame::Metrics{});
  auto* canvas = new QWidget;
  ZelvoraWorkspaceCanvasFrame frame(canvas);
  frame.resize(300, 200);
  frame.setPreference(QString("on"));
  // The canvas is inset by 1 + 18 = 19 on every side, leaving 300 - 38 = 262 by 200 - 38 = 162. It
  // is moved as soon as the preference changes, without the frame being shown.
  EXPECT_EQ(canvas->geometry(), QRect(19, 19, 262, 162));
  QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  frame.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  // Row 18 is the single line between the 18 points of padding and the canvas, which starts at 19.
  // Row 10 lies in the padding, which stays unpainted.
  EXPECT_GT(qAlpha(image.pixel(150, 18)), 0);  // the outline
  EXPECT_EQ(qAlpha(image.pixel(150, 10)), 0);
  frame.setExpanded(true);
  // The preference is still "on" here; expanding alone removes the inset and gives the canvas the
  // whole area.
  EXPECT_EQ(canvas->geometry(), QRect(0, 0, 300, 200));
}

}  // namespace
}  // namespace zelvora_workspace_chrome_tests
