// The dynamics calculator as a person uses it on a real display: a chain typed into the sidebar's
// text editor, a card opened from the catalogue, its states picked on the calculator's graph, a
// result calculated and the commute time shown beside it; the n-step card's fields typed and ended
// with Return.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "support/AcceptanceFixture.hpp"

namespace DynamicsCalculatorAcceptanceTests {

using namespace zelvora::acceptance;
using ScreenMeasure::darkShare;
using ScreenMeasure::inkBox;
using ScreenMeasure::share;

// A → A ½, A → B ½, B → A ⅓, B → C ⅔, C → A 1: from B, A is reached in 5/3 steps on average and
// the commute time between them is 11/3.
constexpr const char* chain =
    "directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 1 2\nedge A A 1/2\nedge A B 1/2\nedge B A 1/3\nedge B C 2/3\nedge C A 1";

// Places of the calculator in the default window with that chain: the hitting-time card first.
namespace CalculatorSpot {
inline constexpr QPoint hittingCard{604, 300};
inline constexpr QRect panel{640, 130, 530, 540};
inline constexpr QPoint startRow{900, 257};
inline constexpr QRect startName{915, 245, 30, 25};
inline constexpr QPoint targetRow{900, 340};
inline constexpr QPoint done{872, 368};
inline constexpr QPoint calculate{943, 492};
// Inside the Calculate button, left of its label.
inline constexpr QPoint calculateEdge{900, 480};
inline constexpr QPoint fraction{882, 390};
inline constexpr QRect result{780, 415, 240, 50};
// Left of the result's formula, in the line it takes across the card.
inline constexpr QRect besideTheResult{665, 428, 100, 20};
inline constexpr QPoint commute{720, 551};
inline constexpr QRect commuteFormula{800, 530, 350, 45};
// The n-step card: its start and steps fields, and its row of values between the brackets.
inline constexpr QPoint nStepCard{923, 300};
// A plain part of the n-step card, left of its preview: its click point lies on the preview's drawing.
inline constexpr QRect nStepCardPlain{785, 280, 28, 20};
inline constexpr QPoint nStepStart{993, 260};
inline constexpr QPoint nStepSteps{997, 307};
inline constexpr QRect nStepValues{826, 416, 150, 44};
// The catalogue's Advanced page in its rail, and its cover-time card; that card's start slot,
// Calculate button and, once a value stands, its "Open exact value" link.
inline constexpr QPoint advancedPage{56, 413};
inline constexpr QPoint coverCard{764, 400};
inline constexpr QPoint coverStart{928, 266};
inline constexpr QPoint coverCalculate{943, 538};
inline constexpr QPoint coverCalculateEdge{905, 528};
inline constexpr QPoint openExactValue{1030, 391};
// The graph's states, fitted into the graph's half of the page.
inline constexpr QPoint stateA{235, 461};
inline constexpr QPoint stateB{356, 461};
}  // namespace CalculatorSpot

class DynamicsCalculatorAcceptance : public AcceptanceFixture {
 protected:
  void step(QPoint place) {
    click(place);
    desktop().settle();
  }
  // Applies the chain and opens the catalogue, waiting until it has landed. The catalogue is open
  // once `white`, a part of its first page that stays white, shows.
  void openCatalogue(const QRect& white) {
    click(ChainSpot::textEditor.center());
    desktop().key("ctrl+a");
    desktop().type(chain);
    desktop().key("ctrl+Return");
    desktop().settle();
    click(ChainSpot::dynamics);
    ASSERT_TRUE(waitForScreen([&](const QImage& image) { return share(image, white, QColor(255, 255, 255), 10) > 0.9; }))
        << "the catalogue did not open";
    // The cards slide in: a click while they move lands on another one.
    ASSERT_TRUE(waitForStillScreen());
  }
  // Opens the card at `card` of the catalogue's page, waiting until it has landed.
  void pickCard(QPoint card) {
    click(card);
    ASSERT_TRUE(waitForScreen([](const QImage& image) { return share(image, CalculatorSpot::panel, QColor(255, 255, 255), 10) > 0.6; }))
        << "the card did not open";
    ASSERT_TRUE(waitForStillScreen());
  }
  // Applies the chain and opens the catalogue's card at `card`, on its first page; `plain`, a part
  // of the card that stays white.
  void openCard(QPoint card, std::optional<QRect> plain = std::nullopt) {
    openCatalogue(plain.value_or(QRect(card, QSize(40, 20))));
    if (HasFatalFailure()) return;
    pickCard(card);
  }
};

// Dark and then Light picked first: after a change of theme the result's formula lies on the card
// itself (its scroll box filled a grey strip across the card, 246 on 255).
TEST_P(DynamicsCalculatorAcceptance, AHittingTimePickedOnTheGraphShowsWholeWithItsCommuteTime) {
  constexpr QPoint darkChip{555, 684};
  constexpr QPoint lightChip{478, 684};
  const QRect sidebar(0, 0, 360, 800);
  for (const auto& [chip, dark] : {std::pair{darkChip, true}, std::pair{lightChip, false}}) {
    click(ChainSpot::theme);
    desktop().settle();
    click(chip);
    ASSERT_TRUE(waitForScreen([&, dark = dark](const QImage& image) {
      const double luminance = ScreenMeasure::meanLuminance(image, sidebar);
      return dark ? luminance < 80 : luminance > 200;
    })) << "the theme chip did not change the theme";
    ASSERT_TRUE(waitForStillScreen());
  }
  openCard(CalculatorSpot::hittingCard);
  if (HasFatalFailure()) return;
  EXPECT_GT(share(shot(), CalculatorSpot::besideTheResult, QColor(255, 255, 255), 2), 0.95) << "the result's formula sits on a strip";

  // The start and the target are picked by clicking them on the graph, which is fitted to its slot.
  step(CalculatorSpot::startRow);
  click(CalculatorSpot::stateB);
  EXPECT_TRUE(waitForScreen([](const QImage& image) { return darkShare(image, CalculatorSpot::startName) > 0.05; }))
      << "clicking B on the graph did not make it the start";
  step(CalculatorSpot::targetRow);
  step(CalculatorSpot::stateA);
  step(CalculatorSpot::done);
  step(CalculatorSpot::calculate);
  // The display choice comes with the result, which the engine gives in its own time; Calculate
  // pales once the card holds it.
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return !ScreenMeasure::isReddish(image.pixel(CalculatorSpot::calculateEdge)); }, 20s))
      << "no result";
  ASSERT_TRUE(waitForStillScreen());
  click(CalculatorSpot::fraction);
  // 𝔼ᵢ[τ_A] = 5/3 stands whole: the fraction's numerator, bar and denominator.
  EXPECT_TRUE(waitForScreen([](const QImage& image) { return inkBox(image, CalculatorSpot::result).height() >= 28; }))
      << "the result is cut: " << inkBox(shot(), CalculatorSpot::result).height() << " points of ink";

  // The commute time, 5/3 + 2 = 11/3, shows as a formula as tall as its fraction.
  ASSERT_TRUE(waitForStillScreen());
  click(CalculatorSpot::commute);
  const auto commuteShown = [](const QImage& image) {
    const QRect ink = inkBox(image, CalculatorSpot::commuteFormula, 96);
    return ink.width() >= 100 && ink.height() >= 20;
  };
  EXPECT_TRUE(waitForScreen(commuteShown)) << "no commute time shown";
  EXPECT_LT(share(shot(), CalculatorSpot::commuteFormula, QColor(125, 125, 125), 12), 0.2) << "a grey strip in place of the commute time";
  EXPECT_TRUE(program().qtWarnings().isEmpty()) << program().qtWarnings().join('\n').toStdString();
}

