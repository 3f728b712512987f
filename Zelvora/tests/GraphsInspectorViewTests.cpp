// The graphs inspector card on screen: its fields commit on Return and focus loss, Escape drops the
// edit, a graph change keeps the field being typed in, and the floating card is placed beside the
// selection and follows the viewport.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Canvas/CanvasPositionedInspector.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "GraphsWorkspace/GraphsInspector.hpp"
#include "GraphsWorkspace/GraphsInteractionController.hpp"
#include "GraphsWorkspace/GraphsPositionedInspector.hpp"
#include "support/GraphsDocumentFixtures.hpp"

namespace graphs_inspector_view_tests {
namespace {

using Field = GraphsInspectorEditingState::Field;
using zelvora::GraphsDocument;

// The graph puts both special cases on A's card: edge 0 is A-B with weight 0, which displays as
// "0.000", and edge 1 is a self-loop on A with weight 1/2. Ids are looked up by name or index
// because the document text gives none.
struct GraphsInspectorView : testing::Test {
  std::shared_ptr<GraphsDocument> document = std::make_shared<GraphsDocument>(
      zelvora::test::graphsSource(), "undirected\ncartesian\nnode A 3 -4\nnode B 1 2\nedge A B 0\nedge A A 1/2", true);
  std::shared_ptr<GraphsInteractionController> controller = GraphsInteractionController::make(document);
  QWidget window;

  std::string id(const std::string& name) const {
    const GraphsGraph graph = *document->graphValue();
    for (const ChainNode& node : graph.nodes)
      if (node.name == name) return node.id;
    return {};
  }
  std::string edgeID(int index) const { return document->graphValue()->edges.at(index).id; }
  // Runs several turns because handling one event can queue another, as when a graph change leads
  // to a new layout and that to a new placement.
  static void settle() {
    for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
  }
  // A 900 by 700 workspace in the shown window, filled by the canvas the controller places against.
  QWidget* showCanvasWorkspace() {
    window.resize(900, 700);
    auto* workspace = new QWidget(&window);
    workspace->setGeometry(0, 0, 900, 700);
    auto* canvas = new QWidget(workspace);
    canvas->setGeometry(0, 0, 900, 700);
    window.show();
    // Placement is worked out against this widget, so it has to be set before a floating card can
    // appear. The canvas fills the workspace, so both share one origin.
    controller->canvasView = canvas;
    return workspace;
  }
  // Reads the texts at the time of the call, from labels at any depth. A card that has changed
  // since needs a new call.
  static QStringList labels(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) texts << label->text();
    return texts;
  }
};

TEST_F(GraphsInspectorView, ANodeCardRenamesOnReturnAndDropsTheEditOnEscape) {
  const std::string a = id("A");
  controller->selectNode(a, false);
  auto* card = new GraphsInspector(controller, GraphsInspectorSelection::node(a), &window);
  window.resize(400, 400);
  window.show();
  // A widget gets the keyboard focus only while its window is active, so the key and focus checks
  // below depend on this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_TRUE(labels(*card).contains("A (3, -4)"));
  EXPECT_TRUE(labels(*card).contains("to B"));
  EXPECT_TRUE(labels(*card).contains("Self"));
  ASSERT_NE(card->field(Field::weight(edgeID(0))), nullptr);
  EXPECT_EQ(card->field(Field::weight(edgeID(0)))->text(), "0.000");
  EXPECT_EQ(card->field(Field::weight(edgeID(1)))->text(), "1/2");

  QLineEdit* name = card->field(Field::name(a));
  name->setFocus();
  QApplication::processEvents();
  // Selecting everything makes the typed text replace the old name instead of adding to it. The
  // surrounding spaces are then trimmed by the commit, so " Alpha " is stored as "Alpha".
  name->selectAll();
  QTest::keyClicks(name, " Alpha ");
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(document->graphValue()->node(a)->name, "Alpha");
  QApplication::processEvents();  // the card follows the graph and keeps the field focused
  // The field is fetched again after the update, so the focus check looks at the widget the card
  // has now, whether or not it was rebuilt.
  name = card->field(Field::name(a));
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->hasFocus());

