// The graphs workspace model: its first graph-engine request, which later changes ask again, the
// window size rules, the tool routes and the hooks it installs.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "Engine/EngineJSON.hpp"
#include "Engine/NativeEngineTransport.hpp"
#include "FakeHelpers.hpp"
#include "GraphsPropertiesClosing.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "support/GraphsDocumentFixtures.hpp"

namespace graphs_workspace_model_tests {
namespace {

using zelvora::EngineJSON;
using zelvora::GraphsDocument;
using zelvora::testing::FakeHelpers;

// Drives a workspace model over a starter document and watches what leaves it: engine requests,
// change notices, fit requests and hook calls. In place of the engine stands a shell script that
// saves each request to a numbered file, so tests can count and decode them, and that can pass
// them on to the real program. Answers come through the event loop, which is why settle runs
// between a change and its check. Tests that make a model close its properties controller before
// they end, so that no request stays suspended.
struct GraphsWorkspaceModelTest : testing::Test {
  FakeHelpers helpers;
  QSettings defaults{QString::fromStdString(helpers.path("defaults.ini").string()), QSettings::IniFormat};
  std::shared_ptr<GraphsDocument> document = std::make_shared<GraphsDocument>(zelvora::test::graphsSource(), GraphsDocument::starter, false);

  // A graph engine stand-in that records each request it receives and answers nothing useful.
  void writeRecordingEngine(const std::string& forwardTo = "") {
    // Without a target the script answers with an empty object. With one it becomes that program
    // through exec, with the same arguments and the saved request as its input.
    const std::string answer = forwardTo.empty() ? "echo '{}'" : "exec '" + forwardTo + "' \"$@\" < \"$DIR/request$n\"";
    // n is the number of request files already there, so the first run writes args0 and request0
    // and the second args1 and request1. The input is saved before it is answered, because the
    // forwarded program reads it back from that file.
    helpers.write("Vannic", "n=$(ls \"$DIR\" | grep -c '^request')\necho \"$@\" > \"$DIR/args$n\"\ncat > \"$DIR/request$n\"\n" + answer);
  }
  std::shared_ptr<GraphsWorkspaceModel> makeModel() {
    return GraphsWorkspaceModel::make(document, std::nullopt, false, {helpers.folder(), &defaults});
  }
  // Counts engine runs by their request files; the args files written beside them do not match the
  // prefix.
  int requests() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(helpers.folder()))
      count += entry.path().filename().string().starts_with("request");
    return count;
  }
  // Serves events until the properties stop loading or thirty seconds have passed. It returns in
  // both cases, so a test that needs the answer has to check isLoading afterwards.
  static void settle(const GraphsWorkspaceModel& model) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Events are served once before the flag is first read, so that work a change has merely
    // queued gets its turn.
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (*model.properties().isLoading() && elapsed.elapsed() < 30000);
  }
};

TEST_F(GraphsWorkspaceModelTest, MakingTheModelAsksTheGraphEngineOnceAndOnlyANewGraphAsksAgain) {
  const char* bin = std::getenv("ZELVORA_BIN");
  if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
  const std::filesystem::path vannic = zelvora::helperExecutableURL(bin, "Vannic");
  if (!std::filesystem::exists(vannic)) GTEST_SKIP() << vannic << " is not built";
  writeRecordingEngine(vannic.string());

  const auto model = makeModel();
  // Checked before any events are served, so the request must start within make itself.
  EXPECT_TRUE(*model->properties().isLoading()) << "the request left during creation";
  settle(*model);
  ASSERT_FALSE(*model->properties().isLoading()) << "no answer from the engine";
  EXPECT_EQ(*model->properties().status(), "");
  EXPECT_FALSE(model->properties().rows()->empty());
  ASSERT_EQ(requests(), 1);
  // The script's echo adds the newline; the one argument is --worker.
  EXPECT_EQ(helpers.read("args0"), "--worker\n");

  const EngineJSON request = EngineJSON::decode(helpers.read("request0"));
  ASSERT_NE(request.objectPayload(), nullptr);
  std::set<std::string> members;
  for (const auto& [key, value] : *request.objectPayload()) members.insert(key);
  // The whole set is compared, so an added member fails here just as a missing one does.
  EXPECT_EQ(members, (std::set<std::string>{"graph", "kind", "operation", "protocol", "requestId"}));
  EXPECT_TRUE(request.memberIsString("protocol", "zelvora-graphs-worker/v3"));
  EXPECT_TRUE(request.memberIsString("kind", "request"));
  EXPECT_TRUE(request.memberIsString("operation", "properties.analyze"));
  ASSERT_NE(request.member("requestId")->stringPayload(), nullptr);
  // The id changes from run to run, so its length is checked here and, further down, that two
  // requests carry different ones.
  EXPECT_EQ(request.member("requestId")->stringPayload()->size(), 36u);

  // A name or a viewport is no new graph.
  document->editName("Square");
  document->setViewport(ChainBounds{-4, -4, 4, 4});
  settle(*model);
  // Still the first request: neither edit touched what the engine calculates from.
  EXPECT_EQ(requests(), 1);

  // A graph with another shape is.
  document->editText("undirected\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B");
  // The text has to be applied, since an edit alone stays in the editor and does not change the
  // graph.
  ASSERT_TRUE(document->applyText());
  settle(*model);
  EXPECT_EQ(requests(), 2);
  EXPECT_EQ(helpers.read("args1"), "--worker\n");
  const EngineJSON second = EngineJSON::decode(helpers.read("request1"));
  EXPECT_NE(*second.member("requestId")->stringPayload(), *request.member("requestId")->stringPayload());
  zelvora::testing::closeProperties(model->properties());
}

