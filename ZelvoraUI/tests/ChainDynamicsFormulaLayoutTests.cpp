// The calculator's formula boxes and flows, the catalogue's formulas and its pager's placement.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>

#include "DynamicsViews/ChainDynamicsBoundedFormula.hpp"
#include "DynamicsViews/ChainDynamicsCatalogMath.hpp"
#include "DynamicsViews/ChainDynamicsPartition.hpp"
#include "DynamicsViews/ChainDynamicsPartitionLayout.hpp"
#include "DynamicsViews/ZelvoraDynamicsCatalogPagingLayout.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

namespace chain_dynamics_formula_layout_tests {
namespace {

using Sizes = std::vector<QSizeF>;
using Points = std::vector<QPointF>;

TEST(ChainDynamicsPartitionLayout, FlowsPiecesIntoCentredLinesFourPointsApart) {
  // A gap of 4, used both between pieces and between lines, and a line width of 100.
  const ChainDynamicsPartitionLayout layout{4, 100};
  // 30 + 4 + 40 = 74 fits; the third piece starts a line below the tallest of the first.
  const auto flowed = layout.arrange(Sizes{{30, 10}, {40, 20}, {50, 12}});
  // The first line is 74 wide and starts at (100 - 74) / 2 = 13, its second piece at 13 + 30 + 4 =
  // 47. The third piece starts at (100 - 50) / 2 = 25, and its top is 20 + 4 = 24.
  EXPECT_EQ(flowed.positions, (Points{{13, 0}, {47, 0}, {25, 24}}));
  EXPECT_EQ(flowed.size, QSizeF(100, 36));
  // A piece wider than the line sits alone at 0 and widens the arrangement.
  const auto wide = layout.arrange(Sizes{{150, 10}, {20, 10}});
  // The second piece is still centred in the line width of 100, not in the widened 150: (100 - 20)
  // / 2 = 40.
  EXPECT_EQ(wide.positions, (Points{{0, 0}, {40, 14}}));
  EXPECT_EQ(wide.size, QSizeF(150, 24));
  // With no pieces the arrangement keeps the line's width and has no height.
  EXPECT_EQ(layout.arrange({}).size, QSizeF(100, 0));
  // An infinite line keeps everything on one uncentred line, as wide as its pieces.
  const ChainDynamicsPartitionLayout endless{4, std::numeric_limits<double>::infinity()};
  const auto line = endless.arrange(Sizes{{30, 10}, {40, 20}});
  // Centring in an infinite width would give an infinite offset, so here the pieces start at 0 and
  // the width is 30 + 4 + 40 = 74.
  EXPECT_EQ(line.positions, (Points{{0, 0}, {34, 0}}));
  EXPECT_EQ(line.size, QSizeF(74, 20));
}

TEST(ChainDynamicsBoundedFormula, CentresANarrowFormulaAndScrollsAWideOne) {
  ChainDynamicsBoundedFormula narrow("x", 200, 21.6);
  EXPECT_EQ(narrow.width(), 200);
  const QRect shown = narrow.display()->geometry();
  // QRect::center() works in whole numbers, so the middle of a 200 wide box may be one off.
  EXPECT_NEAR(shown.center().x(), 100, 1);
  EXPECT_EQ(narrow.height(), narrow.display()->sizeHint().height());

  ChainDynamicsBoundedFormula wide("1234567890123456789012345678901234567890", 60, 21.6);
  EXPECT_EQ(wide.width(), 60);
  EXPECT_GT(wide.display()->width(), 60);
  // Shown first, so that the scroll area has been laid out before its bar's range is read.
  wide.show();
  EXPECT_GT(wide.scrollArea()->horizontalScrollBar()->maximum(), 0);
  // Never taller than the formula, though it scrolls: the bar lies over it.
  EXPECT_EQ(wide.height(), wide.display()->sizeHint().height());
}

TEST(ChainDynamicsPartition, ShrinksToItsContentAndCapsAtThreeInitialLines) {
  ChainDynamicsPartition empty({}, 120);
  EXPECT_EQ(empty.contentHeight(), 0);
  EXPECT_EQ(empty.height(), 0);

  std::vector<std::string> many;
  for (int piece = 0; piece < 24; ++piece) many.push_back("x_{" + std::to_string(piece) + "} +");
  ChainDynamicsPartition tall(many, 120);
  // Makes sure that the content really exceeds the cap; otherwise the box height below would prove
  // nothing about it.
  EXPECT_GT(tall.contentHeight(), 3 * ChainDynamicsPartition::initialContentHeight);
  EXPECT_EQ(tall.boxHeight(), 3 * 22.304);
  // The box keeps its fractional height, 3 * 22.304 = 66.912, while a widget's height is whole and
  // rounds up to 67 so that nothing is cut off.
  EXPECT_EQ(tall.height(), static_cast<int>(std::ceil(3 * 22.304)));
  EXPECT_EQ(tall.pieces().size(), many.size());
}

TEST(ChainDynamicsCatalogMath, EquationsTakeTheQuestionsBlankAndRequestsFollowTheCatalogue) {
  zelvora::ChainDynamicsPreview preview;
  // The equation decides: without one the answer is empty even when there is a question. With
  // both, a small space and the question's underlined symbol are added; with the equation alone it
  // comes back unchanged.
  EXPECT_EQ(ChainDynamicsCatalogMath::equation(preview), std::nullopt);
  preview.question = zelvora::ChainDynamicsPreview::Question{"?", "How long?"};
  EXPECT_EQ(ChainDynamicsCatalogMath::equation(preview), std::nullopt);
  preview.equation = "\\mathbb{E}_i[\\tau_A] =";
  EXPECT_EQ(ChainDynamicsCatalogMath::equation(preview),
            std::optional<std::string>("\\mathbb{E}_i[\\tau_A] =\\kern{0.18181818181818182em}\\underline{?}"));
  preview.question.reset();
  EXPECT_EQ(ChainDynamicsCatalogMath::equation(preview), preview.equation);

  zelvora::ChainDynamicsPreview spectral;
  spectral.spectrum = zelvora::ChainDynamicsPreview::Spectrum{{1, -0.5}, -0.5};
  // The middle variant stays without a label and yields no request, so the three are the labels
  // "a" and "c" and then the spectrum's \lambda_2.
  spectral.variants.resize(3);
  spectral.variants[0].labelTex = "a";
  spectral.variants[2].labelTex = "c";
  const auto requests = ChainDynamicsCatalogMath::formulaRequests({spectral}, "dark");
  ASSERT_EQ(requests.size(), 3u);
  // The sizes and scales, 12.8 at 1.21 for labels and 12 at 1 for \lambda_2, are the ones the
  // catalogue illustration asks its formula factory for.
  EXPECT_EQ(requests[0], ZelvoraMathDisplayMetrics::Request("a", 12.8, 1.21, false, "dark", ZelvoraMathForeground::primary, false));
  EXPECT_EQ(requests[2], ZelvoraMathDisplayMetrics::Request("\\lambda_2", 12, 1, false, "dark", ZelvoraMathForeground::primary, false));

  const auto measured = ChainDynamicsCatalogMathDiagnostics::measure(requests);
  EXPECT_EQ(measured.formulas, 3);
  // The longest formula is part of the total, so this holds at any speed. An empty list has no
  // first or longest formula and reports 0 for both.
  EXPECT_GE(measured.totalSeconds, measured.longestFormulaSeconds);
  const auto none = ChainDynamicsCatalogMathDiagnostics::measure({});
  EXPECT_EQ(none.formulas, 0);
  EXPECT_EQ(none.firstFormulaSeconds, 0);
  EXPECT_EQ(none.longestFormulaSeconds, 0);
}

TEST(ZelvoraDynamicsCatalogPagingLayout, StacksPagesAroundThePositionAndSlidesTheMarker) {
  // Position 1.5 is halfway between the second and third of 3 pages, each 500 high, with the rail
  // 40 from the left.
  const ZelvoraDynamicsCatalogPagingLayout layout{1.5, QSizeF(800, 500), 3, 500, 40};
  const QRectF bounds(0, 100, 800, 500);
  const auto placed = layout.placement(bounds, 5, QSizeF(120, 80));
  ASSERT_TRUE(placed.has_value());
  // Page k has its top at 100 + (k - 1.5) * 500, which gives -650, -150 and 350. The bounds start
  // at 100 and not 0, so a placement that forgot their origin would fail.
  EXPECT_EQ(placed->pages[0].top(), 100 - 750);
  EXPECT_EQ(placed->pages[1].top(), 100 - 250);
  EXPECT_EQ(placed->pages[2].top(), 100 + 250);
  // The rail is centred on the bounds' middle, 100 + 250 = 350, so its top is 310. The marker is
  // measured from there: 1.5 spacings of 27.824 make 41.736.
  EXPECT_EQ(placed->rail, QRectF(40, 350 - 40, 120, 80));
  // 1.5 entry spacings below the first entry's centre.
  EXPECT_DOUBLE_EQ(placed->markerTrailingCentre.y() - (310 + 13.824 / 2), 41.736);
  EXPECT_EQ(placed->markerTrailingCentre.x(), 34);
  // Three pages go with five pieces; for any other count, such as 4 here, there is no placement
  // instead of a partial one.
  EXPECT_EQ(layout.placement(bounds, 4, QSizeF(120, 80)), std::nullopt);
  EXPECT_EQ(layout.sizeThatFits(), QSizeF(800, 500));
}

}  // namespace
}  // namespace chain_dynamics_formula_layout_tests
