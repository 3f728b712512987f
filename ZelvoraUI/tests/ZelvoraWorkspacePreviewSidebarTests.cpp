/*
 * Exercises the preview sidebar, its header, its library controls and its source box as live
 * widgets. The tests size and show them, send clicks and keys, then compare geometry, grabbed
 * pixels, texts and callback counters. Editable widgets are bound to a local string through a
 * getter and setter pair, so an edit is checked in the string and not just in the field. The apply
 * animation runs on a hand-driven clock, so its values are read at chosen times instead of after
 * real waiting.
 */
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceHeading.hpp"
#include "Kit/ZelvoraWorkspacePreviewHeader.hpp"
#include "Kit/ZelvoraWorkspacePreviewLibraryControls.hpp"
#include "Kit/ZelvoraWorkspacePreviewSidebar.hpp"
#include "Kit/ZelvoraWorkspaceRule.hpp"
#include "Kit/ZelvoraWorkspacePreviewSource.hpp"
#include "Kit/ZelvoraWorkspaceReturnLink.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "support/ManualFrameClock.hpp"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace zelvora_workspace_preview_sidebar_tests {
namespace {

// Allows each colour channel to be off by 2, which absorbs the rounding of blending and of the
// grab. Alpha is not compared.
bool near(QRgb pixel, const QColor& color) {
  return std::abs(qRed(pixel) - color.red()) <= 2 && std::abs(qGreen(pixel) - color.green()) <= 2 &&
         std::abs(qBlue(pixel) - color.blue()) <= 2;
}

// `top` laid over an opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
  // Plain source-over blending per channel: white at alpha 0.2 over black gives 0.2, or 51 of 255.
  // The result is opaque because fromRgbF is given no alpha.
  const double a = top.alphaF();
  return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)), float(top.greenF() * a + bottom.greenF() * (1 - a)),
                          float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