TEST_P(DynamicsCalculatorAcceptance, NStepStartAndStepsTypedWithReturnShowTheDistribution) {
  openCard(CalculatorSpot::nStepCard, CalculatorSpot::nStepCardPlain);
  if (HasFatalFailure()) return;
  // X₀ typed into the graph's label editor, then n, each ended with Return; the second Return
  // calculates.
  step(CalculatorSpot::nStepStart);
  desktop().type("A");
  desktop().key("Return");
  desktop().settle();
  step(CalculatorSpot::nStepSteps);
  desktop().type("3");
  desktop().key("Return");
  // [0.63, 0.21, 0.17]: the values stand between the brackets, not only their commas.
  const auto valuesShown = [](const QImage& image) {
    const QRect ink = inkBox(image, CalculatorSpot::nStepValues);
    return ink.width() >= 100 && ink.height() >= 11;
  };
  EXPECT_TRUE(waitForScreen(valuesShown)) << "no values in the row: " << inkBox(shot(), CalculatorSpot::nStepValues).width() << " by "
                                          << inkBox(shot(), CalculatorSpot::nStepValues).height() << " points of ink";
  // Each comma follows its value: the gap before it is narrower than the one after it (they stood
  // apart from their values, beside the next ones: "0.63 ,0.21 ,0.17"). A comma is the run of ink
  // that reaches below the digits.
  const QImage values = shot();
  struct Run {
    int left, right, bottom;
  };
  std::vector<Run> runs;
  for (int x = CalculatorSpot::nStepValues.left(); x <= CalculatorSpot::nStepValues.right(); ++x) {
    const QRect ink = inkBox(values, QRect(x, CalculatorSpot::nStepValues.top(), 1, CalculatorSpot::nStepValues.height()));
    if (ink.isEmpty()) continue;
    if (!runs.empty() && runs.back().right == x - 1) {
      runs.back().right = x;
      runs.back().bottom = std::max(runs.back().bottom, ink.bottom());
    } else {
      runs.push_back({x, x, ink.bottom()});
    }
  }
  std::vector<int> bottoms;
  for (const Run& run : runs) bottoms.push_back(run.bottom);
  std::sort(bottoms.begin(), bottoms.end());
  const int digitsBottom = bottoms.empty() ? 0 : bottoms[bottoms.size() / 2];
  int commas = 0;
  for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
    if (runs[i].bottom <= digitsBottom + 1) continue;
    ++commas;
    EXPECT_LT(runs[i].left - runs[i - 1].right, runs[i + 1].left - runs[i].right) << "a comma stands apart from its value";
  }
  EXPECT_EQ(commas, 2) << "not two commas between the three values";
  EXPECT_TRUE(program().qtWarnings().isEmpty()) << program().qtWarnings().join('\n').toStdString();
}

