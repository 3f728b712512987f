// The graphs canvas area: where its controls sit, which routes they open with which focus
// sessions, and how its menus follow the workspace model.
#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceCanvasButtonStyle.hpp"
#include "Controls/WorkspaceExpandingCanvasMenu.hpp"
#include "FakeHelpers.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "GraphsPropertiesClosing.hpp"
#include "GraphsWorkspace/GraphsCanvasArea.hpp"
#include "GraphsWorkspace/GraphsCanvasSummary.hpp"
#include "GraphsWorkspace/GraphsCanvasToolbar.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "support/GraphsDocumentFixtures.hpp"
#include "support/ManualFrameClock.hpp"
#include "support/NativeResourcesFolder.hpp"

namespace graphs_canvas_area_tests {
namespace {

using zelvora::GraphsDocument;

// Builds the whole canvas area over a real document and model. Members are constructed in
// declaration order, which matters here: defaults takes its path from helpers, and model takes
// document, helpers and defaults. The settings go to an ini file in the helpers' folder, apart
// from the settings of the user who runs the tests.
struct GraphsCanvasAreaTest : testing::Test {
  zelvora::testing::FakeHelpers helpers;
  QSettings defaults{QString::fromStdString(helpers.path("defaults.ini").string()), QSettings::IniFormat};
  std::shared_ptr<GraphsDocument> document = std::make_shared<GraphsDocument>(zelvora::test::graphsSource(), GraphsDocument::starter, false);
  std::shared_ptr<GraphsWorkspaceModel> model = GraphsWorkspaceModel::make(document, std::nullopt, false, {helpers.folder(), &defaults});
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  QWidget window;
  WorkspaceModalFocusRegistry registry;
  QString theme = "system";
  GraphsCanvasArea* area = nullptr;

