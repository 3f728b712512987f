// The graphs workspace's small views: the rapid-edge menu, the shortcuts panel and the clear
// confirmation with the route actions behind it.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include "ChainPanels/ZelvoraRapidEdgePanel.hpp"
#include "ChainPanels/ZelvoraRapidEdgeSourceLabel.hpp"
#include "FakeHelpers.hpp"
#include "GraphsPropertiesClosing.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "GraphsWorkspace/GraphsCanvasSummary.hpp"
#include "GraphsWorkspace/GraphsClearConfirmation.hpp"
#include "GraphsWorkspace/GraphsInteractionController.hpp"
#include "GraphsWorkspace/GraphsInteractionsView.hpp"
#include "GraphsWorkspace/GraphsRapidEdgeMenu.hpp"
#include "GraphsWorkspace/GraphsRouteActions.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceModalFocusSession.hpp"
#include "support/GraphsDocumentFixtures.hpp"
#include "support/RenderWidget.hpp"

namespace graphs_workspace_views_tests {
namespace {

using zelvora::GraphsDocument;

// The expected sizes follow 57.6 divided by the name's length, held between 8.8 and 19.2: four
// characters give 14.4, five give 11.52 and six give 9.6. Up to three characters stay at the
// ceiling, and ten would give 5.76, so the floor of 8.8 applies. The empty name also gets the
// ceiling.
TEST(GraphsRapidEdgeMenu, SourceNamesShrinkWithTheirLength) {
  for (const auto& [name, size] : std::vector<std::pair<QString, double>>{
           {"", 19.2}, {"A", 19.2}, {"abc", 19.2}, {"abcd", 14.4}, {"abcde", 11.52}, {"abcdef", 9.6}, {"abcdefghij", 8.8}})
    EXPECT_DOUBLE_EQ(GraphsRapidEdgeMenu::sourceFontSize(name), size) << name.toStdString();
}

// Members are built in declaration order, so the document has to come first: the content and the
// controller are both made from it. All three share one document, which already holds the edge
// from Alpha to B that the duplicate-edge check depends on.
struct GraphsRapidEdgeMenuTest : testing::Test {
  std::shared_ptr<GraphsDocument> document = std::make_shared<GraphsDocument>(
      zelvora::test::graphsSource(), "undirected\ncartesian\nnode Alpha 0 0\nnode B 2 0\nedge Alpha B", false);
  WorkspaceDocumentContent<GraphsDocument> content{document};
  std::shared_ptr<GraphsInteractionController> controller = GraphsInteractionController::make(document);