TEST(ZelvoraWorkspacePreviewSidebar, ScrollsInsideItsWidthWithTheBorderInPlace) {
  // Content 2000 high in a sidebar 400 high guarantees a scrolling range, without which both
  // positions tested below would be the same.
  auto* tall = new QWidget;
  tall->setFixedHeight(2000);
  ZelvoraWorkspacePreviewSidebar sidebar({tall});
  sidebar.resize(500, 400);
  sidebar.show();
  // Asked for 500, the sidebar stays at 380. The sampling below depends on this, since x = 379.5
  // has to fall in its last column.
  EXPECT_EQ(sidebar.width(), 380);
  EXPECT_EQ(tall->geometry().topLeft(), QPoint(24, 24));
  auto* bar = sidebar.scrollArea()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  const QColor surface = ZelvoraPalette::surface().resolve(&sidebar);
  const QColor border = ZelvoraPalette::border().resolve(&sidebar);
  // The rule has no meta-object of its own, so findChild would take any child for it.
  QWidget* rule = nullptr;
  for (QWidget* child : sidebar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (dynamic_cast<ZelvoraWorkspaceRule*>(child) != nullptr) rule = child;
  ASSERT_NE(rule, nullptr);
  // Both ends of the range are sampled: a border that scrolled along with the content would be
  // missing or displaced at one of them.
  for (int position : {0, bar->maximum()}) {
    bar->setValue(position);
    const QImage image = sidebar.grab().toImage();
    // What lies beneath the line: the overlay scroll bar's rounded handle ends short of the edge,
    // so the column beside the line is no stand-in for it.
    rule->hide();
    // The second grab has to be taken at the same scroll position with just the rule hidden. The
    // rule is shown again right after it, or the next position's first grab would lack the line.
    const QImage beneath = sidebar.grab().toImage();
    rule->show();
    const double scale = image.devicePixelRatio();
    // Turns logical points into device pixels. At scale 2, x = 379.5 reads device column 759, the
    // last of 760; at scale 1 it reads column 379.
    auto at = [&](double x, double y) { return image.pixel(int(x * scale), int(y * scale)); };
    // The line lies over whatever scrolls beneath it, the scroll bar included.
    for (double y : {5.0, 395.0})
      EXPECT_TRUE(near(at(379.5, y), over(border, beneath.pixelColor(int(379.5 * scale), int(y * scale))))) << position << " " << y;
    // Ten points in is left of the content, which starts at 24, so the bottom row must show bare
    // surface there whatever the scroll position.
    EXPECT_TRUE(near(at(10, 399.5), surface)) << position;
  }
}

TEST(ZelvoraWorkspacePreviewHeader, ControlsStayAtTheTrailingEdgeOnTheHeadingBottom) {
  // The callbacks capture these by reference, so the counters are declared ahead of the header and
  // outlive it.
  int returned = 0, controls = 0;
  ZelvoraWorkspacePreviewHeader header("Chains", " Workspace", [&] { ++returned; }, [&] { ++controls; });
  header.resize(331, header.sizeHint().height());
  header.show();
  // The heading's position is mapped into the header's coordinates so that it can be compared with
  // the controls. QRect's right() and bottom() are inclusive, hence width() - 1 below: 330 for a
  // width of 331.
  const QRect heading(header.heading()->mapTo(&header, QPoint()), header.heading()->size());
  EXPECT_EQ(header.controls()->geometry().right(), header.width() - 1);
  EXPECT_EQ(header.controls()->geometry().bottom(), heading.bottom());
  EXPECT_EQ(header.controls()->height(), 30);

  auto* link = header.returnLink();
  EXPECT_EQ(link->word()->text(), "ZELVORA");
  EXPECT_EQ(link->arrow()->name(), "arrow");
  EXPECT_EQ(link->arrow()->rotation(), 180);
  EXPECT_EQ(link->word()->textColor(), ZelvoraPalette::accent().light);
  EXPECT_EQ(link->arrow()->foreground(), ZelvoraPalette::accent().light);
  // The label takes no clicks of its own: the whole link is the button.
  EXPECT_EQ(link->childAt(link->word()->geometry().center()), nullptr);
  // geometry() is in the coordinates of the word's parent, so its centre serves as a point in the
  // link as long as the word is the link's direct child.
  QTest::mouseClick(link, Qt::LeftButton, {}, link->word()->geometry().center());
  header.controls()->click();
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(controls, 1);
}

TEST(ZelvoraWorkspacePreviewLibraryControls, APlainNameIsShownButNeverEdited) {
  QString owned = "Chain 1";
  int saves = 0, libraries = 0;
  // The getter and setter leave the name in `owned`, while `fixed` gets a bare string and has
  // nothing to write back to. That difference is what makes one editable and the other not.
  ZelvoraWorkspacePreviewLibraryControls bound({[&] { return owned; }, [&](const QString& text) { owned = text; }}, "Name",
                                               "Save as\u2026", [&] { ++saves; }, [&] { ++libraries; });
  ZelvoraWorkspacePreviewLibraryControls fixed("Chain 2", "Name", "Saved", {}, {});
  bound.show();
  fixed.show();
  EXPECT_TRUE(bound.editable());
  EXPECT_EQ(bound.nameField()->accessibleName(), "Name");
  // The key is appended to "Chain 1", and no Return or loss of focus follows before the string is
  // checked.
  QTest::keyClicks(bound.nameField(), "0");
  EXPECT_EQ(owned, "Chain 10");  // written through at once

  EXPECT_FALSE(fixed.editable());
  EXPECT_EQ(fixed.nameField()->text(), "Chain 2");
  EXPECT_TRUE(fixed.nameField()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Keys are sent straight to the field, past the mouse transparency checked above, so this proves
  // that typing is refused as well.
  QTest::keyClicks(fixed.nameField(), "x");
  EXPECT_EQ(fixed.nameField()->text(), "Chain 2");

  EXPECT_EQ(bound.saveButton()->text(), "Save as\u2026");
  EXPECT_TRUE(bound.saveButton()->primary());
  // No title was passed for this button, so the text is the widget's own default.
  EXPECT_EQ(fixed.libraryButton()->text(), "Open Library");
  EXPECT_FALSE(fixed.libraryButton()->primary());
  bound.saveButton()->click();
  bound.libraryButton()->click();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(libraries, 1);
}

TEST(ZelvoraWorkspacePreviewSource, EditorOrReadOnlyTextAndTheHelpButton) {
  QString source = "0 -> 1";
  int helps = 0, copies = 0;
  ZelvoraWorkspacePreviewSource editable({[&] { return source; }, [&](const QString& text) { source = text; }},
                                         [&] { ++copies; }, {}, true, [&] { ++helps; });
  ZelvoraWorkspacePreviewSource readOnly("1 -> 0", {}, {}, false);
  editable.resize(331, editable.sizeHint().height());
  editable.show();
  readOnly.show();

  EXPECT_EQ(editable.textArea()->accessibleName(), "Chain source");
  EXPECT_EQ(editable.textArea()->parentWidget()->height(), 154);
  // Keys go in at the cursor. Typed at the start, the same two would give "\n10 -> 1" instead of a
  // second line.
  editable.textArea()->moveCursor(QTextCursor::End);
  QTest::keyClick(editable.textArea(), Qt::Key_Return);
  QTest::keyClicks(editable.textArea(), "1");
  EXPECT_EQ(source, "0 -> 1\n1");
  // Fatal on null, because the button is dereferenced next.
  ASSERT_NE(editable.helpButton(), nullptr);
  EXPECT_EQ(editable.helpButton()->accessibleName(), "Source documentation");
  editable.helpButton()->click();
  EXPECT_EQ(helps, 1);
  editable.copyButton()->click();
  EXPECT_EQ(copies, 1);

  EXPECT_TRUE(readOnly.textArea()->isReadOnly());
  EXPECT_TRUE(readOnly.textArea()->accessibleName().isEmpty());
  EXPECT_EQ(readOnly.textArea()->toPlainText(), "1 -> 0");
  // Built without a help callback, the box has no help button at all, so a caller must allow for
  // null here.
  EXPECT_EQ(readOnly.helpButton(), nullptr);
  EXPECT_EQ(readOnly.infoIcon()->name(), "info");
  // isVisible() holds only once the ancestors are shown too, which is why `readOnly` was shown
  // above.
  EXPECT_TRUE(readOnly.copyButton()->isVisible());
  EXPECT_TRUE(readOnly.applyButton()->isVisible());
  // Without permission to apply, the button is disabled but keeps its place.
  EXPECT_FALSE(readOnly.applyButton()->isEnabled());
  EXPECT_TRUE(readOnly.copyButton()->typography());
  EXPECT_TRUE(readOnly.applyButton()->typography());
}

TEST(ZelvoraWorkspacePreviewSource, ApplyMakesRoomForItsArrowUnlessMotionIsReduced) {
  auto clock = std::make_shared<ManualFrameClock>();
  ZelvoraWorkspacePreviewSource source("", {}, {}, false, nullptr, clock);
  EXPECT_EQ(source.applyTitleShift(), 0);
  EXPECT_EQ(source.applyArrowOpacity(), 0);

  source.setCanApply(true);
  EXPECT_TRUE(source.applyButton()->isEnabled());
  EXPECT_TRUE(clock->linkRunning());
  // Time moves by hand: after 0.11 s the arrow is part way in, and 0.12 s later, at 0.23 s, the
  // shift and opacity are at their end values and the frame link has stopped.
  clock->now += 0.11;
  clock->frame();
  EXPECT_GT(source.applyArrowOpacity(), 0.5);  // the curve eases out
  EXPECT_LT(source.applyArrowOpacity(), 1);
  clock->now += 0.12;
  clock->frame();
  EXPECT_EQ(source.applyTitleShift(), 12);
  EXPECT_EQ(source.applyArrowOpacity(), 1);
  EXPECT_FALSE(clock->linkRunning());

  // The setting is global to the process, so it is switched back before the checks to keep it out
  // of other tests. It needs to be on just while setCanApply runs: the values drop to 0 with no
  // frame delivered and the link stays idle.
  ZelvoraReducedMotion::setEnabled(true);
  source.setCanApply(false);
  ZelvoraReducedMotion::setEnabled(false);
  EXPECT_FALSE(source.applyButton()->isEnabled());
  EXPECT_EQ(source.applyTitleShift(), 0);
  EXPECT_EQ(source.applyArrowOpacity(), 0);
  EXPECT_FALSE(clock->linkRunning());
}

}  // namespace
}  // namespace zelvora_workspace_preview_sidebar_tests
