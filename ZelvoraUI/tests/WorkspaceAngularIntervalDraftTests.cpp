/*
 * Pins how typed division counts become a number, a LaTeX equation and an edit to apply, then
 * checks the slider's snapping and fill widths. The tests call the kit types directly, so no
 * widget is built.
 */
#include "Kit/WorkspaceAngularIntervalDraft.hpp"
#include "Kit/ZelvoraWorkspaceSliderStyle.hpp"

#include <gtest/gtest.h>

namespace workspace_angular_interval_draft_tests {
namespace {

using Draft = WorkspaceAngularIntervalDraft;

TEST(WorkspaceAngularIntervalDraft, ParsesCounts) {
  EXPECT_EQ(Draft::parseDivisions("3"), 3);
  EXPECT_EQ(Draft::parseDivisions("03"), 3);
  for (const char* text : {"", "2", "0", "1 2", "+5", "5.0", "123456789012345678901234567890"})
    EXPECT_FALSE(Draft::parseDivisions(QString::fromUtf8(text))) << text;
  // U+0665 is a decimal digit with the value five in Unicode, so a digit test that follows Unicode
  // would let it through.
  EXPECT_FALSE(Draft::parseDivisions(QStringLiteral("\u0665")));
}

TEST(WorkspaceAngularIntervalDraft, WritesTheEquation) {
  EXPECT_EQ(Draft::equationLatex("7"), "360^\\circ / 7 = 51.429^\\circ");
  EXPECT_EQ(Draft::equationLatex("8"), "360^\\circ / 8 = 45^\\circ");
  EXPECT_EQ(Draft::equationLatex("16"), "360^\\circ / 16 = 22.5^\\circ");
  EXPECT_EQ(Draft::equationLatex("360"), "360^\\circ / 360 = 1^\\circ");
  // 360 / 1000000 is 0.00036, which three decimals round to 0. Trailing zeros are dropped as well,
  // as 22.5 shows.
  EXPECT_EQ(Draft::equationLatex("1000000"), "360^\\circ / 1000000 = 0^\\circ");
  EXPECT_FALSE(Draft::equationLatex("2"));
}

TEST(WorkspaceAngularIntervalDraft, AppliesTypedText) {
  Draft draft;
  // The flag is true for the first edit of a session and false for the next, although the current
  // value passed in is still 8.
  EXPECT_EQ(draft.applyText("10", 8), (Draft::Edit{10, true}));
  EXPECT_EQ(draft.applyText("12", 8), (Draft::Edit{12, false}));
  EXPECT_FALSE(draft.applyText("12a", 12));
  EXPECT_EQ(draft.text, "12");
  EXPECT_FALSE(draft.applyText("12", 12));
  // A number too large to parse gives no edit but stays in the text, unlike "12a", until
  // endEditing writes the current value back.
  EXPECT_FALSE(draft.applyText("123456789012345678901234567890", 12));
  EXPECT_EQ(draft.text, "123456789012345678901234567890");
  draft.endEditing(12);
  EXPECT_EQ(draft.text, "12");
  EXPECT_FALSE(draft.editing);
}

TEST(ZelvoraWorkspaceSliderMath, SnapsHalvesAwayFromZero) {
  using ZelvoraWorkspaceSliderMath::snapped;
  EXPECT_NEAR(snapped(0.37, 0.1), 0.4, 1e-12);
  EXPECT_EQ(snapped(0.25, 0.5), 0.5);
  // -0.25 / 0.5 is -0.5 steps, which goes to -1 and not to 0.
  EXPECT_EQ(snapped(-0.25, 0.5), -0.5);
  EXPECT_EQ(snapped(0.123, std::nullopt), 0.123);
  EXPECT_EQ(ZelvoraWorkspaceSliderStyle::timeline().filledWidth(0, 200), 8);
  EXPECT_EQ(ZelvoraWorkspaceSliderStyle::standard().filledWidth(0, 200), 0);
  EXPECT_FALSE(ZelvoraWorkspaceSliderStyle::parameter().progressUsesHoverColor);
}

}  // namespace
}  // namespace workspace_angular_interval_draft_tests
