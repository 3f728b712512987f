// The probability-repair and zero-edge panels over real chain tools: what their buttons hand on,
// how repairs accumulate, how a batch only marks its choice, and how failures show.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChainWorkspace/NativeChainProbabilityRepairView.hpp"
#include "ChainWorkspace/NativeChainZeroEdgeRemovalView.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspaceToolError.hpp"
#include "Controls/WorkspaceToolHeader.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Shell/WorkspaceModalHost.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/RenderWidget.hpp"

namespace native_chain_tool_panels_tests {
namespace {

using zelvora::ChainWorkspaceTools;
using zelvora::ChainZeroEdgeGroup;

// B (n2) sends only half its mass away; C (n3) sends none.
constexpr const char* chain = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 2 0\nedge A B 1\nedge B A 1/2";

// Uses the same width measure as the tools in the Repair fixture, so a parsed chain and its
// repaired results can be compared as whole snapshots.
ChainCanvasSnapshot snapshot(const std::string& text = chain) {
  return zelvora::ChainWorkspaceSource(zelvora::testing::fixedWidth).parseSnapshot(text, {"fraction", "show", 0.55, false});
}

// Tools whose repairs fail with the message a stale state gives.
class FailingRepairs : public ChainWorkspaceTools {
 public:
  using ChainWorkspaceTools::ChainWorkspaceTools;
  // Only the repair itself is replaced. Titles, rows and formulas still come from the real tools,
  // so a panel opens normally and fails only when a repair is applied.
  ChainCanvasSnapshot applyProbabilityRepair(const ChainCanvasSnapshot&, const std::vector<std::string>&, const std::string&,
                                             bool) override {
    throw std::runtime_error("The selected node no longer exists.");
  }
};

void click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center()); }

// The key goes to a widget inside the panel and not to the panel itself, so the tests also cover
// its way up to the panel's exit.
void escape(QWidget& inside) { QTest::keyClick(&inside, Qt::Key_Escape); }

struct ZeroEdges : testing::Test {
  std::vector<std::vector<std::string>> removed;
  int cancelled = 0;

  // The panel has no parent and belongs to the test through the returned pointer. It is shown
  // because the tests click its buttons and check their visibility. Its callbacks hold the
  // fixture, which outlives a panel kept in a test body.
  std::unique_ptr<NativeChainZeroEdgeRemovalView> panel(std::vector<ChainZeroEdgeGroup> groups) {
    auto view = std::make_unique<NativeChainZeroEdgeRemovalView>(
        std::move(groups), [this](const std::vector<std::string>& ids) { removed.push_back(ids); }, [this] { ++cancelled; });
    view->resize(560, view->sizeHint().height());
    view->show();
    return view;
  }
};

