// The dynamics surface's rules that need no widget: catalogue and calculator page geometry, keys,
// Back, and how the n-step vector is cut into lines and laid out in a row.

#include <gtest/gtest.h>

#include <cmath>

#include "Dynamics/NativeChainDynamicsCatalogGeometry.hpp"
#include "Dynamics/NativeChainDynamicsCatalogStyle.hpp"
#include "Dynamics/NativeChainDynamicsNavigation.hpp"
#include "Dynamics/NativeChainDynamicsPageGeometry.hpp"
#include "Dynamics/NativeDynamicsVectorLines.hpp"
#include "Dynamics/NativeDynamicsVectorRowLayout.hpp"

namespace native_chain_dynamics_surface_rules_tests {
namespace {

using Geometry = NativeChainDynamicsCatalogGeometry;
using zelvora::ChainDynamicsCatalogPosition;

TEST(NativeChainDynamicsCatalogGeometryTest, WidthDecidesColumnsAndCardSize) {
  const Geometry wide = Geometry::make({1200, 800}, {3});
  EXPECT_TRUE(wide.wide);
  EXPECT_DOUBLE_EQ(wide.catalogWidth, 940);
  EXPECT_DOUBLE_EQ(wide.cardSize.width(), (940 - 36) / 3.0);
  EXPECT_DOUBLE_EQ(wide.cardSize.height(), wide.cardSize.width() * 10 / 17);
  // Half-step columns: 0, 2 and 4 are the three card columns.
  EXPECT_DOUBLE_EQ(wide.cardCentre({0, 4}).x() - wide.cardCentre({0, 0}).x(), 2 * (wide.cardSize.width() + 18));

  const Geometry narrow = Geometry::make({1199, 800}, {5});
  EXPECT_FALSE(narrow.wide);
  EXPECT_DOUBLE_EQ(narrow.cardSize.width(), (939 - 18) / 2.0);
  EXPECT_DOUBLE_EQ(narrow.cardSize.height(), 240);
  const auto positions = zelvora::ChainDynamicsCatalogGeometry::positions(5, false);
  EXPECT_EQ(positions.back(), (ChainDynamicsCatalogPosition{2, 0.5}));
  const QPointF fifth = narrow.cardCentre(positions.back());
  EXPECT_DOUBLE_EQ(fifth.x(), narrow.catalogWidth / 2);
  EXPECT_DOUBLE_EQ(fifth.y(), 120 + 2 * 258);
}

TEST(NativeChainDynamicsCatalogGeometryTest, StrideRailAndPagesFollowTheArea) {
  struct Case {
    QSizeF area;
    std::vector<std::size_t> sections;
    double stride;
    double railLeft;
    double catalogWidth;
  };
  const Case cases[] = {
      // No live section: the page is the screen.
      {{1000, 700}, {}, 736, 24, 740},
      // Three narrow rows of 240 outgrow a short screen.
      {{1000, 500}, {2, 5}, 240 * 3 + 36 + 36, 24, 740},
      // Very wide: the catalogue and the rail stop growing.
      {{2000, 900}, {1}, 936, (2000 - 1743) / 2.0, 1459},
      // Too small for anything.
      {{10, 10}, {4}, 240 * 2 + 18 + 36, 5, 0},
  };
  for (const Case& c : cases) {
    const Geometry g = Geometry::make(c.area, c.sections);
    EXPECT_DOUBLE_EQ(g.stride, c.stride) << c.area.width();
    EXPECT_DOUBLE_EQ(g.railLeft, c.railLeft) << c.area.width();
    EXPECT_DOUBLE_EQ(g.catalogWidth, c.catalogWidth) << c.area.width();
    EXPECT_GE(g.cardSize.width(), 0);
  }
  EXPECT_EQ(Geometry::rows(0, true), 0);
  EXPECT_EQ(Geometry::rows(5, true), 2);
  EXPECT_EQ(Geometry::rows(5, false), 3);
  EXPECT_DOUBLE_EQ(Geometry::make({1000, 700}, {}).pageSize(0).height(), 0);
}

TEST(NativeChainDynamicsPageGeometryTest, SideBySideFrom1200ElseStacked) {
  const auto wide = NativeChainDynamicsPageGeometry::make({1200, 800});
  EXPECT_TRUE(wide.wide);
  EXPECT_DOUBLE_EQ(wide.contentWidth, 1152);
  EXPECT_DOUBLE_EQ(wide.columnWidth, 544);
  EXPECT_DOUBLE_EQ(wide.graphHeight, 560);
  EXPECT_DOUBLE_EQ(wide.panelHeight, 560);
  EXPECT_DOUBLE_EQ(wide.panelWidth, 494);

  const auto narrow = NativeChainDynamicsPageGeometry::make({1199, 600});
  EXPECT_FALSE(narrow.wide);
  EXPECT_DOUBLE_EQ(narrow.contentWidth, 560);
  EXPECT_DOUBLE_EQ(narrow.columnWidth, 560);
  EXPECT_DOUBLE_EQ(narrow.graphHeight, 0.38 * 600);
  EXPECT_DOUBLE_EQ(narrow.panelHeight, 0.68 * 600);

  // A column narrower than the panel's padding leaves no negative width anywhere.
  const auto tiny = NativeChainDynamicsPageGeometry::make({60, 40});
  EXPECT_DOUBLE_EQ(tiny.columnWidth, 12);
  EXPECT_DOUBLE_EQ(tiny.panelWidth, 0);
  const auto none = NativeChainDynamicsPageGeometry::make({0, 0});
  EXPECT_DOUBLE_EQ(none.contentWidth, 0);
  EXPECT_DOUBLE_EQ(none.graphHeight, 0);
}

TEST(NativeChainDynamicsNavigationTest, KeysDuringTransitionsOnTheCatalogueAndOnAPage) {
  using namespace NativeChainDynamicsNavigation;
  struct Case {
    std::uint16_t key;
    bool transitioning;
    bool selected;
    KeyAction action;
  };
  const Case cases[] = {
      {125, true, false, KeyAction::consume},       {126, true, true, KeyAction::consume},
      {48, true, false, KeyAction::pass},           {53, true, true, KeyAction::pass},
      {48, false, false, KeyAction::showFocusRing}, {48, false, true, KeyAction::pass},
      {126, false, false, KeyAction::previousSection}, {125, false, false, KeyAction::nextSection},
      // On a page the controller answers false, so the arrows go on to the focused control.
      {125, false, true, KeyAction::nextSection},   {36, false, false, KeyAction::pass},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keyAction(c.key, c.transitioning, c.selected), c.action) << c.key << " " << c.transitioning << c.selected;
}

TEST(NativeChainDynamicsNavigationTest, BackInEverySituation) {
  using namespace NativeChainDynamicsNavigation;
  using Phase = WorkspaceCardMorphController::Phase;
  struct Case {
    Phase phase;
    bool picking;
    bool selected;
    BackAction action;
  };
  const Case cases[] = {
      // Escape while picking, again on the page, and a third time on the catalogue.
      {Phase::selected, true, true, BackAction::endPicking},
      {Phase::selected, false, true, BackAction::returnToCatalog},
      {Phase::menu, false, false, BackAction::close},
      // A second Back during the return closes at once, picking or not.
      {Phase::preparingReturn, false, true, BackAction::stopAndClose},
      {Phase::returning, true, true, BackAction::stopAndClose},
      {Phase::restoring, false, false, BackAction::stopAndClose},
      {Phase::preparing, false, true, BackAction::nothing},
      {Phase::opening, true, true, BackAction::nothing},
      {Phase::revealing, false, true, BackAction::nothing},
      // Shown straight on a page (reduced motion or after the simulator): still a return.
      {Phase::menu, false, true, BackAction::returnToCatalog},
  };
  for (const Case& c : cases)
    EXPECT_EQ(backAction(c.phase, c.picking, c.selected), c.action) << static_cast<int>(c.phase) << c.picking << c.selected;

  EXPECT_TRUE(openedFromKeyboard(false, true, true));
  EXPECT_FALSE(openedFromKeyboard(true, true, true));
  EXPECT_FALSE(openedFromKeyboard(false, false, true));
  EXPECT_FALSE(openedFromKeyboard(false, true, false));
}

TEST(NativeChainDynamicsCatalogStyleTest, InkOnTheCanvasStyleOfTheAppearance) {
  for (const bool dark : {false, true}) {
    const NativeChainCanvasStyle style = NativeChainDynamicsCatalogStyle::make(dark);
    const NativeChainCanvasStyle& base = dark ? NativeChainCanvasStyle::dark() : NativeChainCanvasStyle::light();
    const double grey = (dark ? 235 : 5) / 255.0;
    EXPECT_EQ(style.background, base.background);
    EXPECT_EQ(style.graph, (CanvasColor{grey, grey, grey, 1}));
    EXPECT_EQ(style.annotationTextColor(), style.graph);
    EXPECT_EQ(style.edgeColor(), style.graph);
    EXPECT_FALSE(style.surface.has_value());
    EXPECT_EQ(style.splittingSetA, (CanvasColor{217 / 255.0, 67 / 255.0, 143 / 255.0, 1}));
    EXPECT_TRUE(style.minigraphHaloOpacities.empty());
    EXPECT_EQ(style.minigraphHighlightStrokeWidth, 0.03);
  }
}

// The entries (1-based, as a reader counts them), separators and brackets of each line.
std::vector<std::string> describe(const NativeDynamicsVectorLines& vector) {
  std::vector<std::string> lines;
  for (const auto& line : vector.lines) {
    std::string text = line.opening;
    for (const auto& slot : line.cells) text += " " + (slot.entry ? std::to_string(*slot.entry + 1) : std::string("_")) + slot.separator;
    lines.push_back(text + " " + line.closing);
  }
  return lines;
}

TEST(NativeDynamicsVectorLinesTest, LinesOfAtMostNineEndingUnderTheLastColumn) {
  struct Case {
    std::size_t count;
    std::size_t columns;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {11, 9, {"[ 1, 2, 3, 4, 5, 6, 7, 8, 9, ", " _ _ _ _ _ _ _ 10, 11 ]"}},
      {9, 9, {"[ 1, 2, 3, 4, 5, 6, 7, 8, 9 ]"}},
      {10, 9, {"[ 1, 2, 3, 4, 5, 6, 7, 8, 9, ", " _ _ _ _ _ _ _ _ 10 ]"}},
      {4, 4, {"[ 1, 2, 3, 4 ]"}},
      {1, 1, {"[ 1 ]"}},
      // A chain without states: one empty slot between the brackets.
      {0, 1, {"[ _ ]"}},
  };
  for (const Case& c : cases) {
    const auto vector = NativeDynamicsVectorLines::make(c.count);
    EXPECT_EQ(vector.columns, c.columns) << c.count;
    EXPECT_EQ(describe(vector), c.lines) << c.count;
  }
  // A long vector never puts more than nine on a line.
  for (const auto& line : NativeDynamicsVectorLines::make(100).lines) EXPECT_EQ(line.cells.size(), 9u);
}

// Pieces all 20 high with a baseline at 15, except where the table says.
NativeDynamicsVectorRowLayout::Measure uniform(double height = 20, double baseline = 15) {
  return [=](std::size_t, double) { return NativeDynamicsVectorRowLayout::Dimensions{height, baseline}; };
}

TEST(NativeDynamicsVectorRowLayoutTest, MeasuresOpenWidthAndAMinimumHeight) {
  const NativeDynamicsVectorRowLayout layout{4, false, 24};
  EXPECT_DOUBLE_EQ(layout.sizeThatFits(std::nullopt, 10, uniform()).width(), 510);
  EXPECT_DOUBLE_EQ(layout.sizeThatFits(std::nullopt, 0, uniform()).height(), 32);
  EXPECT_DOUBLE_EQ(layout.sizeThatFits(300.0, 10, uniform()).width(), 300);
  // A tall bracket beside a value with a deep descent: ascent and descent add up.
  const auto mixed = [](std::size_t index, double) {
    return index == 0 ? NativeDynamicsVectorRowLayout::Dimensions{40, 30} : NativeDynamicsVectorRowLayout::Dimensions{30, 12};
  };
  EXPECT_DOUBLE_EQ(layout.sizeThatFits(300.0, 4, mixed).height(), 30 + 18);
  EXPECT_GT(NativeDynamicsVectorRowLayout::separatorWidth(), 0);
}

TEST(NativeDynamicsVectorRowLayoutTest, RowsOfOneVectorLineUpAndPiecesShareABaseline) {
  const double s = 6.5;
  NativeDynamicsVectorRowLayout layout{4, false, 24};
  const QRectF bounds(10, 100, 510, 40);
  const double cell = (510 - 48 - 9 * s) / 9;
  EXPECT_DOUBLE_EQ(layout.cellWidth(510, s), cell);
  EXPECT_DOUBLE_EQ(layout.cellWidth(40, s), 0);

  // Every row of four columns (a second line of two values has two empty cells first, so ten
  // pieces as well) is placed alike.
  const auto first = layout.place(bounds, 10, uniform(), s);
  const double rowWidth = 48 + 4 * (cell + s);
  EXPECT_DOUBLE_EQ(first[0].left(), bounds.center().x() - rowWidth / 2);
  EXPECT_DOUBLE_EQ(first[9].left(), first[0].left() + rowWidth - 24);
  EXPECT_DOUBLE_EQ(first[1].left(), first[0].left() + 24);
  EXPECT_DOUBLE_EQ(first[2].left(), first[1].left() + cell);
  EXPECT_DOUBLE_EQ(first[3].left(), first[1].left() + cell + s);
  EXPECT_DOUBLE_EQ(first[2].width(), s);

  // Different heights and baselines: all baselines at the top plus the largest.
  const auto varied = [](std::size_t index, double) {
    return index == 0 ? NativeDynamicsVectorRowLayout::Dimensions{40, 30} : NativeDynamicsVectorRowLayout::Dimensions{20, 12};
  };
  const auto placed = layout.place(bounds, 10, varied, s);
  EXPECT_DOUBLE_EQ(placed[0].top(), 100);
  EXPECT_DOUBLE_EQ(placed[1].top(), 100 + 30 - 12);

  // Placeholders take half a cell, centred in their slot; brackets and separators keep theirs.
  layout.placeholders = true;
  const auto blanks = layout.place(bounds, 10, uniform(), s);
  EXPECT_DOUBLE_EQ(blanks[1].width(), cell / 2);
  EXPECT_DOUBLE_EQ(blanks[1].center().x(), first[1].center().x());
  EXPECT_DOUBLE_EQ(blanks[2].width(), s);
  EXPECT_DOUBLE_EQ(blanks[9].width(), 24);

  // A row of three values in a wide bound: narrower than the bound, centred, nine-column cells.
  NativeDynamicsVectorRowLayout three{3, false, 24};
  const auto short3 = three.place(QRectF(0, 0, 1000, 40), 8, uniform(), s);
  const double threeWidth = 48 + 3 * (three.cellWidth(1000, s) + s);
  EXPECT_DOUBLE_EQ(short3[0].left(), 500 - threeWidth / 2);
  EXPECT_DOUBLE_EQ(short3[7].right(), 500 + threeWidth / 2);
}

}  // namespace
}  // namespace native_chain_dynamics_surface_rules_tests
