// The results view of the selected card, over a controller on the real domain.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Dynamics/tests/ChainDynamicsControllerFixture.hpp"
#include "DynamicsViews/ChainDynamicsCalculatorResults.hpp"
#include "Kit/ZelvoraFocusRing.hpp"

namespace zelvora::chain_dynamics_calculator_results_tests {
namespace {

using Region = ChainDynamicsCalculatorResults::Region;
// The default for view(): every region is on unless a test passes its own set, as the empty one
// does to get a view without controls or blanks.
const std::set<Region> allRegions{Region::progress, Region::display, Region::values};
// A LaTeX equals sign and an underlined gap. Each placeholder is a quantity's symbol followed by
// this; with no card there is no symbol and it stands alone.
const std::string blank = " = \\underline{\\hspace{1.6em}}";

// Pixels clearly darker than the white background.
int inkPixels(const QImage& image) {
  // A fully transparent pixel reads as black through qGray, so the alpha test keeps it out of the
  // count. The count is in image pixels and grows with the screen's pixel ratio: compare it only
  // with another grab of the same view.
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128 && qAlpha(image.pixel(x, y)) > 128) ++count;
  return count;
}

class ChainDynamicsCalculatorResultsTests : public testing::ChainDynamicsControllerFixture {
protected:
  std::unique_ptr<ChainDynamicsCalculatorResults> view(std::set<Region> regions = allRegions) {
    // The fixture's clock goes in here, so a test sets the elapsed time itself instead of waiting
    // for it.
    auto results = std::make_unique<ChainDynamicsCalculatorResults>(controller, 360, std::move(regions), true, clock);
    results->setAutoFillBackground(true);
    results->show();
    return results;
  }
};

TEST_F(ChainDynamicsCalculatorResultsTests, WithoutACardShowsTheDisplaySwitchAndABareBlank) {
  const auto results = view();
  ASSERT_NE(results->fractionButton(), nullptr);
  ASSERT_NE(results->decimalButton(), nullptr);
  EXPECT_TRUE(results->decimalButton()->font().bold());
  EXPECT_FALSE(results->fractionButton()->font().bold());
  EXPECT_EQ(results->placeholders(), std::vector<std::string>{blank});
  EXPECT_EQ(results->progressLabel(), nullptr);
  EXPECT_EQ(results->width(), 360);

  // With no regions the view still takes its full width of 360, but makes neither the switch nor a
  // blank.
  const auto empty = view({});
  EXPECT_EQ(empty->width(), 360);
  EXPECT_EQ(empty->fractionButton(), nullptr);
  EXPECT_TRUE(empty->placeholders().empty());
}

// The view is made again on every change, its controls with it: the keyboard on one of them goes
// to the same control made again (Fraction, pressed from the keyboard), not nowhere.
TEST_F(ChainDynamicsCalculatorResultsTests, TheKeyboardOnAControlStaysOnItAsTheViewIsMadeAgain) {
  show("kemeny");
  const std::unique_ptr<ZelvoraFocusRing> ring(ZelvoraFocusRing::install(*qApp));
  const auto results = view();
  // QApplication::focusWidget() answers only for the active window, so the window must be active
  // before focus is set and compared.
  results->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(results.get()));
  // The reason matters: focus that arrives by Tab counts as keyboard focus, for which the ring is
  // expected below.
  results->fractionButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(results->fractionButton(), Qt::Key_Space);
  settle();
  // The button is asked for again after settle(), because the one pressed has been replaced; a
  // pointer kept from before would dangle. The bold font marks the display in use.
  ASSERT_TRUE(results->fractionButton()->font().bold()) << "the view was not made again";
  EXPECT_EQ(QApplication::focusWidget(), results->fractionButton());
  EXPECT_TRUE(ZelvoraFocusRing::showsRing(results->fractionButton()));
  // Clicked, it had no ring, and its new self has none either.
  QTest::mouseClick(results->decimalButton(), Qt::LeftButton);
  settle();
  ASSERT_TRUE(results->decimalButton()->font().bold());
  EXPECT_EQ(QApplication::focusWidget(), results->decimalButton());
  EXPECT_FALSE(ZelvoraFocusRing::showsRing(results->decimalButton()));
}