TEST_F(GraphsWorkspaceModelTest, AMissingEngineIsShownByThePropertiesAlone) {
  const auto model = makeModel();  // no program in the helpers folder
  settle(*model);
  EXPECT_TRUE(*model->properties().statusIsError());
  EXPECT_FALSE(model->properties().status()->empty());
  // The failure stays in the properties' own status, and the document's message is left free for
  // its own results.
  EXPECT_EQ(*model->document().message(), "");
  zelvora::testing::closeProperties(model->properties());
}

TEST_F(GraphsWorkspaceModelTest, WindowSizesAndTheExpandToggle) {
  writeRecordingEngine();
  const auto model = makeModel();
  int changes = 0;
  const zelvora::Subscription counting = model->objectWillChange().add([&] { ++changes; });
  model->applyWindowSize(900, 700);
  model->applyWindowSize(900, 700);
  // The same size given twice counts as one change, while a single point more in height, 701 after
  // 700, counts as another.
  EXPECT_EQ(changes, 1);
  model->applyWindowSize(900, 701);
  EXPECT_EQ(changes, 2);

  struct Case {
    double width, height;
    bool expanded, flips;
  };
  // Below 800 points of width the canvas is expanded whatever the toggle says, so toggling does
  // nothing. At 800 by 479 it is not expanded, but the height is too small for the toggle to act.
  // At 800 by 480 both limits are met and the toggle flips.
  for (const Case& c : {Case{799, 700, true, false}, Case{800, 479, false, false}, Case{800, 480, false, true}}) {
    model->applyWindowSize(c.width, c.height);
    const std::string label = std::to_string(c.width) + " x " + std::to_string(c.height);
    EXPECT_EQ(model->isCanvasExpanded(), c.expanded) << label;
    // Selected before each toggle to tell the two outcomes apart: a toggle that expands the canvas
    // clears the selection, and one that is refused leaves it.
    model->interactions().selection() = GraphsInspectorSelection::node("A");
    model->toggleCanvasFullscreen();
    // This is the stored choice, apart from isCanvasExpanded, which also takes the size into
    // account: at 799 wide the latter is true while this stays false.
    EXPECT_EQ(*model->canvasExpanded(), c.flips) << label;
    EXPECT_EQ(model->interactions().selection()->has_value(), !c.flips) << label;
    // Puts an accepted toggle back, so that each case starts with the choice off.
    if (*model->canvasExpanded()) model->toggleCanvasFullscreen();
  }
  zelvora::testing::closeProperties(model->properties());
}

TEST_F(GraphsWorkspaceModelTest, BeforeAnySizeTheToggleAlwaysFlips) {
  writeRecordingEngine();
  // The third argument starts the canvas expanded. No window size is applied in this test, so the
  // size limits have nothing to refuse with.
  const auto model = GraphsWorkspaceModel::make(document, std::nullopt, true, {helpers.folder(), &defaults});
  EXPECT_TRUE(model->isCanvasExpanded());
  model->toggleCanvasFullscreen();
  EXPECT_FALSE(*model->canvasExpanded());
  zelvora::testing::closeProperties(model->properties());
}