  // Needs a document that currently holds a graph, as the value is dereferenced unchecked. An
  // unknown name yields an empty id. The result is a copy, so it stays usable after later edits to
  // the graph.
  std::string id(const std::string& name) const {
    const GraphsGraph graph = *document->graphValue();
    for (const ChainNode& node : graph.nodes)
      if (node.name == name) return node.id;
    return {};
  }
  // Picks the badge by its C++ type, walking all widgets under the panel, and returns null if
  // there is none.
  static ZelvoraRapidEdgeSourceLabel* badge(const GraphsRapidEdgeMenu& menu) {
    for (QWidget* child : menu.panel()->findChildren<QWidget*>())
      if (auto* label = dynamic_cast<ZelvoraRapidEdgeSourceLabel*>(child)) return label;
    return nullptr;
  }
  // Buttons are found by an exact match on their accessible name, so changing that name in the
  // menu makes this return null.
  static QAbstractButton* button(const GraphsRapidEdgeMenu& menu, const QString& name) {
    for (QAbstractButton* candidate : menu.panel()->findChildren<QAbstractButton*>())
      if (candidate->accessibleName() == name) return candidate;
    return nullptr;
  }
};

TEST_F(GraphsRapidEdgeMenuTest, ShowsTheSourceTogglesReplacingAndClosesThroughItsCallback) {
  int closes = 0;
  controller->openRapidEdge();
  GraphsRapidEdgeMenu menu(content, controller, [&] { ++closes; });
  menu.show();
  EXPECT_EQ(menu.panel()->size(), QSize(164, 158));
  // QRect counts its right edge as left + width - 1, which explains the extra 1: a 5 pixel gap in
  // the 164 pixel panel puts the button's last column at 158.
  EXPECT_EQ(button(menu, "Close Rapid Edge")->geometry().topRight(), QPoint(164 - 5 - 1, 3));
  EXPECT_EQ(badge(menu)->name(), "_");
  button(menu, "Rapid Edge source")->click();  // inert without a source
  EXPECT_FALSE(*controller->rapidReplacing());

  // The first click makes Alpha the source. The second asks for Alpha to B, which the graph
  // already has, so it leaves an error and Alpha remains the source.
  controller->handleNodeClick(id("Alpha"));
  controller->handleNodeClick(id("B"));  // exists already
  // Widgets are read after pending events have run, whereas the controller's own values are
  // checked straight after a click.
  QCoreApplication::processEvents();
  EXPECT_EQ(badge(menu)->name(), "Alpha");
  EXPECT_DOUBLE_EQ(badge(menu)->fontSize(), 11.52);
  ASSERT_NE(menu.panel()->errorLine(), nullptr);
  EXPECT_EQ(menu.panel()->errorLine()->text(), "Edge already exists.");

  button(menu, "Rapid Edge source")->click();
  EXPECT_TRUE(*controller->rapidReplacing());
  EXPECT_EQ(*controller->rapidError(), "");
  QCoreApplication::processEvents();
  // The error line exists only while there is an error to show, so a cleared error is seen as a
  // null pointer, not as empty text.
  EXPECT_EQ(menu.panel()->errorLine(), nullptr);
  EXPECT_EQ(badge(menu)->color(), ZelvoraPalette::accent().resolve(badge(menu)));
  button(menu, "Rapid Edge source")->click();
  EXPECT_FALSE(*controller->rapidReplacing());

  button(menu, "Close Rapid Edge")->click();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(*controller->rapidOpen()) << "the menu leaves closing to its owner";

  // A deleted source reads "_" and the badge does nothing.
  document->editText("undirected\ncartesian\nnode B 2 0");
  // Edited text reaches the graph through applyText. The assertion stops the test here if that
  // fails, since the checks below need the graph without Alpha.
  ASSERT_TRUE(document->applyText());
  // Sets an id that no node has, so the name lookup fails although a source is still set. This
  // differs from the start of the test, where there was no source at all.
  controller->rapidSourceID() = std::string("gone");
  QCoreApplication::processEvents();
  EXPECT_EQ(badge(menu)->name(), "_");
  button(menu, "Rapid Edge source")->click();
  EXPECT_FALSE(*controller->rapidReplacing());
}

// The texts of a row: the action, then the keys.
QStringList textsOf(QWidget* row) {
  // The order comes from findChildren, which follows the order of the row's children, so the
  // action label must precede the keys label there.
  QStringList texts;
  for (const QLabel* label : row->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

TEST(GraphsInteractionsView, ShowsTwelveKeysAndFiveGesturesInOrder) {
  int closes = 0;
  GraphsInteractionsView view([&] { ++closes; }, GraphsInteractionsView::keyboardRows(), GraphsInteractionsView::canvasRows());
  view.adjustSize();
  // Group 0 holds the keyboard rows and group 1 the canvas rows. These sizes are asserted, not
  // just expected, because the lines below index up to row 11.
  ASSERT_EQ(view.rows(0).size(), 12u);
  ASSERT_EQ(view.rows(1).size(), 5u);
  EXPECT_EQ(textsOf(view.rows(0)[0]), (QStringList{"Builder", "B"}));
  EXPECT_EQ(textsOf(view.rows(0)[6]), (QStringList{"Delete selected node", "Backspace / Delete"}));
  EXPECT_EQ(textsOf(view.rows(0)[10]), (QStringList{"Redo (alternative)", "Ctrl + Y"}));
  EXPECT_EQ(textsOf(view.rows(0)[11]), (QStringList{"Close or cancel", "Esc"}));
  EXPECT_EQ(textsOf(view.rows(1)[2]), (QStringList{"Add a node", "Click grid"}));
  view.show();
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
}

// Declaration order matters: the helpers supply the paths for the settings and the model, the
// model receives a pointer to the settings, and the actions take the model and the focus registry.
// Destruction runs in reverse, so each outlives what uses it.
struct GraphsRoutes : testing::Test {
  zelvora::testing::FakeHelpers helpers;
  QSettings defaults{QString::fromStdString(helpers.path("defaults.ini").string()), QSettings::IniFormat};
  std::shared_ptr<GraphsDocument> document = std::make_shared<GraphsDocument>(zelvora::test::graphsSource(), GraphsDocument::starter, false);
  std::shared_ptr<GraphsWorkspaceModel> model = GraphsWorkspaceModel::make(document, std::nullopt, false, {helpers.folder(), &defaults});
  WorkspaceModalFocusRegistry focus;
  GraphsRouteActions actions{model, &focus};

  // A destructor's body runs before the members are destroyed, so the properties are closed while
  // the model, settings and helpers still exist.
  ~GraphsRoutes() override { zelvora::testing::closeProperties(model->properties()); }
  // Registers a session under the route's id and also hands it back, so a test can read its
  // completed flag even after the registry drops it. A second call with the same id replaces the
  // first entry.
  std::shared_ptr<WorkspaceModalFocusSession> session(const QString& id) {
    auto created = std::make_shared<WorkspaceModalFocusSession>();
    focus.sessions[id] = created;
    return created;
  }
};

TEST_F(GraphsRoutes, ConfirmStartsANewGraphCompletesTheSessionAndClosesTheRoute) {
  const auto clear = session("clear");
  model->tool() = GraphsToolRoute::clear;
  GraphsClearConfirmation confirmation([this] { actions.confirmClear(); }, [this] { actions.closeRoute(); });
  confirmation.resize(360, 120);
  confirmation.show();
  EXPECT_EQ(confirmation.findChild<QLabel*>()->text(), "Clear graph?");
  // A button flush with the edge ends at width - 1, here 359 of 360.
  EXPECT_EQ(confirmation.cancelButton()->geometry().right(), confirmation.width() - 1) << "the buttons sit at the trailing edge";
  EXPECT_LT(confirmation.confirmButton()->geometry().right(), confirmation.cancelButton()->x());

  confirmation.cancelButton()->click();
  EXPECT_EQ(*model->tool(), std::nullopt);
  // Cancelling closes the route but neither completes the session nor touches the starter graph's
  // four nodes.
  EXPECT_FALSE(clear->completed);
  EXPECT_EQ(document->graphValue()->nodes.size(), 4u);

  // Cancelling reset the tool, so the route is opened again before confirming.
  model->tool() = GraphsToolRoute::clear;
  confirmation.confirmButton()->click();
  EXPECT_TRUE(document->graphValue()->nodes.empty());
  EXPECT_TRUE(clear->completed);
  EXPECT_EQ(*model->tool(), std::nullopt);

  model->tool() = GraphsToolRoute::clear;
  // With the registry empty there is no session to complete, and confirming must still close the
  // route.
  focus.sessions.clear();
  confirmation.confirmButton()->click();  // a new graph again, without a session
  EXPECT_EQ(*model->tool(), std::nullopt);
}

TEST_F(GraphsRoutes, AFailedGenerationKeepsTheBuilderOpen) {
  const auto builder = session("builder");
  const auto exported = session("export");
  model->tool() = GraphsToolRoute::builder;
  EXPECT_ANY_THROW(actions.prepareBuilder("no such family", zelvora::EngineJSON::Object{}, [] { return 0.5; }));
  // The exception must leave both the route and the session as they were, so that the same builder
  // can be used for the successful attempt below.
  EXPECT_EQ(*model->tool(), GraphsToolRoute(GraphsToolRoute::builder));
  EXPECT_FALSE(builder->completed);

  const auto prepared = model->builderCatalog().values().at(GraphsBuilderKind::complete);
  actions.generate(prepared);
  EXPECT_TRUE(builder->completed);
  EXPECT_EQ(*model->tool(), std::nullopt);

  model->tool() = GraphsToolRoute::export_;
  actions.exportCompleted();
  EXPECT_TRUE(exported->completed);
  // Unlike generating, a finished export completes its session but leaves its route open.
  EXPECT_EQ(*model->tool(), GraphsToolRoute(GraphsToolRoute::export_));
}

}  // namespace

namespace {

// The first selfLoops edges run from a to a and the rest from a to b, so (10, 3) gives three loops
// and seven ordinary edges. The four nodes stay default-built, as only their number is checked.
ChainCanvasSnapshot snapshotWith(int edges, int selfLoops, const std::string& display) {
  ChainCanvasSnapshot snapshot;
  snapshot.selfLoopDisplay = display;
  snapshot.nodes.resize(4);
  for (int i = 0; i < edges; ++i) {
    ChainCanvasSnapshot::Edge edge;
    edge.from = "a";
    edge.to = i < selfLoops ? "a" : "b";
    snapshot.edges.push_back(edge);
  }
  return snapshot;
}

TEST(GraphsCanvasSummary, CountsHideSelfLoopsOnlyWhenTheyAreHidden) {
  using Counts = GraphsCanvasSummary::Counts;
  // Counts lists self loops, visible edges and nodes. Hiding takes the loops off the visible
  // edges, 10 - 3 = 7, but still reports all three loops; dimmed loops remain visible.
  EXPECT_EQ(GraphsCanvasSummary::counts(snapshotWith(10, 3, "hide")), (Counts{3, 7, 4}));
  EXPECT_EQ(GraphsCanvasSummary::counts(snapshotWith(10, 3, "dim")), (Counts{3, 10, 4}));
  EXPECT_EQ(GraphsCanvasSummary::counts(snapshotWith(10, 3, "show")), (Counts{3, 10, 4}));
  EXPECT_EQ(GraphsCanvasSummary::counts(snapshotWith(0, 0, "hide")), (Counts{0, 0, 4}));
}

TEST_F(GraphsRoutes, TheSummaryReadsTheGraphAndChoosesTheSelfLoopDisplay) {
  GraphsCanvasSummary summary(model);
  summary.show();
  // Bold lines get a trailing star, so one list of strings checks wording, order and weight
  // together.
  const auto texts = [&] {
    QStringList shown;
    for (QWidget* child : summary.findChildren<QWidget*>())
      if (auto* line = dynamic_cast<ZelvoraWorkspaceTextLine*>(child))
        shown << line->text() + (line->style().weight == QFont::Bold ? "*" : "");
    return shown;
  };
  EXPECT_EQ(texts(), (QStringList{"Self Loops (0):*", "Show*", "/", "Dim", "/", "Hide", "Visible Edges: 4 (undirected)*",
                                  "Total States: 4*"}));
  for (QAbstractButton* button : summary.findChildren<QAbstractButton*>())
    if (button->accessibleName() == "Hide") button->click();
  EXPECT_EQ(model->preferences()->snapshot()->selfLoopDisplay, "hide");
  QCoreApplication::processEvents();
  // The list is searched for whole strings, so "Show" matches only the unstarred line. Together
  // the two checks prove that the bold weight moved from Show to Hide.
  EXPECT_TRUE(texts().contains("Hide*"));
  EXPECT_TRUE(texts().contains("Show"));
}

}  // namespace
}  // namespace graphs_workspace_views_tests