  // The second edit ends with Escape: "Omega" is dropped although the field loses its place, and
  // the selection is cleared with it.
  name->selectAll();
  QTest::keyClicks(name, "Omega");
  QTest::keyClick(name, Qt::Key_Escape);
  EXPECT_EQ(document->graphValue()->node(a)->name, "Alpha");
  EXPECT_EQ(*controller->selection(), std::nullopt);
}

TEST_F(GraphsInspectorView, TheFieldBeingTypedInKeepsItsTextWhileTheGraphChanges) {
  auto* card = new GraphsInspector(controller, GraphsInspectorSelection::node(id("A")), &window);
  window.resize(400, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QLineEdit* weight = card->field(Field::weight(edgeID(1)));
  weight->setFocus();
  QApplication::processEvents();
  weight->selectAll();
  // "3/" is not a weight yet, so it could neither be committed nor survive a reload from the
  // graph. The change made next is to the other edge.
  QTest::keyClicks(weight, "3/");
  ASSERT_TRUE(document->mutate(GraphsMutation{GraphsMutation::Weight{edgeID(0), "5"}}));
  QApplication::processEvents();
  EXPECT_EQ(card->field(Field::weight(edgeID(0)))->text(), "5");
  weight = card->field(Field::weight(edgeID(1)));
  EXPECT_EQ(weight->text(), "3/");
  EXPECT_TRUE(weight->hasFocus());
  // Adding one more character checks that the cursor stayed at the end as well as the text: "3/"
  // and "4" make "3/4". A field that had been refilled and selected would hold just "4".
  QTest::keyClicks(weight, "4");
  card->field(Field::name(id("A")))->setFocus();  // leaving the field commits it
  QApplication::processEvents();
  EXPECT_EQ(document->graphValue()->edge(edgeID(1))->weight, "3/4");
}

TEST_F(GraphsInspectorView, AnEdgeCardMovesAnEnd) {
  controller->handleEdgeClick(edgeID(0));
  auto* card = new GraphsInspector(controller, GraphsInspectorSelection::edge(edgeID(0)), &window);
  window.show();
  EXPECT_TRUE(labels(*card).contains("A \u2194 B"));
  QComboBox* to = nullptr;
  // The two end pickers are of the same class, so they are told apart by their accessible names.
  for (QComboBox* picker : card->findChildren<QComboBox*>())
    if (picker->accessibleName() == "To") to = picker;
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(to->currentText(), "B");
  QComboBox* from = nullptr;
  for (QComboBox* picker : card->findChildren<QComboBox*>())
    if (picker->accessibleName() == "From") from = picker;
  ASSERT_NE(from, nullptr);
  const std::string b = id("B");
  // QComboBox sends activated for a choice made by the user and not for an index set in code, so
  // the test emits it itself. Moving the from end to B turns A-B into a self-loop on B, which the
  // document accepts.
  emit from->activated(from->findText("B"));
  EXPECT_EQ(document->graphValue()->edge(edgeID(0))->from, b);
  EXPECT_EQ(document->graphValue()->edge(edgeID(0))->to, b);
}

TEST_F(GraphsInspectorView, EscapeFromAnyControlOfTheCardClosesIt) {
  // The node card's Delete button and the edge card's From picker hold the focus in turn.
  struct Case {
    bool edge;
    const char* control;
  };
  for (const Case& example : {Case{false, "Delete"}, Case{true, "From"}}) {
    const std::string a = id("A");
    const GraphsInspectorSelection selection =
        example.edge ? GraphsInspectorSelection::edge(edgeID(0)) : GraphsInspectorSelection::node(a);
    controller->selection() = selection;
    // A pending edge is set beside the selection, so that a single Escape has to clear both.
    controller->pendingEdgeFromID() = a;
    auto* card = new GraphsInspector(controller, selection, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* control = nullptr;
    // A control matches by its accessible name, or, when it has none, by the text of a button.
    // This finds the Delete button and the From picker with one search.
    for (QWidget* child : card->findChildren<QWidget*>())
      if (child->accessibleName() == example.control || (child->accessibleName().isEmpty() && dynamic_cast<QAbstractButton*>(child) &&
                                                          static_cast<QAbstractButton*>(child)->text() == example.control))
        control = child;
    ASSERT_NE(control, nullptr) << example.control;
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Without the focus on this control the key press would prove nothing about Escape reaching
    // the card from it.
    ASSERT_TRUE(control->hasFocus()) << example.control;
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_EQ(*controller->selection(), std::nullopt) << example.control;
    EXPECT_EQ(*controller->pendingEdgeFromID(), std::nullopt) << example.control;
    // Deleted at once so that the next case does not share the window with an old card.
    delete card;
  }
}

TEST_F(GraphsInspectorView, TheFloatingCardStandsBesideTheSelectionAndFollowsTheViewport) {
  QWidget* workspace = showCanvasWorkspace();
  controller->selectNode(id("A"), false);
  GraphsPositionedInspector floating(workspace, controller, GraphsInspectorSelection::node(id("A")), std::string("off"));
  EXPECT_FALSE(floating.positioned().isMenuVisible()) << "hidden until placed";
  settle();
  ASSERT_TRUE(floating.positioned().isMenuVisible());
  // Kept as a copy, to be compared after the viewport has moved. Coordinates are the workspace's
  // own, which is why the rectangle is held against workspace->rect().
  const QRect placed = floating.positioned().menu().geometry();
  EXPECT_TRUE(workspace->rect().contains(placed)) << placed.x() << "," << placed.y();

  // The viewport changes while node A stays at (3, -4), so its place on the canvas moves and the
  // card has to move with it.
  document->setViewport(ChainBounds{-20, -20, 20, 20});
  settle();
  EXPECT_TRUE(floating.positioned().isMenuVisible());
  EXPECT_NE(floating.positioned().menu().geometry(), placed) << "placed again for the new viewport";

  document->setViewport(ChainBounds{1, 1, 1, 1});  // no extent: the placement fails and says so
  settle();
  EXPECT_FALSE(floating.positioned().isMenuVisible());
  EXPECT_TRUE(*document->hasError());
  EXPECT_FALSE(document->message()->empty());

  // A valid viewport brings the card back after the failure. It has to be visible here, or the
  // last check would pass merely because the card had stayed hidden.
  document->setViewport(ChainBounds{-20, -20, 20, 20});
  settle();
  ASSERT_TRUE(floating.positioned().isMenuVisible());
  controller->canvasView = nullptr;  // nothing to place against: hidden
  // The changed frame text prompts another placement, which then finds no canvas.
  floating.setCanvasFrame(std::string("on"));
  settle();
  EXPECT_FALSE(floating.positioned().isMenuVisible());
}

// Return renames the node, the rename changes the graph, and the graph change places the card
// again. Qt passes the focus on when the widget holding it is hidden, so a card hidden during that
// placement could lose the keyboard to the Clear button.
TEST_F(GraphsInspectorView, TheFloatingCardsNameFieldKeepsTheKeyboardAfterReturnRenames) {
  QWidget* workspace = showCanvasWorkspace();
  (new QPushButton("Clear", controller->canvasView.data()))->show();  // somewhere else for the keyboard to go
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const std::string a = id("A");
  controller->selectNode(a, false);
  GraphsPositionedInspector floating(workspace, controller, GraphsInspectorSelection::node(a), std::string("off"));
  settle();
  ASSERT_TRUE(floating.positioned().isMenuVisible());
  QLineEdit* name = floating.inspector().field(Field::name(a));
  ASSERT_NE(name, nullptr);
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "Z");
  QTest::keyClick(name, Qt::Key_Return);
  settle();
  ASSERT_EQ(document->graphValue()->node(a)->name, "Z");
  EXPECT_TRUE(floating.positioned().isMenuVisible()) << "placed again for the renamed node";
  name = floating.inspector().field(Field::name(a));
  ASSERT_NE(name, nullptr);
  // Asks the application who has the keyboard, and compares that with the field fetched after the
  // rename.
  EXPECT_EQ(QApplication::focusWidget(), name) << "the keyboard left the Name field";
}

}  // namespace
}  // namespace graphs_inspector_view_tests