TEST_F(ZeroEdges, RemoveHandsOnEveryGroupsEdgesInOrderOncePerPress) {
  // Each group carries its edge ids and a label. Removal flattens the ids in group order, {a} and
  // {b, c} becoming a, b, c; the labels are not handed on.
  const auto view = panel({{{"a"}, "A → A"}, {{"b", "c"}, "A ↔ B"}});
  EXPECT_EQ(view->header().title()->text(), QString("Remove Zero Probability Edges"));
  click(view->removeButton());
  EXPECT_EQ(removed, (std::vector<std::vector<std::string>>{{"a", "b", "c"}}));
  // Closing is the caller's business: every press hands the edges on again.
  click(view->removeButton());
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(ZeroEdges, WithoutGroupsTheButtonsStayAndRemoveHandsOnNothing) {
  const auto view = panel({});
  EXPECT_TRUE(view->removeButton().isVisible());
  EXPECT_TRUE(view->removeButton().isEnabled());
  EXPECT_TRUE(view->cancelButton().isVisible());
  click(view->removeButton());
  // The expected value is one call with an empty list, which is not the same as no call at all.
  EXPECT_EQ(removed, (std::vector<std::vector<std::string>>{{}}));
}

TEST_F(ZeroEdges, CancelTheCloseButtonAndEscapeCloseWithoutRemoving) {
  const auto view = panel({{{"a"}, "A → A"}});
  click(view->cancelButton());
  click(view->header().closeButton());
  view->cancelButton().setFocus();
  escape(view->cancelButton());
  // Each of the three exits counts exactly once, so none of them triggers another.
  EXPECT_EQ(cancelled, 3);
  EXPECT_TRUE(removed.empty());
}

TEST_F(ZeroEdges, InsideAModalEscapeCancelsThePanelOnceAndNotTheModal) {
  QWidget window;
  window.resize(800, 600);
  int modalEscapes = 0;
  auto* view = new NativeChainZeroEdgeRemovalView(
      {{{"a"}, "A → A"}}, [this](const std::vector<std::string>& ids) { removed.push_back(ids); }, [this] { ++cancelled; });
  // The modal gets its own Escape callback, separate from the panel's cancel, so the two counters
  // tell which of them answered a key press.
  WorkspaceModalContainer* modal = WorkspaceModalHost{"zero-edges", nullptr, [&] { ++modalEscapes; }, view}.makeView(&window);
  modal->setGeometry(120, 100, 560, 400);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  modal->show();
  QCoreApplication::processEvents();
  // Focus on the modal itself: its Escape registry runs the panel's cancel.
  modal->hosting().setFocus();
  // The key is sent to the window, so Qt's own routing to the focused widget picks the receiver.
  // That is why focus is set before each press.
  QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
  // Exactly 1 matters here: the modal and the panel could both react to the key, and a double
  // cancel would show as 2.
  EXPECT_EQ(cancelled, 1);
  // Focus inside the panel: the panel's own exit.
  view->cancelButton().setFocus();
  QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
  EXPECT_EQ(cancelled, 2);
  EXPECT_EQ(modalEscapes, 0);
  // The modal is dismantled while the window and the counter its callback refers to still exist.
  WorkspaceModalHost::dismantleView(*modal);
}

// The graph is the untouched chain that each panel starts from, and saved collects whatever a
// panel hands back. No test changes the graph, so it serves as the reference for "unchanged".
struct Repair : testing::Test {
  std::shared_ptr<ChainWorkspaceTools> tools = std::make_shared<ChainWorkspaceTools>(zelvora::testing::fixedWidth);
  ChainCanvasSnapshot graph = snapshot();
  std::vector<ChainCanvasSnapshot> saved;
  int cancelled = 0;

  // Without a replacement in the last argument, the panel shares the fixture's real tools.
  std::unique_ptr<NativeChainProbabilityRepairView> panel(std::vector<std::string> nodeIDs, bool isBatch,
                                                          std::shared_ptr<ChainWorkspaceTools> with = nullptr) {
    auto view = std::make_unique<NativeChainProbabilityRepairView>(
        graph, std::move(nodeIDs), isBatch, with ? with : tools, [this](const ChainCanvasSnapshot& result) { saved.push_back(result); },
        [this] { ++cancelled; });
    view->resize(560, view->sizeHint().height());
    view->show();
    return view;
  }
  // Expected formulas come from the tools' own row, so the comparison with the panel does not
  // depend on how the LaTeX is written.
  std::string row(const ChainCanvasSnapshot& of, const std::string& nodeID) const {
    return tools->probabilityRepairRow(of, nodeID).latex;
  }
  // The cast yields null both when the panel has no formula and when it shows some other widget;
  // either way the result is an empty string.
  static std::string shownFormula(const NativeChainProbabilityRepairView& view) {
    const auto* display = dynamic_cast<const ZelvoraMathDisplay*>(view.formula());
    return display ? display->configuration().latex : "";
  }
};

TEST_F(Repair, TitlesNameTheFirstStateOrTheBatch) {
  // Outside a batch, only the first id counts: n3 is ignored and n2 gives its label B. An empty
  // list or an unknown id falls back to the general title.
  EXPECT_EQ(NativeChainProbabilityRepairView::title(graph, {"n2", "n3"}, false), QString("Fix B"));
  EXPECT_EQ(NativeChainProbabilityRepairView::title(graph, {"n2", "n3"}, true), QString("Batch Fix"));
  EXPECT_EQ(NativeChainProbabilityRepairView::title(graph, {}, false), QString("Fix Probability"));
  EXPECT_EQ(NativeChainProbabilityRepairView::title(graph, {"n9"}, false), QString("Fix Probability"));
}

TEST_F(Repair, SavingWithoutAChoiceHandsBackTheChainUnchanged) {
  const auto view = panel({"n2"}, false);
  EXPECT_EQ(view->header().title()->text(), QString("Fix B"));
  EXPECT_EQ(shownFormula(*view), row(graph, "n2"));
  EXPECT_TRUE(view->saveButton().isEnabled());
  click(view->saveButton());
  ASSERT_EQ(saved.size(), 1u);
  // Without a draft, saving hands back the original graph and does not refuse.
  EXPECT_EQ(saved[0], graph);
}

TEST_F(Repair, RepairsAccumulateAndTheFormulaShowsTheLatestDraft) {
  const auto view = panel({"n2"}, false);
  ASSERT_TRUE(view->optionButton("self-loop").isEnabled());
  click(view->optionButton("self-loop"));
  ASSERT_TRUE(view->draft());
  // The columns are A, B and C. B sends 1/2 to A, and the added self-loop takes the missing 1/2.
  EXPECT_EQ(row(*view->draft(), "n2"), "\\begin{bmatrix}\\frac{1}{2} & \\frac{1}{2} & 0\\end{bmatrix}");
  // Uniform over the repaired state's two edges, not over the original's one.
  click(view->optionButton("uniform"));
  const std::string accumulated = row(*view->draft(), "n2");
  EXPECT_EQ(accumulated, "\\begin{bmatrix}\\frac{1}{2} & \\frac{1}{2} & 0\\end{bmatrix}");
  // On the original graph, B's only edge would take all the mass, giving 1, 0, 0. The difference
  // shows that the second repair started from the draft and not from the graph.
  EXPECT_NE(accumulated, row(tools->applyProbabilityRepair(graph, {"n2"}, "uniform", false), "n2"));
  EXPECT_EQ(shownFormula(*view), accumulated);
  // A single repair is applied at once, so its button does not stay marked as a choice; only a
  // batch does that.
  EXPECT_FALSE(view->optionButton("uniform").isChecked());
  click(view->saveButton());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], *view->draft());
}

