/*
 * Checks two remedies for math wider than its space. NativeCalloutMathFit::fit gives up font size
 * and side space for width, and turns to scrolling when that falls short. The segments function
 * cuts a run of content nodes so that wide inline math becomes an Equation between Text pieces.
 * Both take a measuring function as an argument, so the widths here are plain arithmetic.
 */
#include "Learning/NativeCalloutMathFit.hpp"
#include "Learning/NativeInlineMathOverflow.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/ContentNodeText.hpp"

namespace zelvora::callout_math_layout_tests {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(NativeCalloutMathFit, LeavesFittingOrUnusableInputsAlone) {
  struct Case {
    double available, natural, font, minimum;
  };
  // The first row fits, 290 in 300; each other row holds a zero, negative, infinite or NaN input.
  const Case cases[] = {{300, 290, 20, 10}, {0, 290, 20, 10},     {-5, 290, 20, 10}, {200, infinity, 20, 10},
                        {nan, 290, 20, 10}, {200, 290, nan, 10},  {200, 290, 20, infinity}, {200, 290, 0, 10},
                        {200, 290, -4, 10}};
  for (const auto& c : cases) {
    int calls = 0;
    const auto fit = NativeCalloutMathFit::fit(c.available, c.natural, c.font, c.minimum, 10, 10, [&](double) {
      ++calls;
      return 0.0;
    });
    NativeCalloutMathFit comparable = fit;
    // NaN compares unequal to itself, so both sides swap a NaN font for 1 before comparing.
    if (std::isnan(c.font) && std::isnan(fit.fontSize)) comparable.fontSize = 1;
    EXPECT_EQ(comparable, (NativeCalloutMathFit{0, std::isnan(c.font) ? 1 : c.font, 0, 0, false})) << c.available << " " << c.font;
    EXPECT_EQ(calls, 0);
  }
}

TEST(NativeCalloutMathFit, ShrinksFontAndSidesThenScrolls) {
  // At the minimum font the width would be 240 * 10 / 20 = 120, a gain of 120, and the sides give
  // 6 each, so 132 in all can be won. The overflow of 40 needs 40/132 of that.
  const double t = 40.0 / 132.0;
  const auto linear = NativeCalloutMathFit::fit(200, 240, 20, 10, 10, 10);
  EXPECT_DOUBLE_EQ(linear.progress, t);
  EXPECT_DOUBLE_EQ(linear.fontSize, 20 - 10 * t);
  EXPECT_DOUBLE_EQ(linear.leadingSpace, 6 * t);
  EXPECT_DOUBLE_EQ(linear.trailingSpace, 6 * t);
  EXPECT_FALSE(linear.isScrollable);

  // The font is already at its minimum and the sides cannot make up 50, so this scrolls, with a
  // trailing space of 10 instead of 6.
  EXPECT_EQ(NativeCalloutMathFit::fit(200, 250, 20, 20, 10, 10), (NativeCalloutMathFit{1, 20, 6, 10, true}));
  // An overflow of 0.5 is tolerated, 0.6 on the next line is not. Negative and NaN sides count as
  // 0.
  EXPECT_EQ(NativeCalloutMathFit::fit(200, 200.4 + 0.1, 20, 20, -1, nan), (NativeCalloutMathFit{1, 20, 0, 0, false}));
  EXPECT_TRUE(NativeCalloutMathFit::fit(200, 200.6, 20, 20, 0, 0).isScrollable);

  // A measure wider than the linear estimate takes one correction, and only one.
  int calls = 0;
  // The linear font of about 16.97 measures 213.6 here, against 200 + 12 * 40/132 = 203.6 of room.
  const auto corrected = NativeCalloutMathFit::fit(200, 240, 20, 10, 10, 10, [&](double size) {
    ++calls;
    return size * 12 + 10;
  });
  EXPECT_EQ(calls, 2);
  EXPECT_GT(corrected.progress, t);
}

using namespace NativeInlineMathOverflow;
using Node = ReferenceContentNode;

// Ten units per byte: "x" is 10 and fits the limit of 20, "wide" is 40 and does not.
double measureByLength(const std::string& latex) { return static_cast<double>(latex.size()) * 10; }

TEST(NativeInlineMathOverflow, SetsWideEquationsApart) {
  const Node narrow = Node::mathNode("x", false);
  const Node wide = Node::mathNode("wide", false);
  const Node text = Node::textNode("a ");

  EXPECT_EQ(segments({text, narrow}, 20, measureByLength), (std::vector<Segment>{Text{{text, narrow}}}));
  // Only the punctuation right after the equation moves into it; the rest of that text stays a
  // node of its own.
  EXPECT_EQ(segments({text, wide, Node::textNode(". more")}, 20, measureByLength),
            (std::vector<Segment>{Text{{text}}, Equation{"wide", std::nullopt, "."}, Text{{Node::textNode(" more")}}}));
  EXPECT_EQ(segments({wide, Node::textNode(".")}, 20, measureByLength),
            (std::vector<Segment>{Equation{"wide", std::nullopt, "."}}));
  EXPECT_EQ(segments({wide, Node::textNode("so")}, 20, measureByLength),
            (std::vector<Segment>{Equation{"wide", std::nullopt, ""}, Text{{Node::textNode("so")}}}));
  EXPECT_EQ(segments({wide, Node::lineBreak()}, 20, measureByLength),
            (std::vector<Segment>{Equation{"wide", std::nullopt, ""}, Text{{Node::lineBreak()}}}));
  EXPECT_EQ(segments({Node::mathNode("wide", true)}, 20, measureByLength),
            (std::vector<Segment>{Text{{Node::mathNode("wide", true)}}}));
  EXPECT_EQ(segments({wide}, 20, [](const std::string&) { return infinity; }), (std::vector<Segment>{Text{{wide}}}));

  // Cutting inside a link yields a link on each side, and the equation carries the href as well.
  Node link = Node::container("link", {Node::textNode("see "), wide, Node::textNode(", then")});
  link.href = "/r";
  Node before = link, after = link;
  before.children = {Node::textNode("see ")};
  after.children = {Node::textNode(" then")};
  EXPECT_EQ(segments({link}, 20, measureByLength),
            (std::vector<Segment>{Text{{before}}, Equation{"wide", "/r", ","}, Text{{after}}}));

  for (double bad : {infinity, nan, 0.0}) {
    EXPECT_EQ(segments({wide}, bad, measureByLength), (std::vector<Segment>{Text{{wide}}}));
    EXPECT_TRUE(segments({}, bad, measureByLength).empty());
  }
}

} // namespace
} // namespace zelvora::callout_math_layout_tests
