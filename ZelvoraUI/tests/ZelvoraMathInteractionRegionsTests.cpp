/*
 * Checks where make places copyable or tooltip rectangles over a typeset formula, either one for
 * each grid cell or one for a single value. Each test typesets LaTeX, passes the display and a
 * presentation to make, and compares the regions with the display's geometry or with pixels. For
 * the pixel checks the LaTeX colours the expected part red, and redInk finds it in a drawing,
 * independently of the code that computes the regions.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Builder/MTMathListBuilder.hpp"
#include "Display/MTCTLineDisplay.hpp"
#include "Fonts/MTFontManager.hpp"
#include "Math/ZelvoraMathInteractionRegions.hpp"
#include "Typesetter/MTTypesetter.hpp"

namespace zelvora_math_interaction_regions_tests {
namespace {

using zelvora::NativeMathPresentation;
using zelvora::NativeMathValue;
using ZelvoraMathInteractionRegions::make;

MTMathListDisplayPtr typeset(std::u16string_view latex) {
  const auto list = MTMathListBuilder::buildFromString(latex);
  EXPECT_NE(list, nullptr);
  auto display = MTTypesetter::createLineForMathList(list, MTFontManager::fontManager().defaultFont(), kMTLineStyleDisplay);
  // A position away from the origin exposes rectangles that leave out the display's own offset.
  // Later tests add this 5 and 7 by hand.
  display->setPosition({5, 7});
  // Black everywhere else leaves the \color parts as the only red ink.
  display->setTextColor(QColor(Qt::black));
  return display;
}

// An empty text gives an empty exactCopy, which the tests use for a cell that has nothing to copy.
NativeMathValue copyable(std::string text) { return {.latex = text, .exactCopy = text}; }

// The box of the red ink, in the tree's space (y up), when the tree is drawn at three pixels per
// point with room for 30 points below its baseline.
QRectF redInk(const MTMathListDisplay& display) {
  constexpr double scale = 3, below = 30;
  QImage image(120 * scale, 100 * scale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixels are read.
    QPainter painter(&image);
    // Moving to the bottom edge and scaling y by a negative factor turns the image's y-down axis
    // into the tree's y-up one. The last translate then lifts the baseline by 30 points, so ink
    // below it stays in the image.
    painter.translate(0, image.height());
    painter.scale(scale, -scale);
    painter.translate(0, below);
    display.draw(painter);
  }
  // The limits start inverted, so the first red pixel sets all four, and a maxX still at -1 means
  // that none was found.
  int minX = image.width(), maxX = -1, minY = image.height(), maxY = -1;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The thresholds skip black ink and the faint edge pixels of anti-aliasing.
      if (qAlpha(line[x]) > 200 && qRed(line[x]) > 200 && qGreen(line[x]) < 60) {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
  }
  if (maxX < 0) return {};
  // Undoes the drawing transform. With an image 300 pixels high and a lowest red row of 200, the
  // bottom is (300 - 200 - 1) / 3 - 30 = 3 points. The sizes add 1 because both end pixels belong
  // to the box.
  return {minX / scale, (image.height() - maxY - 1) / scale - below, (maxX - minX + 1) / scale, (maxY - minY + 1) / scale};
}

TEST(ZelvoraMathInteractionRegionsTest, GridCellsAreFoundThroughDelimiters) {
  const NativeMathPresentation presentation{
      .latex = "", .cells = std::vector<std::vector<NativeMathValue>>{{copyable("1"), copyable("2")}, {copyable("3"), copyable("4")}}};
  // The same grid is reached inside a pmatrix, bare, and between explicit delimiters after a
  // prefix.
  for (const auto latex : {u"\\begin{pmatrix}1&\\color{#f00}{2}\\\\3&4\\end{pmatrix}",
                           u"\\begin{matrix}1&\\color{#f00}{2}\\\\3&4\\end{matrix}", u"x=\\left[\\begin{matrix}1&\\color{#f00}{2}\\\\3&4\\end{matrix}\\right]"}) {
    const auto display = typeset(latex);
    const auto regions = make(*display, presentation);
    ASSERT_EQ(regions.size(), 4u);
    const QRectF red = redInk(*display);
    ASSERT_FALSE(red.isEmpty());
    // Regions run row by row, so index 1 is the red cell in the first row. Half a point of slack
    // absorbs pixel rounding.
    EXPECT_TRUE(regions[1].rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(red)) << regions[1].rect.x() << " " << red.x();
    for (const std::size_t other : {0u, 2u, 3u}) EXPECT_FALSE(regions[other].rect.contains(red.center()));
    // Reading order: the first row is above the second (y grows upwards), columns left to right.
    EXPECT_LT(regions[0].rect.center().x(), regions[1].rect.center().x());
    EXPECT_GT(regions[0].rect.center().y(), regions[2].rect.center().y());
    EXPECT_EQ(regions[3].value.exactCopy, "4");
  }
}

TEST(ZelvoraMathInteractionRegionsTest, CellsWithoutTextOrRoomHaveNoRegion) {
  const auto display = typeset(u"\\begin{matrix}1&\\\\3&4\\end{matrix}");
  const NativeMathPresentation presentation{
      .latex = "",
      .cells = std::vector<std::vector<NativeMathValue>>{{copyable("1"), copyable("")}, {{.latex = "3"}, {.latex = "4", .tooltip = "four"}}}};
  const auto regions = make(*display, presentation);
  // The blank cell and the 3, which has neither a copy text nor a tooltip, are left out. The list
  // closes up, so regions[1] is the fourth cell and an index is not a cell position.
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_EQ(regions[0].value.exactCopy, "1");
  EXPECT_EQ(regions[1].value.tooltip, "four");
}

TEST(ZelvoraMathInteractionRegionsTest, AGridThatIsNotFoundFallsBackToTheValue) {
  const std::vector<std::vector<NativeMathValue>> twoRows{{copyable("1"), copyable("2")}, {copyable("3"), copyable("4")}};
  const std::vector<std::vector<NativeMathValue>> threeRows{{copyable("1"), copyable("2")}, {copyable("3"), copyable("4")}, {copyable("5"), copyable("6")}};
  struct Case {
    std::u16string latex;
    std::vector<std::vector<NativeMathValue>> cells;
    std::optional<NativeMathValue> value;
    std::size_t regions;
  };
  // Three rows of cells do not fit a table of two, and no partial match is made. The value then
  // stands in for the grid, but only if it has something to offer: a value with LaTeX alone yields
  // no region.
  const Case cases[] = {
      {u"\\begin{matrix}1&2\\\\3&4\\end{matrix}", threeRows, copyable("M"), 1},
      {u"\\begin{matrix}1&2\\\\3&4\\end{matrix}", threeRows, std::nullopt, 0},
      {u"\\begin{matrix}1&2\\\\3&4\\end{matrix}", threeRows, NativeMathValue{.latex = "M"}, 0},
      // Rules follow the rows among the table's displays, so the table is not the grid.
      {u"\\begin{array}{|c|c|}\\hline 1&2\\\\3&4\\\\\\hline\\end{array}", twoRows, std::nullopt, 0},
      {u"\\begin{array}{|c|c|}\\hline 1&2\\\\3&4\\\\\\hline\\end{array}", twoRows, copyable("M"), 1},
  };
  for (const auto& c : cases) {
    const auto display = typeset(c.latex);
    const auto regions = make(*display, {.latex = "", .cells = c.cells, .value = c.value});
    ASSERT_EQ(regions.size(), c.regions);
    if (c.regions == 1) {
      // The fallback covers the formula exactly, with no margin.
      EXPECT_EQ(regions[0].rect, display->displayBounds());
    }
  }
}

TEST(ZelvoraMathInteractionRegionsTest, AValueAfterAPrefixCoversTheRest) {
  struct Case {
    std::u16string latex;
    std::string prefix;
    bool found;
  };
  // The last two cases must give no region instead of one over the whole formula: the first prefix
  // leaves nothing after it, and the second stops inside the fraction.
  const Case cases[] = {
      {u"x=\\frac{\\color{#f00}{1}}{\\color{#f00}{3}}", "x=", true},
      {u"a+x^{\\color{#f00}{2}}", "a+", true},
      {u"x=\\frac{1}{3}", "x=\\frac{1}{3}", false},
      {u"x=\\frac{1}{3}", "x=\\frac{1", false},
  };
  for (const auto& c : cases) {
    const auto display = typeset(c.latex);
    const auto regions = make(*display, {.latex = "", .value = NativeMathValue{.latex = "v", .prefixLatex = c.prefix, .exactCopy = "v"}});
    ASSERT_EQ(regions.size(), c.found ? 1u : 0u) << c.prefix;
    if (!c.found) continue;
    const QRectF red = redInk(*display);
    // Numerator and denominator are both red in the first case, so the region has to enclose the
    // two.
    EXPECT_TRUE(regions[0].rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(red)) << c.prefix;
    // A region starting this far to the right cannot include the start of the prefix.
    EXPECT_GT(regions[0].rect.x(), display->position().x() + 10);
  }
  // Without a prefix the whole formula is the value.
  const auto display = typeset(u"\\frac{1}{3}");
  const auto regions = make(*display, {.latex = "", .value = NativeMathValue{.latex = "v", .prefixLatex = "", .tooltip = "t"}});
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].rect, display->displayBounds());
}

TEST(ZelvoraMathInteractionRegionsTest, ValueRectanglesUseTheShapedLineAndScriptOwners) {
  // One text line of the atoms a, b, +, 1, 2, whose letters are two UTF-16 units each (math
  // italic). The value is the number after the prefix "ab+".
  const auto line = typeset(u"ab+12");
  const auto& text = dynamic_cast<const MTCTLineDisplay&>(*line->subDisplays().front());
  const std::size_t one = text.attributedString().string().find(u'1');
  // The letters take units 0 to 3 and the plus takes 4, so the digit sits at unit 5 although it is
  // atom 3. Using the atom number as a string offset would land inside b.
  ASSERT_EQ(one, 5u);
  const auto regions = make(*line, {.latex = "", .value = NativeMathValue{.latex = "12", .prefixLatex = "ab+", .exactCopy = "12"}});
  ASSERT_EQ(regions.size(), 1u);
  // Three offsets add up: the display's x of 5, the line's position within the display, and the
  // digit's offset within the line.
  EXPECT_NEAR(regions[0].rect.x(), 5 + text.position().x() + text.line().offsetForStringIndex(one), 1e-9);
  EXPECT_NEAR(regions[0].rect.width(), text.line().offsetForStringIndex(one + 2) - text.line().offsetForStringIndex(one), 1e-9);

  // The superscript of the atom before the value stays outside it.
  const auto scripted = typeset(u"x^{2}+y");
  const MTMathListDisplay* script = nullptr;
  for (const auto& sub : scripted->subDisplays()) {
    // A script is a nested list whose index names the atom it belongs to, here x at 0.
    if (auto* list = dynamic_cast<const MTMathListDisplay*>(sub.get()); list && list->index == 0) script = list;
  }
  ASSERT_NE(script, nullptr);
  // The prefix ends at x, so the region starts with the plus sign even though the value's own
  // LaTeX is y.
  const auto after = make(*scripted, {.latex = "", .value = NativeMathValue{.latex = "y", .prefixLatex = "x", .exactCopy = "y"}});
  ASSERT_EQ(after.size(), 1u);
  // With y growing upwards these sums are top edges: the region must end below the top of the
  // exponent, which it would reach if it took the script in.
  EXPECT_LT(after[0].rect.y() + after[0].rect.height(), 7 + script->displayBounds().y() + script->displayBounds().height());
  EXPECT_GE(after[0].rect.x(), 5 + script->position().x());
}

}  // namespace
}  // namespace zelvora_math_interaction_regions_tests