TEST_F(GraphsWorkspaceModelTest, ToolRoutesReadTheirExactNames) {
  for (const GraphsToolRoute route : GraphsToolRoute::allCases()) {
    EXPECT_EQ(GraphsToolRoute::fromRawValue(route.rawValue()), route);
    // Settings and colors are the two routes that are not modal.
    EXPECT_EQ(route.isModal(), route != GraphsToolRoute::settings && route != GraphsToolRoute::colors);
  }
  // The underscore belongs to the C++ name, since export is a keyword; the raw value goes without
  // it.
  EXPECT_EQ(GraphsToolRoute::fromRawValue("export"), GraphsToolRoute(GraphsToolRoute::export_));
  // Matching is exact: other capitals, the C++ spelling and the empty string give no route.
  for (const char* text : {"", "Clear", "EXPORT", "export_", "none"}) EXPECT_EQ(GraphsToolRoute::fromRawValue(text), std::nullopt) << text;
}

TEST_F(GraphsWorkspaceModelTest, HooksFitOnlyWithAutoFitOnAndCountExpandRequests) {
  writeRecordingEngine();
  for (const char* autoFit : {"on", "off"}) {
    const auto model = makeModel();
    model->preferences()->setAutoFit(autoFit);
    // The document is shared by both rounds and its counter goes on from the first, so the check
    // uses the difference.
    const std::uint64_t before = *document->fitRequestID();
    document->onAutoFit();
    model->interactions().onNodeGeometryChange();
    // With auto fit on, each of the two hooks asks for one fit, which makes 2; with it off both
    // are ignored.
    EXPECT_EQ(*document->fitRequestID() - before, std::string(autoFit) == "on" ? 2u : 0u) << autoFit;
    document->onLiveParametersExpand();
    document->onLiveParametersExpand();
    // Counted by the model, which is new in each round, and not affected by the auto fit setting.
    EXPECT_EQ(*model->liveExpandRequest(), 2);
    zelvora::testing::closeProperties(model->properties());
  }
}

TEST_F(GraphsWorkspaceModelTest, APreferenceChangeRedrawsTheGraph) {
  writeRecordingEngine();
  const auto model = makeModel();
  ASSERT_NE(model->preferences(), nullptr);
  EXPECT_EQ(model->builderCatalog().values().size(), 5u);
  EXPECT_FALSE(model->calculateCatalog().pages.empty());
  EXPECT_EQ(*model->calculatePaging().index, 0);
  int changes = 0;
  const zelvora::Subscription counting = model->objectWillChange().add([&] { ++changes; });
  model->preferences()->setSelfLoopDisplay("hide");
  // No events are served after the setter, so the preference has to reach the graph within the
  // call.
  EXPECT_EQ(document->state()->graph.selfLoopDisplay, "hide");
  EXPECT_GT(changes, 0);
  zelvora::testing::closeProperties(model->properties());
}

TEST_F(GraphsWorkspaceModelTest, OpeningTheLibraryShowsItBeforeItsEntriesArrive) {
  writeRecordingEngine();
  // The library reads the storage folder below the temporary one.
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(helpers.folder().string()));
  const auto model = makeModel();
  EXPECT_FALSE(model->isLibraryPresented());
  // A QCoro task runs at once up to its first suspension, so the library has to be marked visible
  // before that point for the next two checks to hold.
  QCoro::Task<void> opening = model->openLibrary();
  EXPECT_TRUE(*model->library()->isLibraryVisible());
  EXPECT_TRUE(model->isLibraryPresented());
  // Serves events until the entries have been read. The temporary folder holds no saved graphs, so
  // the list comes back empty.
  QCoro::waitFor(std::move(opening));
  EXPECT_TRUE(model->library()->entries()->empty());
  zelvora::testing::closeProperties(model->properties());
  if (dataHome.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", dataHome);
}

TEST_F(GraphsWorkspaceModelTest, AReleasedModelLeavesHooksThatDoNothing) {
  writeRecordingEngine();
  auto model = makeModel();
  zelvora::testing::closeProperties(model->properties());
  // The document outlives the model and still holds the hooks the model installed, so they must
  // cope with the model being gone.
  model.reset();
  const std::uint64_t before = *document->fitRequestID();
  document->onAutoFit();
  document->onLiveParametersExpand();
  EXPECT_EQ(*document->fitRequestID(), before);
  // An ordinary edit and apply must go through as well with the leftover hooks in place.
  document->editText("undirected\ncartesian\nnode A 0 0");
  EXPECT_TRUE(document->applyText());
}

}  // namespace
}  // namespace graphs_workspace_model_tests
