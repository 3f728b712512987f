// The application as a user meets it, offscreen with the real screens and engines: the first
// window, the switch to the graphs workspace with the graph engine's properties, and the drafts the
// closed window leaves for the next start.
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "Canvas/CanvasInteractionView.hpp"
#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "ChainWorkspace/NativeChainCanvasArea.hpp"
#include "ChainWorkspace/NativeChainSidebar.hpp"
#include "Engine/EngineJSON.hpp"
#include "Engine/NativeEngineTransport.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Shell/WorkspaceHeading.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"
#include "support/WindowFixture.hpp"
#include "Window/WorkspaceRetainedHost.hpp"
#include "Window/ZelvoraApp.hpp"

namespace zelvora_app_end_to_end_tests {
namespace {

namespace fs = std::filesystem;
using zelvora::testing::spinUntil;

// The first widget of type T below `root`.
template <typename T> T* find(QWidget* root) {
  // Searches all levels below `root` but not `root` itself, and gives null when nothing matches.
  // The cast is a plain `dynamic_cast`, so T needs no meta-object of its own.
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<T*>(widget)) return found;
  }
  return nullptr;
}

// How far apart, in points, the leftmost and the rightmost dark ink of a picture lie: the span of
// the drawn nodes, their labels and edges, above the light grid.
double inkSpan(const QImage& image) {
  // The starting values make a picture without dark ink come out negative: 1600 pixels at ratio 2
  // give (-1 - 1600) / 2 = -800.5. A blank canvas thus falls short of any distance asked for and
  // the caller goes on waiting.
  int left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return (right - left) / image.devicePixelRatio();
}

// Runs the whole application inside the test process. `exited` stays empty until the application
// asks to exit, so a test can tell "still running" from a status of 0.
struct ZelvoraAppEndToEnd : zelvora::testing::WindowFixture {
  std::optional<int> exited;
  std::unique_ptr<ZelvoraApp> app;

