// The simulator's view model over the real chain engine, and over the real simulation controller
// and engine on the display clock.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "Engine/MacCalculationEngineTransport.hpp"
#include "Engine/NativeEngineTransport.hpp"
#include "NativeSimulationViewModel.hpp"
#include "SimulationControllerFixture.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::native_simulation_view_model_end_to_end_tests {
namespace {

// a holds 1/2 and moves to the centre b, which holds 1/2 and moves 1/4 to each end.
constexpr std::string_view lazyStar = "directed\ncartesian\nnode a 0 0\nnode b 1 0\nnode c 2 0\n"
                                      "edge a a 1/2\nedge a b 1/2\nedge b a 1/4\nedge b b 1/2\nedge b c 1/4\n"
                                      "edge c b 1/2\nedge c c 1/2";
// s → A → B → C with the way back halved; C absorbs. From s, C is hit after 9 steps on average.
constexpr std::string_view hittingChain = "directed\ncartesian\nnode s 0 0\nnode A 1 0\nnode B 2 0\nnode C 3 0\n"
                                          "edge s A 1\nedge A s 1/2\nedge A B 1/2\nedge B A 1/2\nedge B C 1/2\nedge C C 1";

// Runs the event loop until the condition holds or the time is up.
template <typename Condition> bool spinUntil(Condition condition, int milliseconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!condition() && elapsed.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // The condition is tested once more after the loop, so one that turns true in the last turn
  // still counts. One that is always false makes this a plain wait that keeps the event loop
  // running.
  return condition();
}

class NativeSimulationViewModelEndToEnd : public testing::SimulationControllerFixture {
protected:
  void SetUp() override {
    SimulationControllerFixture::SetUp();
    // A skip in the base set-up only leaves the base's own function, so it has to be checked for
    // here before going on.
    if (IsSkipped()) return;
    const std::filesystem::path ostrel = helperExecutableURL(std::getenv("ZELVORA_BIN"), "Ostrel");
    if (!std::filesystem::exists(ostrel)) GTEST_SKIP() << ostrel << " is not built";
    viewModel = NativeSimulationViewModel::make(
        std::make_shared<MacCalculationEngineTransport>(NativeEngineTransport(ostrel)), [] { return false; });
  }

  std::shared_ptr<ChainWorkspaceDocument> documentOf(std::string_view text) {
    return ChainWorkspaceDocument::make(source.parseSnapshot(std::string(text), ChainCanvasDisplayOptions{"decimal", "show", 0.55, false}),
                                        source.editOperations(), 0.55);
  }

  // The controller and the view model take node ids, while the texts above give names. An unknown
  // name gives an empty string.
  static std::string idOf(const ChainWorkspaceDocument& document, std::string_view name) {
    for (const auto& node : document.state()->graph->nodes)
      if (node.name == name) return node.id;
    return "";
  }

  ChainWorkspaceSource source{testing::fixedWidth};
  std::shared_ptr<NativeSimulationViewModel> viewModel;
};

// b moves to both ends and every node holds 1/2, which makes the chain a lazy walk on a star. The
// engine's answer comes after prepare() returns, so the label is awaited; it holds the whole text,
// the fraction as TeX and the remaining words.
TEST_F(NativeSimulationViewModelEndToEnd, TheStructuralProfileNamesTheFamily) {
  const auto document = documentOf(lazyStar);
  testing::waitFor(controller->prepareRun(*document->currentGraphValue(), std::nullopt, "7", std::nullopt));
  viewModel->prepare(controller, *document);
  EXPECT_TRUE(spinUntil([&] { return !viewModel->familyLabel()->text.empty(); }, 20000));
  EXPECT_EQ(viewModel->familyLabel().value(),
            (NativeSimulationFamilyLabel{"1/2-lazy walk on a star", "\\frac{1}{2}", "-lazy walk on a star"}));
}

// With h for the mean number of steps to C, h(s) = 1 + h(A), h(A) = 1 + h(s)/2 + h(B)/2 and h(B) =
// 1 + h(A)/2. This gives h(A) = 8, h(B) = 5 and h(s) = 9, the theory expected here.
TEST_F(NativeSimulationViewModelEndToEnd, TheReportShowsTheExactHittingTime) {
  const auto document = documentOf(hittingChain);
  const std::string target = idOf(*document, "C");
  testing::waitFor(controller->prepareRun(*document->currentGraphValue(), std::nullopt, "7",
                                          NativeSimulationEndCondition::hitting({target})));
  viewModel->prepare(controller, *document);
  // The typed seed replaces the 7 from prepareRun, and the snapshot shows hexadecimal 0x2 as
  // decimal 2.
  viewModel->setSeedText("0x2");
  viewModel->perform(NativeSimulationDisplay::Action::start, controller, {idOf(*document, "s"), false});
  ASSERT_TRUE(spinUntil([&] { return viewModel->report()->theory.has_value(); }, 20000));
  EXPECT_EQ(viewModel->report()->theory, "9");
  EXPECT_EQ(controller->snapshot()->seed, "2");
  testing::waitFor(viewModel->shutdown(controller));
}

// Playback runs in real time here: one second at 25 steps a second should move the head by about
// 25, and the bounds 10 and 40 leave room for a slow or uneven machine.
TEST_F(NativeSimulationViewModelEndToEnd, PlaybackAtTwentyFiveStepsASecondRunsThroughSpans) {
  testing::waitFor(controller->prepareRun(testing::threeStateChain(), std::nullopt, "7", std::nullopt));
  viewModel->attach(controller);
  int spans = 0;
  // attach() has installed the view model's own presenter by now. The wrapper below counts each
  // span and hands it on, so playback still goes through that presenter.
  const auto present = controller->playbackSpanPresenter;
  controller->playbackSpanPresenter = [&spans, present](std::shared_ptr<NativeSimulationPlaybackSpan> span) {
    ++spans;
    return present(std::move(span));
  };
  viewModel->setSpeed(25, controller);
  viewModel->perform(NativeSimulationDisplay::Action::start, controller, {"x", false});
  ASSERT_TRUE(spinUntil([&] { return snapshot().phase == NativeSimulationSnapshot::Phase::playing; }, 20000));
  const std::int64_t head = snapshot().timelineHead;
  // The condition is never true, so the event loop runs for the full second.
  spinUntil([] { return false; }, 1000);
  const std::int64_t moved = snapshot().timelineHead - head;
  EXPECT_GT(spans, 0);
  EXPECT_GE(moved, 10);
  EXPECT_LE(moved, 40);

  controller->pause(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(viewModel->presentedCursor().value(), snapshot().cursorStep);
  // The controller's return-time comparison reaches the report.
  ASSERT_TRUE(viewModel->report()->returnLine);
  EXPECT_TRUE(viewModel->report()->returnLine->starts_with("Return time to ")) << *viewModel->report()->returnLine;
  testing::waitFor(viewModel->shutdown(controller));
}

} // namespace
} // namespace zelvora::native_simulation_view_model_end_to_end_tests