TEST_F(ChainDynamicsCalculatorResultsTests, PlaceholdersTakeTheCardsSymbolAndSize) {
  show("escape-time");
  // A copy of the card's inputs, changed and handed back through openCard(). The starting
  // distribution is what puts the subscript \mu_0 on the expected symbol.
  ChainDynamicsInputs inputs = state("escape-time").inputs;
  inputs.useStartingDistribution = true;
  inputs.startingDistribution = DynamicsTestSupport::json(R"({"A":"1"})");
  controller->openCard("escape-time", inputs);
  auto results = view();
  EXPECT_EQ(results->placeholders(), std::vector<std::string>{"\\mathbb{E}_{\\mu_0}[\\tau_{S^c}]" + blank});
  EXPECT_EQ(results->resultFontSize(), 21.6);

  controller->setSelectedCard(std::string("spectral-gap"));
  // rebuild() is called directly, so the new selection shows without waiting for the event loop.
  // This card has two quantities, hence two blanks, and no display switch.
  results->rebuild();
  EXPECT_EQ(results->placeholders(), (std::vector<std::string>{"\\gamma" + blank, "\\gamma_*" + blank}));
  EXPECT_EQ(results->fractionButton(), nullptr);

  controller->setSelectedCard(std::string("splitting"));
  results->rebuild();
  // Nine tenths of the size above: 21.6 * 0.9 = 19.44.
  EXPECT_EQ(results->resultFontSize(), 19.44);
}

TEST_F(ChainDynamicsCalculatorResultsTests, AnAnswerShowsItsRowsWhichCopyTheirText) {
  show("kemeny");
  const auto results = view();
  // Taken before the run, while the view still shows its blank, as the measure for the answer's
  // ink at the end.
  const int blankInk = inkPixels(results->grab().toImage());
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(finishRun("kemeny"));
  settle();
  ASSERT_EQ(results->rowViews().size(), 1u);
  EXPECT_TRUE(results->placeholders().empty());
  const QList<QAction*> actions = results->rowViews()[0]->actions();
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0]->text(), "Copy");
  actions[0]->trigger();
  EXPECT_EQ(copied, std::vector<std::string>{"Kemeny's constant = 2.542"});
  // Half of the blank view's ink is a deliberately loose bound: it fails when the rows draw next
  // to nothing, without depending on the font's exact pixels.
  EXPECT_GT(inkPixels(results->grab().toImage()), blankInk / 2);

  // The display switch goes to the controller and the view follows.
  QTest::mouseClick(results->fractionButton(), Qt::LeftButton);
  // Checked before settle(): the click changes the controller's inputs at once, while the bold
  // button appears only when the view has been made again.
  EXPECT_EQ(state("kemeny").inputs.display, "fraction");
  settle();
  EXPECT_TRUE(results->fractionButton()->font().bold());
  EXPECT_TRUE(results->fractionButton()->isEnabled());
}

TEST_F(ChainDynamicsCalculatorResultsTests, ARunningCardShowsItsProgressFourTimesASecond) {
  // Set before the run starts, so that the calculation stays under way while the view is
  // inspected.
  transport->holding = true;
  show("mixing");
  // The start of the run on the test's clock. The later reading of 512.34 is 12.34 seconds on,
  // shown as 12.3s.
  clock->now = 500;
  controller->toggleSelectedCalculation();
  // Made after the run has begun, so the label and its timer must come from construction and not
  // from a change the view hears of.
  const auto results = view();
  ASSERT_NE(results->progressLabel(), nullptr);
  EXPECT_TRUE(results->progressTimer()->isActive());
  EXPECT_EQ(results->progressTimer()->interval(), 250);
  EXPECT_EQ(results->progressLabel()->text(), "Preparing the exact calculation… 0.0s");
  EXPECT_EQ(results->fractionButton(), nullptr);
  clock->now = 512.34;
  // Called by hand in place of the 250 ms timer, since moving the test's clock does not make a
  // real timer fire.
  results->refreshProgress();
  EXPECT_EQ(results->progressLabel()->text(),
            "Preparing the exact calculation… 12.3s This exact calculation is taking longer than usual.");

  // The same call that started the run now ends it, and the label and the timer's activity must go
  // with it.
  controller->toggleSelectedCalculation();
  settle();
  EXPECT_EQ(results->progressLabel(), nullptr);
  EXPECT_FALSE(results->progressTimer()->isActive());
}

}  // namespace
}  // namespace zelvora::chain_dynamics_calculator_results_tests