  // The base fixture is set up before any skip, because `TearDown` runs for a skipped test too. In
  // that case `app` is still null, and resetting it does nothing.
  void SetUp() override {
    WindowFixture::SetUp();
    const char* bin = std::getenv("ZELVORA_BIN");
    if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
    if (!fs::exists(zelvora::helperExecutableURL(bin, "Vannic"))) GTEST_SKIP() << "Vannic is not built";
    helpersFolder = bin;
  }
  void TearDown() override {
    // The application goes first, while the fixture's environment that it was built from still
    // stands.
    app.reset();
    WindowFixture::TearDown();
  }
  // Can be called again within a test to play the next start: it clears the earlier exit status,
  // or a later wait would end at once on the old one. The new application is built before the
  // assignment destroys the one before it.
  void start() {
    exited.reset();
    WorkspaceWindowModel::Environment windows = environment();
    windows.graphs.helpersFolder = helpersFolder;
    app = std::make_unique<ZelvoraApp>(windows, ContentView::standardScreens(defaults));
    // The exit is only recorded; a real one would end the test program.
    app->setExit([this](int status) { exited = status; });
  }
  // Opens a window and waits until its graphs workspace exists, as the load may finish after the
  // window is on screen. Tests can then use both workspaces without a check of their own. A graphs
  // workspace that fails to load shows up here as a timeout.
  ContentView& open() {
    QMainWindow* window = app->newWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* root = dynamic_cast<ContentView*>(window->centralWidget());
    EXPECT_TRUE(spinUntil([&] { return *root->model()->graphs() != nullptr; }, 20000));
    return *root;
  }
  zelvora::EngineJSON draft(const char* name) const {
    std::ifstream in(storageFolder() / name);
    return zelvora::EngineJSON::decode(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  fs::path helpersFolder;
};

// Goes the user's way, with a real click on the heading's word, and ends with the properties
// computed by the helper program that `SetUp` looks for.
TEST_F(ZelvoraAppEndToEnd, TheFirstWindowIsTheChainLabAndItsHeadingWordOpensTheGraphsWithTheirProperties) {
  start();
  ContentView& root = open();
  QMainWindow* window = app->windows().front();
  EXPECT_EQ(window->windowTitle(), "Chain Lab — Zelvora");
  EXPECT_EQ(window->size(), QSize(1200, 800));
  EXPECT_NE(find<NativeChainSidebar>(root.chainHost().content()), nullptr);
  EXPECT_EQ((*(*root.model()->chain()->document())->state()).editorText, NativeChainWorkspaceModel::defaultChainText);

  auto* heading = find<WorkspaceHeading>(root.chainHost().content());
  ASSERT_NE(heading, nullptr);
  // The switch's animation, slow in this build, is another test's; here the switch is immediate.
  ZelvoraReducedMotion::setEnabled(true);
  QTest::mouseClick(heading->word(), Qt::LeftButton, {}, heading->word()->rect().center());
  ZelvoraReducedMotion::setEnabled(false);
  // Both conditions are needed: the selection, and with it the title, is committed when a switch
  // begins, so the title alone could be right while the switch is still running.
  ASSERT_TRUE(spinUntil([&] { return window->windowTitle() == "Graphs — Zelvora" && !*root.switchPresentation().isRunning(); }, 20000))
      << window->windowTitle().toStdString() << ", switch running " << *root.switchPresentation().isRunning();
  EXPECT_TRUE(root.graphsHost().isVisible());
  EXPECT_FALSE(root.chainHost().isVisible());
  zelvora::GraphsPropertiesController& properties = (*root.model()->graphs())->properties();
  // The rows stay empty until the engine has answered, hence the long wait; on a timeout the
  // status text tells how far it got.
  ASSERT_TRUE(spinUntil([&] { return !properties.rows()->empty(); }, 30000)) << *properties.status();
}

TEST_F(ZelvoraAppEndToEnd, TheFirstWindowFitsTheDefaultChainToTheCanvasAtTheSizeItIsShownAt) {
  start();
  ContentView& root = open();
  NativeChainWorkspaceModel& chain = *root.model()->chain();
  const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document = *chain.document();
  auto* area = find<NativeChainCanvasArea>(root.chainHost().content());
  ASSERT_NE(area, nullptr);
  // The canvas and the stored viewport may arrive in either order, so the wait covers both before
  // either is used.
  ASSERT_TRUE(spinUntil([&] { return area->canvasHost() != nullptr && document->state()->viewport.has_value(); }, 20000));
  CanvasInteractionView& canvas = area->canvasHost()->view();
  // Makes sure the canvas has its real size in the window. A fit made for a small size from before
  // the layout would show up as different bounds below.
  ASSERT_GT(canvas.width(), 600);
  ASSERT_GT(canvas.height(), 600);

  // The stored viewport is the fit for the canvas as shown (the default chain spans 2 units).
  const ChainBounds fitted =
      chain.source()->fitBounds(document->canvasSnapshot().graphJSON, canvas.width(), canvas.height(), 16, {});
  // The extents are compared and not the positions, within half a unit. The canvas itself must
  // then show exactly the bounds that the document stores.
  const ChainBounds stored = *document->state()->viewport;
  EXPECT_NEAR(stored.maxX - stored.minX, fitted.maxX - fitted.minX, 0.5);
  EXPECT_NEAR(stored.maxY - stored.minY, fitted.maxY - fitted.minY, 0.5);
  ASSERT_TRUE(canvas.viewport().has_value());
  EXPECT_EQ(canvas.viewport()->bounds(), stored);

  // A and B, 2 units apart, are drawn that far apart at the fitted scale.
  const double apart = 2 * canvas.width() / (fitted.maxX - fitted.minX);
  // For example, a canvas 900 points wide that shows 6 units draws the two nodes 2 · 900 / 6 = 300
  // points apart.
  EXPECT_GT(apart, 100);
  double span = 0;
  // The nodes have a width of their own, so the dark ink must span at least the distance between
  // them. The grab is repeated until the drawing is there, and `span` keeps the last measurement
  // for the failure message.
  EXPECT_TRUE(spinUntil([&] { return (span = inkSpan(canvas.grab().toImage())) >= apart; }, 5000)) << span << " < " << apart;
}

// Edits both workspaces, closes the window and starts again on the same storage folder.
TEST_F(ZelvoraAppEndToEnd, ClosingTheOnlyWindowLeavesBothDraftsAndTheNextStartRestoresThem) {
  start();
  ContentView& root = open();
  NativeChainWorkspaceModel& chain = *root.model()->chain();
  (*chain.document())->setEditorText(std::string(NativeChainWorkspaceModel::defaultChainText) + "\nedge B A");
  ASSERT_TRUE(chain.applyEditorText());
  // Read back from the document after applying, so the later comparison is with what the workspace
  // held and not with what was typed.
  const std::string edited = (*(*chain.document())->state()).editorText;
  zelvora::GraphsDocument& graphs = (*root.model()->graphs())->document();
  graphs.editText(zelvora::GraphsDocument::starter + "\nedge A C");
  ASSERT_TRUE(graphs.applyText());
  const std::string graph = graphs.canvasSourceText();
  app->windows().front()->close();
  // Closing is only a request at first: the drafts are saved and the approval given before the
  // window goes, and the exit follows the last window.
  ASSERT_TRUE(spinUntil([&] { return exited.has_value(); }, 20000));
  EXPECT_EQ(*exited, 0);
  EXPECT_TRUE(alerts->asked.empty());
  for (const char* file : {"ChainWorkspaceDraft.json", ".ChainWorkspaceDraft.lock", "GraphsWorkspaceDraft.json", ".GraphsWorkspaceDraft.lock"})
    EXPECT_TRUE(fs::exists(storageFolder() / file)) << file;
  for (const char* file : {"ChainWorkspaceDraft.json", "GraphsWorkspaceDraft.json"}) {
    const zelvora::EngineJSON saved = draft(file);
    ASSERT_TRUE(saved.member("version") && saved.member("canvasExpanded")) << file;
    EXPECT_EQ(*saved.member("version"), zelvora::EngineJSON(1)) << file;
    EXPECT_EQ(*saved.member("canvasExpanded"), zelvora::EngineJSON(false)) << file;
  }

  // A second application in the same process; it shares only the storage folder and the defaults
  // with the first, so the edits can reach it only through the saved drafts.
  start();
  ContentView& next = open();
  EXPECT_EQ((*(*next.model()->chain()->document())->state()).editorText, edited);
  EXPECT_EQ((*next.model()->graphs())->document().canvasSourceText(), graph);
}

// Only the second window is edited. The first holds the untouched default chain, which counts as
// nothing to save, so each quit brings up one alert and not two.
TEST_F(ZelvoraAppEndToEnd, CtrlQOverTwoWindowsAsksOnlyTheOneWithUnsavedChanges) {
  start();
  open();
  ContentView& changed = open();
  NativeChainWorkspaceModel& chain = *changed.model()->chain();
  (*chain.document())->setEditorText(std::string(NativeChainWorkspaceModel::defaultChainText) + "\nedge B A");
  ASSERT_TRUE(chain.applyEditorText());
  // Cancel has to come first: it leaves both windows and the edit in place, so the same quit can
  // be tried again with Discard.
  for (const int answer : {2, 1}) {  // Cancel, then Discard
    alerts->asked.clear();
    alerts->answers = {answer};
    QMainWindow* window = app->windows().front();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    // Waiting for the alert as well matters: before the key press is handled no review is running
    // either, and the wait would end before the quit had begun.
    ASSERT_TRUE(spinUntil([&] { return !alerts->asked.empty() && !WorkspaceQuitCoordinator::shared().isReviewingQuit(); }, 20000));
    ASSERT_EQ(alerts->asked.size(), 1u);
    EXPECT_EQ(alerts->asked[0].messageText, "Save changes before closing?");
    if (answer == 2) {
      EXPECT_EQ(app->windows().size(), 2u);
      EXPECT_FALSE(exited);
    }
  }
  // Discard was the last answer still needed, so the quit goes through and takes both windows with
  // it.
  ASSERT_TRUE(spinUntil([&] { return exited.has_value(); }, 20000));
  EXPECT_EQ(*exited, 0);
  EXPECT_TRUE(app->windows().empty());
}

}  // namespace
}  // namespace zelvora_app_end_to_end_tests
