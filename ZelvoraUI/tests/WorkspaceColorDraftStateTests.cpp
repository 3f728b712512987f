/*
 * Checks the state behind colour fields: hex parsing, the cut of long texts, and the draft text
 * and swatch kept for a field. Setting a colour goes through to the preferences, and a refresh
 * rebuilds drafts and swatches from those preferences and the canvas style. The preferences live
 * in an INI file in a temporary folder, so a test starts without stored colours.
 */
#include "Kit/WorkspaceColorDraftState.hpp"
#include "Workspace/ChainWorkspaceViewPreferencesSnapshot.hpp"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace workspace_color_draft_state_tests {
namespace {

using zelvora::WorkspaceColorField;
using Snapshot = zelvora::ChainWorkspaceViewPreferencesSnapshot;
using Preferences = zelvora::WorkspaceViewPreferences<Snapshot>;

TEST(WorkspaceColorDraftState, ReadsHexSwatches) {
  const auto color = WorkspaceColorDraftState::parseHexColor("#1FA971");
  ASSERT_TRUE(color);
  EXPECT_EQ(*color, (CanvasColor{31 / 255.0, 169 / 255.0, 113 / 255.0, 1}));
  for (const char* text : {"#1FA97", "1FA9710", "#1FA97G", "", "#-1FA97"})
    EXPECT_FALSE(WorkspaceColorDraftState::parseHexColor(text)) << text;
  EXPECT_TRUE(WorkspaceColorDraftState::parseHexColor("#+1fa97"));
}

TEST(WorkspaceColorDraftState, CutsTextsToThirtyTwoUnits) {
  EXPECT_EQ(WorkspaceColorDraftState::truncatedColorText(QString(40, u'a')), QString(32, u'a'));
  // 31 letters and one character outside the BMP make 33 UTF-16 units, so the cut at 32 splits a
  // surrogate pair. The half that remains becomes U+FFFD, which keeps the text valid UTF-16.
  const QString cutPair = QString(31, u'a') + QString::fromUtf8("\xF0\x9F\x8E\xA8");
  EXPECT_EQ(WorkspaceColorDraftState::truncatedColorText(cutPair), QString(31, u'a') + QChar(QChar::ReplacementCharacter));
}

// Member order matters: the INI path is built from the folder, and as destruction runs in reverse,
// the settings are closed before the folder is removed.
struct ColorDraftFixture : testing::Test {
  QTemporaryDir folder;
  QSettings defaults{folder.filePath("defaults.ini"), QSettings::IniFormat};
  Preferences preferences{defaults, "colors", Snapshot{}, zelvora::chainViewPreferencesSnapshot,
                          [](const std::string& text) { return zelvora::WorkspaceViewColor::named(text); }};
  NativeChainCanvasStyle style;
};

TEST_F(ColorDraftFixture, SetsAndRefreshesAllButTheFocusedField) {
  style.background = {1, 1, 1, 1};
  style.graph = {0, 0, 0, 1};
  WorkspaceColorDraftState state;
  state.setColor(WorkspaceColorField::nodeColor, "red", preferences);
  EXPECT_EQ(state.drafts[WorkspaceColorField::nodeColor], "red");
  // Stands for half-typed text. The refresh names this field as the focused one, so the draft
  // survives while the swatch still turns red.
  state.drafts[WorkspaceColorField::nodeColor] = "re";
  state.refresh(WorkspaceColorField::nodeColor, style, preferences);
  EXPECT_EQ(state.drafts[WorkspaceColorField::nodeColor], "re");
  const auto red = WorkspaceColorDraftState::parseHexColor(
      QString::fromStdString(zelvora::WorkspaceViewColor::named("red").hex));
  ASSERT_TRUE(red);
  EXPECT_EQ(state.swatches[WorkspaceColorField::nodeColor], *red);
  // Neither field has a chosen colour: the fill falls back to the style's background and the edge
  // to its graph colour. White and black tell the two sources apart.
  EXPECT_EQ(state.swatches[WorkspaceColorField::nodeFillColor], style.background);
  EXPECT_EQ(state.swatches[WorkspaceColorField::edgeColor], style.graph);
  // With no field focused, the unfinished "re" gives way to the stored name.
  state.refresh(std::nullopt, style, preferences);
  EXPECT_EQ(state.drafts[WorkspaceColorField::nodeColor], QString::fromStdString(preferences.colorName(WorkspaceColorField::nodeColor)));
}

}  // namespace
}  // namespace workspace_color_draft_state_tests
