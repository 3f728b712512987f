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
  // Whether `image`, a window's client area, shows a question on a sheet inside it: the window
  // dimmed to its corners, the light panel in its middle.
  static bool questionShown(const QImage& image) {
    const QPoint middle = image.rect().center();
    const QRect panel(middle.x() - 150, middle.y() - 20, 300, 40);
    return ScreenMeasure::meanLuminance(image, QRect(10, 10, 120, 60)) < 170 &&
           ScreenMeasure::share(image, panel, QColor(255, 255, 255), 16) > 0.4;
  }
  // The question inside `window`, waited for, with the window in front and the keyboard its. A
  // compositor that lets no client bring its window forward leaves it behind `other` (weston 10:
  // it has no xdg-activation, and its X window manager takes no request to raise or activate): a
  // person clicks the part of it that shows, which lands on the sheet's backdrop.
  ::testing::AssertionResult questionIn(const VirtualDesktop::Window& window, const VirtualDesktop::Window& other) {
    if (desktop().isWayland() && !VirtualDesktop::waitUntil([&] { return desktop().hasKeyboard(window); }, 2s)) {
      // The other window's title bar and border lie around its client area.
      const QRect covered = other.geometry.adjusted(-40, -60, 40, 40);
      const QRect inside = window.geometry.adjusted(8, 8, -8, -8);
      for (const QPoint corner : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()}) {
        if (covered.contains(corner)) continue;
        desktop().click(corner);
        break;
      }
    }
    if (!VirtualDesktop::waitUntil([&] { return desktop().hasKeyboard(window); }, 10s))
      return ::testing::AssertionFailure() << "the asking window did not come forward with the keyboard";
    if (!VirtualDesktop::waitUntil([&] { return questionShown(desktop().screenshot(window.geometry)); }, 20s))
      return ::testing::AssertionFailure() << "no question inside the asking window";
    return ::testing::AssertionSuccess();
  }
};

TEST_P(WindowsAcceptance, QuittingAsksEachWindowWithoutSwitchingTheWorkspaceOfOneAlreadyAnswered) {
  click(ChainSpot::heading);
  const VirtualDesktop::Window graphs = window(graphsTitle);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(Spot::saveGraph)); }, 30s))
      << "the graphs workspace never appeared";
  desktop().settle(std::chrono::milliseconds(1000));
  const QImage undirected = shot();
  click(Spot::graphsDirected);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::changedShare(undirected, image, Spot::graphsType) > 0.01; }))
      << "the graph did not become directed";

  desktop().key("ctrl+n");
  const std::optional<VirtualDesktop::Window> found = desktop().waitForWindow(chainTitle, 60s);
  ASSERT_TRUE(found.has_value()) << "Ctrl+N opened no second window";
  // The new window's place, once its window system has placed it.
  const VirtualDesktop::Window chain = window(chainTitle);
  const auto chainShot = [&] { return desktop().screenshot(chain.geometry); };
  ASSERT_TRUE(VirtualDesktop::waitUntil([&] { return ScreenMeasure::isReddish(chainShot().pixel(ChainSpot::saveChain)); }, 60s))
      << "the second window's chain workspace never appeared";
  desktop().settle(std::chrono::milliseconds(1000));
  const QImage directed = chainShot();
  desktop().click(chain.geometry.topLeft() + Spot::chainUndirected);
  ASSERT_TRUE(VirtualDesktop::waitUntil([&] { return ScreenMeasure::changedShare(directed, chainShot(), Spot::chainType) > 0.01; }, 5s))
      << "the chain did not become undirected";

  // The windows ask in the order they opened, each on a sheet of its own, never in a window of its
  // own that the window system would place where it likes.
  desktop().watchMappedWindows();
  desktop().key("ctrl+q");
  ASSERT_TRUE(questionIn(graphs, chain)) << "the graphs window's question; shown: " << desktop().windowTitles().join(", ").toStdString();
  // Save has the keyboard; Discard is the next button.
  desktop().key("Tab");
  desktop().key("space");
  ASSERT_TRUE(questionIn(chain, graphs)) << "the chain window's question after Discard; shown: "
                                         << desktop().windowTitles().join(", ").toStdString();
  desktop().settle(std::chrono::milliseconds(1000));
  EXPECT_TRUE(desktop().findWindow(graphsTitle).has_value())
      << "the first window left Graphs while the second asked; shown: " << desktop().windowTitles().join(", ").toStdString();
  desktop().key("Escape");
  EXPECT_TRUE(VirtualDesktop::waitUntil([&] { return !questionShown(chainShot()); }, 10s)) << "Escape left the question";
  desktop().settle(std::chrono::milliseconds(1000));
  EXPECT_TRUE(program().isRunning()) << "Cancel in the second window's question quit all the same";
  EXPECT_TRUE(desktop().findWindow(graphsTitle).has_value())
      << "the first window is not on Graphs after the quit was cancelled; shown: " << desktop().windowTitles().join(", ").toStdString();
  EXPECT_TRUE(desktop().mappedWindows().empty()) << desktop().mappedWindows().size() << " windows came on the screen to ask";
  EXPECT_TRUE(program().qtWarnings().isEmpty()) << program().qtWarnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowsAcceptance,
                         ::testing::Values(VirtualDesktop::WindowManager::none, VirtualDesktop::WindowManager::openbox,
                                           VirtualDesktop::WindowManager::weston, VirtualDesktop::WindowManager::xwayland),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

}  // namespace WindowsAcceptanceTests