// On a 1920 by 1080 screen, where the window's lower half lies near the screen's bottom edge.
class DynamicsCalculatorEveryDesktopAcceptance : public DynamicsCalculatorAcceptance {
 protected:
  QSize screenSize() const override { return {1920, 1080}; }
};

// The splitting card's method popover, 706 points of notes, lies wholly on the screen, within its
// window: it ran 50 points and more past the screen's bottom edge, its last notes unreadable, and
// where the window system misreported the window's place it opened by the screen's corner.
TEST_P(DynamicsCalculatorEveryDesktopAcceptance, TheSplittingMethodsPopoverLiesWhollyOnTheScreenWithinItsWindow) {
  constexpr QPoint splittingCard{284, 362};
  constexpr QRect splittingCardPlain{150, 320, 30, 20};
  constexpr QPoint methodButton{1140, 408};
  openCard(splittingCard, splittingCardPlain);
  if (HasFatalFailure()) return;
  const QRect screen(QPoint(0, 0), desktop().screenSize());
  const QImage before = desktop().screenshot();
  click(methodButton);
  QRect popover;
  ASSERT_TRUE(VirtualDesktop::waitUntil(
      [&] {
        popover = ScreenMeasure::changedBox(before, desktop().screenshot(), screen);
        return popover.height() > 200;
      },
      10s))
      << "the method popover did not open";
  // Its notes are typeset as it opens.
  desktop().settle(1000ms);
  popover = ScreenMeasure::changedBox(before, desktop().screenshot(), screen);
  EXPECT_TRUE(screen.adjusted(1, 1, -1, -1).contains(popover))
      << "the popover lies at " << popover.x() << "," << popover.y() << " " << popover.width() << "x" << popover.height()
      << " on a screen " << screen.width() << "x" << screen.height();
  EXPECT_TRUE(window_.geometry.contains(popover)) << "the popover lies outside its window";
  desktop().key("Escape");
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return ScreenMeasure::changedShare(before.copy(window_.geometry), image, image.rect()) < 0.01; }, 5s))
      << "Escape left the popover";
  quitCleanly(Warnings::none);
}

