/*
 * Drives a ChainStartingDistributionEditor through loading, selecting, typing, applying and
 * dismissing, against a two-state chain parsed from source text. Each test gets a fresh fixture
 * whose stored masses also name a state the chain lacks. load() has to come first: until then
 * there is no draft, and typed masses go nowhere. Afterwards setMass acts on the selected entry,
 * and apply returns masses when the draft is both changed and valid.
 */
#include "Tools/ChainStartingDistributionEditor.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Workspace/ChainWorkspaceSource.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"

namespace zelvora::chain_starting_distribution_editor_tests {
namespace {

using testing::fixedWidth;

struct ChainStartingDistributionEditorTest : ::testing::Test {
  std::shared_ptr<ChainWorkspaceTools> tools = std::make_shared<ChainWorkspaceTools>(fixedWidth);
  ChainWorkspaceSource source{fixedWidth};
  ::ChainCanvasSnapshot chain = source.parseSnapshot("directed\ncartesian\nparam p 1/2\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1",
                                                     {"fraction", "hide", std::nullopt, false});
  // A has all the mass; "gone" is a state the chain no longer has.
  std::vector<ChainStartingMass> stored{{"n1", "1", "1", "1"}, {"gone", "1/2", "1", "2"}};
  // Declared last because members are initialised in declaration order and the editor is built
  // from chain, stored and tools.
  ChainStartingDistributionEditor editor{chain, stored, tools, std::nullopt};
};

TEST_F(ChainStartingDistributionEditorTest, BeforeLoadingNothingCanBeEdited) {
  EXPECT_FALSE(editor.hasChanges());
  EXPECT_FALSE(editor.canApply());
  EXPECT_FALSE(editor.select("n1"));
  EXPECT_FALSE(editor.selectedEntry());
  editor.setMass("1/2");
  // The outer dereference reads the published value, and the check is on the optional inside it:
  // the earlier setMass created no draft.
  EXPECT_FALSE(*editor.draft());
  EXPECT_FALSE(editor.apply());
  EXPECT_TRUE(editor.requestDismiss());
}

TEST_F(ChainStartingDistributionEditorTest, EditingApplyingAndDismissing) {
  editor.load();
  ASSERT_TRUE(*editor.draft());
  // The fixture passes "hide" when it parses the chain, yet the preview reports "show".
  EXPECT_EQ((*editor.previewGraph())->selfLoopDisplay, "show");
  EXPECT_TRUE(*editor.graphBounds());
  EXPECT_FALSE(editor.hasChanges());
  EXPECT_TRUE(editor.requestDismiss());

  // Having a stored mass does not make "gone" selectable. It is refused like the unknown n9, and a
  // refused call leaves selection and focus unset.
  EXPECT_FALSE(editor.select("gone"));
  EXPECT_FALSE(editor.select("n9"));
  EXPECT_FALSE(*editor.selectedID());
  EXPECT_FALSE(*editor.fieldFocused());

  ASSERT_TRUE(editor.select("n2"));
  EXPECT_TRUE(*editor.fieldFocused());
  editor.setMass("1/2");
  EXPECT_TRUE(editor.hasChanges());
  EXPECT_EQ(editor.selectedEntry()->latex, "1/2");

  // A selection is cleared first, without attention; then the changes hold the panel open.
  EXPECT_FALSE(editor.requestDismiss());
  EXPECT_FALSE(*editor.selectedID());
  EXPECT_EQ(*editor.attention(), 0);
  EXPECT_FALSE(editor.requestDismiss());
  EXPECT_EQ(*editor.attention(), 1);

  // An unreadable mass marks its entry and cannot be applied.
  ASSERT_TRUE(editor.select("n2"));
  editor.setMass("q+");
  EXPECT_FALSE(editor.selectedEntry()->valid);
  EXPECT_FALSE(editor.canApply());
}

TEST_F(ChainStartingDistributionEditorTest, TypingBackTheOpeningTextsLeavesNoChanges) {
  // Shadows the fixture's editor to drop the "gone" mass, since mass left on a missing state would
  // keep the draft from being applied.
  ChainStartingDistributionEditor editor{chain, std::vector<ChainStartingMass>{stored[0]}, tools, std::nullopt};
  editor.load();
  const std::string opening = (*editor.draft())->entries[0].latex;
  ASSERT_TRUE(editor.select("n1"));
  editor.setMass("1/3");
  EXPECT_TRUE(editor.hasChanges());
  editor.setMass(opening);
  // Changes are judged by comparing texts with the opening ones, so an edit that is undone by
  // typing counts as none, and apply returns nothing.
  EXPECT_FALSE(editor.hasChanges());
  EXPECT_FALSE(editor.apply());
  editor.clearSelection();
  EXPECT_TRUE(editor.requestDismiss());

  ASSERT_TRUE(editor.select("n1"));
  editor.setMass("p");
  editor.select("n2");
  // With p = 1/2 the masses are p = 1/2 and 1-p = 1/2, which sum to one.
  editor.setMass("1-p");
  ASSERT_TRUE(editor.canApply());
  const std::optional<std::vector<ChainStartingMass>> applied = editor.apply();
  ASSERT_TRUE(applied);
  ASSERT_EQ(applied->size(), 2U);
  EXPECT_EQ((*applied)[0].numerator, "1");
  EXPECT_EQ((*applied)[0].denominator, "2");
}

TEST_F(ChainStartingDistributionEditorTest, ParameterNamesAndLoadFailures) {
  EXPECT_EQ(editor.parameterNames(), std::vector<std::string>{"p"});
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {R"({"parameters":[{"name":"a"},{"name":1},3,{"name":"b"}]})", {"a", "b"}},
      {R"({"parameters":{}})", {}},
      {R"({})", {}},
      {"not json", {}}};
  for (const auto& [text, names] : cases) {
    ::ChainCanvasSnapshot other = chain;
    // None of these texts loads as a graph, not even the first, whose string names can still be
    // listed. parameterNames skips items without a string name and works before load.
    other.graphJSON = text;
    ChainStartingDistributionEditor broken(other, std::nullopt, tools, std::nullopt);
    EXPECT_EQ(broken.parameterNames(), names) << text;
    broken.load();
    EXPECT_NE(*broken.error(), "") << text;
    EXPECT_FALSE(*broken.previewGraph()) << text;
    EXPECT_FALSE(*broken.draft()) << text;
  }
}

} // namespace
} // namespace zelvora::chain_starting_distribution_editor_tests
