/*
 * Feeds SVG path text to the parser and compares the resulting QPainterPath, or the parse error,
 * with what is expected. Two helpers turn both outcomes into plain strings, so most cases are rows
 * of a table that pair input with text. Arcs are checked by coordinates instead, because their
 * points carry rounding. The last test goes one step further and starts from edge geometry, which
 * a viewport maps to view space before it becomes a path.
 */
#include <gtest/gtest.h>

#include <QPainterPath>

#include "Scene/CanvasEdgePath.hpp"
#include "Scene/SVGPath.hpp"

namespace svg_path_tests {
namespace {

// Gives the error's text, or "no error" when the data parses, so a row that wrongly succeeds fails
// by comparison. Exceptions of other types are not caught and fail the test.
std::string errorOf(std::string_view data) {
  try {
    SVGPath::painterPath(data);
  } catch (const SVGPath::ParseError& error) {
    return error.description();
  }
  return "no error";
}

// The path's elements as text: "M 1 2 L 3 4 C ...", one letter per element kind.
std::string elements(const QPainterPath& path) {
  std::string out;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    // Qt stores a cubic as one curve element followed by two data elements. The data elements get
    // no letter, so one cubic reads "C x1 y1 x2 y2 x y".
    const char* letter = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : e.isCurveTo() ? "C" : "";
    if (*letter) out += std::string(out.empty() ? "" : " ") + letter;
    // QString::number keeps six significant digits by default, which hides tiny rounding
    // differences from the text comparison.
    out += " " + QString::number(e.x).toStdString() + " " + QString::number(e.y).toStdString();
  }
  return out;
}

// Bytes count from 0, and a rejected command is reported after its letter: "Z" fails at byte 1. A
// number out of range is reported at its end, so 1e999, starting at byte 2, gives byte 7.
TEST(SVGPath, ErrorsNameTheByteAndTheReason) {
  const struct {
    const char* data;
    const char* error;
  } cases[] = {
      {"Z", "Invalid SVG path at byte 1: the first command must be moveto"},
      {"10 20", "Invalid SVG path at byte 0: expected a moveto command"},
      {"X 1 2", "Invalid SVG path at byte 1: unsupported command X"},
      {"M,1 2", "Invalid SVG path at byte 1: unexpected comma after a command"},
      {"M 1 2 Z 3 4", "Invalid SVG path at byte 8: expected a moveto command"},
      {"M 1e 2", "Invalid SVG path at byte 4: expected exponent digits"},
      {"M 1e999 0", "Invalid SVG path at byte 7: number exceeds the supported finite range"},
      {"M - 1", "Invalid SVG path at byte 3: expected a number"},
      {"M 1", "Invalid SVG path at byte 3: expected a number"},
      {"M 0 0 A 10 10 0 2 0 5 5", "Invalid SVG path at byte 16: an arc flag must be 0 or 1"},
      {"M 0 0\v L 1 1", "Invalid SVG path at byte 5: expected a number"},
      {"M 0 0 L é 1", "Invalid SVG path at byte 8: expected a number"},
      {"M 1 2 €", "Invalid SVG path at byte 6: expected a number"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.data), c.error) << c.data;
}

// Smooth commands mirror the previous control point: after a cubic with second control (1, 1)
// ending at (1, 0), S starts with (1, -1). Quadratics become cubics with controls two thirds of
// the way to their own: from (0, 0) with control (3, 3) to (6, 0) gives (2, 2) and (4, 2).
TEST(SVGPath, CommandsAndImplicitRepetition) {
  const struct {
    const char* data;
    const char* elements;
  } cases[] = {
      {"", ""},
      {" \n ", ""},
      {"M 1 2 3 4", "M 1 2 L 3 4"},
      {"m 1 2 3 4", "M 1 2 L 4 6"},
      {"M 1,2,3,4", "M 1 2 L 3 4"},
      {"M1-2", "M 1 -2"},
      {"M.5.5", "M 0.5 0.5"},
      {"M 1 2 Z L 3 4", "M 1 2 L 3 4"},
      {"M 1 1 h 2 v 3 H 0 V 0", "M 1 1 L 3 1 L 3 4 L 0 4 L 0 0"},
      {"M 0 0 S 1 1 2 0", "M 0 0 C 0 0 1 1 2 0"},
      {"M 0 0 C 0 1 1 1 1 0 S 1 1 2 0", "M 0 0 C 0 1 1 1 1 0 C 1 -1 1 1 2 0"},
      {"M 0 0 Q 3 3 6 0 T 12 0", "M 0 0 C 2 2 4 2 6 0 C 8 -2 10 -2 12 0"},
      {"M 0 0 A 10 10 0 0 0 0 0", "M 0 0"},
      {"M 0 0 A 0 10 0 0 0 5 5", "M 0 0 L 5 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(elements(SVGPath::painterPath(c.data)), c.elements) << c.data;
  // An arc flag is a single digit, so "11" must read as two flags and not as the number eleven.
  EXPECT_EQ(elements(SVGPath::painterPath("M 0 0 A 10 10 0 1,1 5 5")), elements(SVGPath::painterPath("M 0 0 A 10 10 0 11 5 5")));
}

TEST(SVGPath, ArcsBecomeQuarterTurnCubicsOnTheEllipse) {
  // A half circle of radius 5 about (5, 0): two quarter segments ending exactly at the end point.
  const QPainterPath half = SVGPath::painterPath("M 0 0 A 5 5 0 0 1 10 0");
  // One move element plus two cubics of three elements each make 7. Element 3 ends the first
  // quarter and element 6 ends the second.
  ASSERT_EQ(half.elementCount(), 7);
  EXPECT_NEAR(half.elementAt(3).x, 5, 1e-12);
  EXPECT_NEAR(half.elementAt(3).y, -5, 1e-12);
  EXPECT_EQ(half.elementAt(6).x, 10);
  // Radii too small are scaled up until the arc just reaches: the same half circle.
  const QPainterPath scaled = SVGPath::painterPath("M 0 0 A 1 1 0 0 1 10 0");
  // The end points are 10 apart, so radius 1 has to grow to 5 before the arc can reach.
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(scaled.elementAt(i).x, half.elementAt(i).x, 1e-12);
    EXPECT_NEAR(scaled.elementAt(i).y, half.elementAt(i).y, 1e-12);
  }
  // A large arc of three quarters takes three segments.
  EXPECT_EQ(SVGPath::painterPath("M 5 0 A 5 5 0 1 1 0 -5").elementCount(), 1 + 3 * 3);
}

TEST(CanvasEdgePath, ReadsTheEdgePathDataBack) {
  // A self-loop arc in view space: the SVG text numbers read back to the same end point.
  const CanvasViewport viewport({0, 0, 3, 3}, {300, 300});
  const ChainEdgeGeometry loop{"arc", {1, 1}, {1.2, 1.1}, {}, {}, ChainPoint{1.1, 1.4}, 0.4, -1.8, -4.5};
  const QPainterPath path = CanvasEdgePath::painterPath(loop, viewport);
  const ChainPoint end = viewport.viewPoint(loop.end);
  EXPECT_EQ(path.currentPosition(), QPointF(end.x, end.y));
  // The viewport maps two units to 200 pixels and turns y upwards: (0, 0) lands at (0, 200) and
  // (2, 1) at (200, 100).
  EXPECT_EQ(elements(CanvasEdgePath::painterPath({"line", {0, 0}, {2, 1}, {}, {}, {}, {}, {}, {}}, CanvasViewport({0, 0, 2, 2}, {200, 200}))),
            "M 0 200 L 200 100");
}

}  // namespace
}  // namespace svg_path_tests
