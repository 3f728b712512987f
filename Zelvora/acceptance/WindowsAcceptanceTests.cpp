// Several windows of one program as a person uses them: opened with Ctrl+N, reviewed one after the
// other when the program quits, each asking its own questions on its own screen.
#include <gtest/gtest.h>

#include "support/AcceptanceFixture.hpp"

namespace WindowsAcceptanceTests {

using namespace zelvora::acceptance;

// Places in the default window, in points from its top left.
namespace Spot {
// "Directed" of the graphs sidebar's Type row, and "Undirected" of the chain sidebar's.
inline constexpr QPoint graphsDirected{94, 185};
inline constexpr QRect graphsType{10, 175, 250, 22};
inline constexpr QPoint chainUndirected{168, 132};
inline constexpr QRect chainType{10, 122, 250, 22};
// The graphs sidebar's red Save Graph button.
inline constexpr QPoint saveGraph{40, 296};
}  // namespace Spot

class WindowsAcceptance : public AcceptanceFixture {
 protected:
  static constexpr const char* questionTitle = "Zelvora";

  // A question on the screen other than `answered`, waited for. The windows are reviewed in the
  // order they opened (and, with no window manager, the second lies on the first), so which
  // window asks is told by the order of the questions.
  std::optional<VirtualDesktop::Window> nextQuestion(unsigned long answered = 0) {
    std::optional<VirtualDesktop::Window> question;
    const auto shown = [&] { return question && question->id != answered; };
    VirtualDesktop::waitUntil([&] { return (question = desktop().findWindow(questionTitle)), shown(); }, 20s);
    return shown() ? question : std::nullopt;
  }
};

TEST_P(WindowsAcceptance, QuittingAsksEachWindowWithoutSwitchingTheWorkspaceOfOneAlreadyAnswered) {
  click(ChainSpot::heading);
  window(graphsTitle);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(Spot::saveGraph)); }, 30s))
      << "the graphs workspace never appeared";
  desktop().settle(std::chrono::milliseconds(1000));
  const QImage undirected = shot();
  click(Spot::graphsDirected);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::changedShare(undirected, image, Spot::graphsType) > 0.01; }))
      << "the graph did not become directed";

  desktop().key("ctrl+n");
  const std::optional<VirtualDesktop::Window> chain = desktop().waitForWindow(chainTitle, 60s);
  ASSERT_TRUE(chain.has_value()) << "Ctrl+N opened no second window";
  const auto chainShot = [&] { return desktop().screenshot(chain->geometry); };
  ASSERT_TRUE(VirtualDesktop::waitUntil([&] { return ScreenMeasure::isReddish(chainShot().pixel(ChainSpot::saveChain)); }, 60s))
      << "the second window's chain workspace never appeared";
  desktop().settle(std::chrono::milliseconds(1000));
  const QImage directed = chainShot();
  desktop().click(chain->geometry.topLeft() + Spot::chainUndirected);
  ASSERT_TRUE(VirtualDesktop::waitUntil([&] { return ScreenMeasure::changedShare(directed, chainShot(), Spot::chainType) > 0.01; }, 5s))
      << "the chain did not become undirected";

  desktop().key("ctrl+q");
  const std::optional<VirtualDesktop::Window> first = nextQuestion();
  ASSERT_TRUE(first.has_value()) << "no question for the graphs window; shown: " << desktop().windowTitles().join(", ").toStdString();
  // Save has the keyboard; Discard is the next button.
  desktop().key("Tab");
  desktop().key("space");
  ASSERT_TRUE(nextQuestion(first->id).has_value()) << "no question for the chain window after Discard";
  desktop().settle(std::chrono::milliseconds(1000));
  EXPECT_TRUE(desktop().findWindow(graphsTitle).has_value())
      << "the first window left Graphs while the second asked; shown: " << desktop().windowTitles().join(", ").toStdString();

  desktop().key("Escape");
  EXPECT_TRUE(VirtualDesktop::waitUntil([&] { return !desktop().findWindow(questionTitle).has_value(); }, 10s))
      << "Escape left the question";
  desktop().settle(std::chrono::milliseconds(1000));
  EXPECT_TRUE(program().isRunning()) << "Cancel in the second window's question quit all the same";
  EXPECT_TRUE(desktop().findWindow(graphsTitle).has_value())
      << "the first window is not on Graphs after the quit was cancelled; shown: " << desktop().windowTitles().join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowsAcceptance,
                         ::testing::Values(VirtualDesktop::WindowManager::none, VirtualDesktop::WindowManager::openbox),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

}  // namespace WindowsAcceptanceTests