INSTANTIATE_TEST_SUITE_P(Desktop, DynamicsCalculatorEveryDesktopAcceptance,
                         ::testing::Values(VirtualDesktop::WindowManager::none, VirtualDesktop::WindowManager::weston,
                                           VirtualDesktop::WindowManager::xwayland),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

// Windows a calculator opens: on the desktop with a window manager, which places them.
class DynamicsCalculatorWindowAcceptance : public DynamicsCalculatorAcceptance {};

// The exact value of a cover time opens in a window of its own over the window that opened it,
// wholly on the screen, a transient child of it (openbox placed it half off the screen's edge).
TEST_P(DynamicsCalculatorWindowAcceptance, AnExactValueOpensOverItsWindowWhollyOnTheScreen) {
  openCatalogue(QRect(CalculatorSpot::hittingCard, QSize(40, 20)));
  if (HasFatalFailure()) return;
  click(CalculatorSpot::advancedPage);
  ASSERT_TRUE(waitForStillScreen());
  pickCard(CalculatorSpot::coverCard);
  if (HasFatalFailure()) return;
  step(CalculatorSpot::coverStart);
  step(CalculatorSpot::stateA);
  step(CalculatorSpot::coverCalculate);
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return !ScreenMeasure::isReddish(image.pixel(CalculatorSpot::coverCalculateEdge)); }, 20s))
      << "no cover time";
  ASSERT_TRUE(waitForStillScreen());
  const VirtualDesktop::Window opener = window_;
  click(CalculatorSpot::openExactValue);
  const std::optional<VirtualDesktop::Window> exact = desktop().waitForWindow("Exact value", 20s);
  ASSERT_TRUE(exact) << "no Exact value window; shown: " << desktop().windowTitles().join(", ").toStdString();
  // Placed and framed by the window manager in its own time.
  desktop().settle(1000ms);
  const QRect placed = desktop().findWindow("Exact value")->geometry;
  EXPECT_TRUE(QRect(0, 0, 1920, 1200).contains(placed)) << "the window lies off the screen: " << placed.x() << ", " << placed.y()
                                                         << ", " << placed.width() << " by " << placed.height();
  EXPECT_LE((placed.center() - opener.geometry.center()).manhattanLength(), 80)
      << "the window is not over the window that opened it: " << placed.x() << ", " << placed.y();
  EXPECT_EQ(desktop().transientFor(*exact), opener.id) << "the window is no transient child of the window that opened it";
  EXPECT_TRUE(program().qtWarnings().isEmpty()) << program().qtWarnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, DynamicsCalculatorWindowAcceptance, ::testing::Values(VirtualDesktop::WindowManager::openbox),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

// A panel of the workspace: the desktop without a window manager is enough.
INSTANTIATE_TEST_SUITE_P(Desktop, DynamicsCalculatorAcceptance, ::testing::Values(VirtualDesktop::WindowManager::none),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

}  // namespace DynamicsCalculatorAcceptanceTests