  // The icon folder and the focus registry are set before the area is built, so that whatever the
  // area looks up during construction finds them. The window is sized to 1200 by 800 as well, the
  // size from which the corner positions are worked out.
  GraphsCanvasAreaTest() {
    WorkspaceAssetIcon::setNativeResourcesFolder(testNativeResourcesFolder());
    WorkspaceModalFocusRegistry::setEnvironmentValue(&window, &registry);
    window.resize(1200, 800);
    // The theme reaches the area as a getter and a setter on the fixture's own string, so a change
    // made there stays in this test.
    area = new GraphsCanvasArea(model, {[this] { return theme; }, [this](const QString& value) { theme = value; }}, &window, clock);
    area->setGeometry(0, 0, 1200, 800);
    window.show();
    QCoreApplication::processEvents();
  }
  // A destructor's body runs before the members are destroyed, so the model is still whole while
  // its properties are closed.
  ~GraphsCanvasAreaTest() override { zelvora::testing::closeProperties(model->properties()); }
  GraphsCanvasToolbar& toolbar() const { return *area->toolbar(); }
};

TEST_F(GraphsCanvasAreaTest, ControlsSitInTheirCornersOfA1200By800Canvas) {
  // QRect::right() is left + width - 1, so the + 1 gives the real edge: 1200 - 12 = 1188. The same
  // holds for bottom() below.
  EXPECT_EQ(toolbar().exportButton()->geometry().right() + 1, 1200 - 12);
  EXPECT_EQ(toolbar().exportButton()->geometry().top(), 12);
  EXPECT_EQ(toolbar().clearButton()->geometry().right() + 1 + 8, toolbar().exportButton()->geometry().left());
  EXPECT_EQ(toolbar().fitButton()->geometry().top(), 54);
  EXPECT_EQ(toolbar().fitButton()->geometry().right() + 1, 1200 - 12);
  // The rows step by 42, a height of 34 and a gap of 8: this menu starts at 54 and the colors menu
  // below it at 54 + 34 + 8 = 96.
  EXPECT_EQ(toolbar().settingsMenu()->geometry(), QRect(1200 - 63 - 42, 54, 42, 34));
  EXPECT_EQ(toolbar().colorsMenu()->geometry(), QRect(1200 - 12 - 42, 96, 42, 34));
  EXPECT_EQ(toolbar().rapidEdgeMenu()->geometry(), QRect(1200 - 12 - 116, 800 - 12 - 34, 116, 34));
  EXPECT_EQ(toolbar().calculateButton()->geometry().bottom() + 1, 800 - 12);
  EXPECT_EQ(toolbar().calculateButton()->geometry().left(), 12);
  EXPECT_EQ(toolbar().builderButton()->geometry().bottom() + 1 + 8, toolbar().calculateButton()->geometry().top());
  EXPECT_NE(WorkspaceCanvasButtonStyle::badge(*toolbar().builderButton()), nullptr);
  for (ZelvoraWorkspaceCanvasButton* plain : {toolbar().clearButton(), toolbar().exportButton(), toolbar().fitButton(), toolbar().calculateButton()})
    EXPECT_EQ(WorkspaceCanvasButtonStyle::badge(*plain), nullptr);
  EXPECT_EQ(area->summary()->pos(), QPoint(12, 12));
}

// The order matters because the session has to be registered by the time the model announces the
// new route. The id looked up in the registry is the raw value of the route.
TEST_F(GraphsCanvasAreaTest, LaunchersBeginTheirSessionsBeforeOpeningTheirRoutes) {
  struct Case {
    ZelvoraWorkspaceCanvasButton* button;
    GraphsToolRoute route;
  };
  for (const Case& launcher : {Case{toolbar().clearButton(), GraphsToolRoute::clear}, Case{toolbar().exportButton(), GraphsToolRoute::export_},
                               Case{toolbar().builderButton(), GraphsToolRoute::builder},
                               Case{toolbar().calculateButton(), GraphsToolRoute::calculate}}) {
    const QString id = QString::fromUtf8(launcher.route.rawValue().data(), launcher.route.rawValue().size());
    bool sessionFirst = false;
    // Samples the registry at the moment of the announcement, not after the click, when the order
    // could no longer be told. Each announcement overwrites the flag, so the last one during the
    // click decides.
    const zelvora::Subscription watching = model->objectWillChange().add([&] { sessionFirst = registry.sessions.contains(id); });
    launcher.button->click();
    EXPECT_TRUE(sessionFirst) << id.toStdString();
    EXPECT_EQ(*model->tool(), launcher.route);
  }
  // The launchers above left their sessions and a route behind. Both are cleared so that the final
  // emptiness check speaks for Fit alone.
  registry.sessions.clear();
  model->tool() = std::nullopt;
  const std::uint64_t fits = *document->fitRequestID();
  toolbar().fitButton()->click();
  EXPECT_EQ(*document->fitRequestID(), fits + 1);
  EXPECT_TRUE(registry.sessions.empty()) << "Fit opens no modal";
}

TEST_F(GraphsCanvasAreaTest, MenusFollowTheToolRouteAndRapidEdge) {
  model->tool() = GraphsToolRoute::settings;
  QCoreApplication::processEvents();
  EXPECT_TRUE(toolbar().settingsMenu()->isOpen());
  model->tool() = GraphsToolRoute::colors;  // one route: the settings menu closes
  QCoreApplication::processEvents();
  EXPECT_FALSE(toolbar().settingsMenu()->isOpen());
  EXPECT_TRUE(toolbar().colorsMenu()->isOpen());

  // Rapid edge is opened and closed through the interactions, not through the tool route, so its
  // menu is checked apart from the two above.
  model->interactions().openRapidEdge();
  QCoreApplication::processEvents();
  EXPECT_TRUE(toolbar().rapidEdgeMenu()->isOpen());
  model->interactions().closeRapidEdge();
  QCoreApplication::processEvents();
  EXPECT_FALSE(toolbar().rapidEdgeMenu()->isOpen());
}

}  // namespace
}  // namespace graphs_canvas_area_tests