TEST_F(Repair, TheSelfLoopNeedsRoomInTheRowOfASingleState) {
  struct Case {
    const char* name;
    std::vector<std::string> nodeIDs;
    bool enabled;
  };
  // A already sends 1 to B, so a self-loop would have no mass left to take. Uniform stays
  // available in all four cases, even with no state or a stale one.
  const std::vector<Case> cases = {
      {"mass missing", {"n2"}, true}, {"full row", {"n1"}, false}, {"no state", {}, false}, {"stale state", {"n9"}, false}};
  for (const Case& test : cases) {
    const auto view = panel(test.nodeIDs, false);
    EXPECT_EQ(view->optionButton("self-loop").isEnabled(), test.enabled) << test.name;
    EXPECT_TRUE(view->optionButton("uniform").isEnabled()) << test.name;
    // A formula needs an existing state: n2 and n1 have one, the empty list and n9 do not.
    EXPECT_EQ(view->formula() != nullptr, test.enabled || test.nodeIDs == std::vector<std::string>{"n1"}) << test.name;
  }
}

TEST_F(Repair, ABatchMarksItsChoiceAndSavesItForEveryState) {
  const auto view = panel({"n2", "n3"}, true);
  // A batch has nothing to save until an option is chosen, unlike a single repair, which can be
  // saved right away.
  EXPECT_FALSE(view->saveButton().isEnabled());
  EXPECT_TRUE(view->optionButton("self-loop").isEnabled());
  EXPECT_EQ(view->formula(), nullptr);
  click(view->optionButton("self-loop"));
  EXPECT_EQ(view->selectedOption(), "self-loop");
  // Choosing computes nothing in a batch; the repair runs on saving, so there is no draft yet.
  EXPECT_FALSE(view->draft());
  EXPECT_TRUE(view->optionButton("self-loop").isChecked());
  EXPECT_FALSE(view->optionButton("uniform").isChecked());
  EXPECT_TRUE(saved.empty());
  // The chosen option carries the accent outline.
  QWidget* holder = view->optionButton("self-loop").parentWidget();
  const QImage image = renderWidget(*view);
  // The outline belongs to the widget around the button. Its left edge is sampled at mid-height,
  // away from the corners, and the point is scaled to image pixels before it is read.
  const QPoint edge = holder->mapTo(view.get(), QPoint(0, holder->height() / 2));
  EXPECT_EQ(image.pixelColor(edge * image.devicePixelRatio()).rgb(), ZelvoraPalette::accent().resolve(view.get()).rgb());

  ASSERT_TRUE(view->saveButton().isEnabled());
  click(view->saveButton());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(row(saved[0], "n2"), "\\begin{bmatrix}\\frac{1}{2} & \\frac{1}{2} & 0\\end{bmatrix}");
  // A state without outgoing edges takes all of its mass on the added self-loop, as a single fix gives it.
  EXPECT_EQ(row(saved[0], "n3"), "\\begin{bmatrix}0 & 0 & 1\\end{bmatrix}");
}

