/*
 * Drives a live controller over one document and one source and checks what its parameter list
 * publishes after text edits, parameter edits, drags, undo and refused input. The fixture counts
 * two signals: calls of the document-change callback and publishes of the list. A text edit
 * reaches the list in a fixed order: set the editor text, apply it, then reload the controller.
 * Edits made through the controller update the document and the list themselves, so a reload right
 * after them publishes nothing.
 */
#include "Workspace/ChainWorkspaceLiveController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelvora::chain_workspace_live_controller_tests {
namespace {

std::optional<double> noWidth(const std::vector<std::string>&, double) { return std::nullopt; }

const ::ChainCanvasDisplayOptions decimals{"decimal", "show", 0.55, false};
// A sends p to B and 1-p to C, so at p = 1/2 both edges are 1/2, and any p from 0 to 1 keeps their
// sum at 1.
const std::string liveChain = "directed\ncartesian\nparam p 1/2\nnode A 0 0\nnode B 1 0\nnode C 0 1\nedge A B p\nedge A C 1-p\nedge B A 1\nedge C C 1";
const std::string plainChain = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1";

// Member order matters: the controller is built from the source and the document and its callback
// writes documentChanges, so these come first and are destroyed after it. The subscription comes
// last and ends before the counter it writes.
struct ChainWorkspaceLiveControllerTest : ::testing::Test {
  ChainWorkspaceSource source{noWidth};
  std::shared_ptr<ChainWorkspaceDocument> document =
      ChainWorkspaceDocument::make(source.parseSnapshot(liveChain, decimals), source.editOperations(), 0.55);
  int documentChanges = 0;
  ChainWorkspaceLiveController controller{source, *document, [this] { ++documentChanges; }};
  int parameterPublishes = 0;
  Subscription counting = controller.parameters().subscribe([this](const auto&) { ++parameterPublishes; });

  const ChainWorkspaceDocument::State& state() const { return *document->state(); }
};

TEST_F(ChainWorkspaceLiveControllerTest, ReloadPublishesTheParametersOnceForAnUnchangedChain) {
  controller.reload();
  ASSERT_EQ(controller.parameters()->size(), 1u);
  EXPECT_EQ(controller.parameters()->front().name, "p");
  EXPECT_EQ(controller.parameters()->front().numeric, 0.5);
  EXPECT_TRUE(state().liveParameters.has_value());
  EXPECT_FALSE(*document->canUndo());
  // Later checks are relative to this count, since nothing here fixes how many publishes
  // subscribing and the first reload cause.
  const int publishes = parameterPublishes;
  controller.reload();
  EXPECT_EQ(parameterPublishes, publishes);
  EXPECT_EQ(documentChanges, 0);

  // A chain without live content empties the list once.
  document->setEditorText(plainChain);
  ASSERT_TRUE(document->applyEditorText());
  controller.reload();
  EXPECT_TRUE(controller.parameters()->empty());
  controller.reload();
  EXPECT_EQ(parameterPublishes, publishes + 1);
}

TEST_F(ChainWorkspaceLiveControllerTest, EachAppliedChainShowsExactlyItsOwnDeclaredParameters) {
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, double>> parameters;
  };
  const std::vector<Case> cases = {
      {plainChain, {}},
      {liveChain, {{"p", 0.5}}},
      // Other names and values: nothing of the previous chain's list may stay.
      {"directed\ncartesian\nparam q 1/4\nparam r 1/3\nnode A 0 0\nnode B 1 0\nnode C 0 1\nedge A B q\nedge A C 1-q\n"
       "edge B A r\nedge B B 1-r\nedge C C 1",
       {{"q", 0.25}, {"r", 1.0 / 3}}},
      {liveChain, {{"p", 0.5}}},
      // Parameters declared but not used by any edge still show.
      {"directed\ncartesian\nparam s 1/5\nnode A 0 0\nedge A A 1", {{"s", 0.2}}},
      {plainChain, {}},
  };
  for (const Case& chain : cases) {
    SCOPED_TRACE(chain.text);
    document->setEditorText(chain.text);
    ASSERT_TRUE(document->applyEditorText());
    controller.reload();
    std::vector<std::pair<std::string, double>> shown;
    for (const ChainWorkspaceLiveParameter& parameter : *controller.parameters()) shown.emplace_back(parameter.name, parameter.numeric);
    EXPECT_EQ(shown, chain.parameters);
    EXPECT_EQ(state().liveParameters.has_value(), !chain.parameters.empty());
  }
  EXPECT_EQ(documentChanges, 0);
}

TEST_F(ChainWorkspaceLiveControllerTest, AWholeDragIsOneUndoStepAndUndoRebuildsTheList) {
  controller.reload();
  controller.setInteraction(true);
  // k runs from 3 to 52, which makes 50 edits. Each one calls the callback, yet the interaction
  // folds them into one undo step, and the last leaves p at 1/52.
  for (int k = 3; k < 53; ++k) controller.setParameter("p", "1/" + std::to_string(k));
  controller.setInteraction(false);
  EXPECT_EQ(document->undoCount(), 1u);
  EXPECT_EQ(documentChanges, 50);
  EXPECT_DOUBLE_EQ(controller.parameters()->front().numeric, 1.0 / 52);

  // The edit remembered the document, so the reload that follows it does nothing.
  const int publishes = parameterPublishes;
  controller.reload();
  EXPECT_EQ(parameterPublishes, publishes);

  document->undo();
  controller.reload();
  EXPECT_EQ(controller.parameters()->front().numeric, 0.5);
  EXPECT_EQ(document->undoCount(), 0u);

  controller.resetParameter("p");
  EXPECT_EQ(controller.parameters()->front().numeric, 0.5);
}

TEST_F(ChainWorkspaceLiveControllerTest, RefusedEditsChangeNothingAndShowNothing) {
  controller.reload();
  // A copy, because state() returns a reference.
  const ChainWorkspaceDocument::State before = state();
  const int publishes = parameterPublishes;
  // With p = 2 the edge A C would carry 1-2 = -1, and q is not declared in the chain; both edits
  // are dropped without a message.
  controller.setParameter("p", "2");
  controller.setParameter("q", "1/3");
  EXPECT_EQ(*document->message(), "");
  EXPECT_EQ(state(), before);
  EXPECT_FALSE(*document->canUndo());
  EXPECT_EQ(parameterPublishes, publishes);
  EXPECT_EQ(documentChanges, 0);
}

} // namespace
} // namespace zelvora::chain_workspace_live_controller_tests