TEST_F(Repair, ABatchThatCannotRepairEveryStateSaysWhichAndStaysOpen) {
  // C has no edge to share its mass among, so it cannot be made uniform.
  const auto view = panel({"n2", "n3"}, true);
  click(view->optionButton("uniform"));
  click(view->saveButton());
  // Saving is all or nothing: B alone could be made uniform, but because C cannot, no partly
  // repaired chain is handed on.
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(view->error(), "This repair cannot make the outgoing probabilities of C sum to one.");
  EXPECT_TRUE(view->errorLine()->isVisible());
  // The choice survives the failure, so the panel can be saved again after picking the other
  // option without being reopened.
  EXPECT_EQ(view->selectedOption(), "uniform");
  EXPECT_EQ(cancelled, 0);
  // The other repair can: it saves.
  click(view->optionButton("self-loop"));
  click(view->saveButton());
  EXPECT_EQ(saved.size(), 1u);
}

TEST_F(Repair, AFailedRepairShowsTheMessageAndKeepsWhatWasThere) {
  const auto failing = std::make_shared<FailingRepairs>(zelvora::testing::fixedWidth);
  const auto single = panel({"n2"}, false, failing);
  EXPECT_FALSE(single->errorLine()->isVisible());
  click(single->optionButton("uniform"));
  // The text of the exception reaches the user as it is, and the line that shows it is hidden
  // until there is an error.
  EXPECT_EQ(single->error(), "The selected node no longer exists.");
  EXPECT_TRUE(single->errorLine()->isVisible());
  EXPECT_EQ(single->errorLine()->text(), QString("The selected node no longer exists."));
  // The failed repair leaves no draft behind, so the panel still stands on the original graph.
  EXPECT_FALSE(single->draft());

  const auto batch = panel({"n2", "n3"}, true, failing);
  click(batch->optionButton("uniform"));
  // In a batch the failure comes with the save, not with the choice, because only then are the
  // tools asked to repair.
  click(batch->saveButton());
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(batch->error(), "The selected node no longer exists.");
  EXPECT_EQ(batch->selectedOption(), "uniform");
  EXPECT_EQ(cancelled, 0);
}

TEST_F(Repair, CancelTheCloseButtonAndEscapeCloseWithoutSaving) {
  const auto view = panel({"n2"}, false);
  click(view->cancelButton());
  click(view->header().closeButton());
  // Focus is put on the save button to show that Escape cancels even from there and does not save.
  view->saveButton().setFocus();
  escape(view->saveButton());
  EXPECT_EQ(cancelled, 3);
  EXPECT_TRUE(saved.empty());
}

}  // namespace
}  // namespace native_chain_tool_panels_tests
