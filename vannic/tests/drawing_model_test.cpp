/*
 * Drawings are read from JSON text, written back and compared, with attention to which defect is
 * reported when input is malformed. Reading goes through a parse helper and a second helper that
 * turns a refusal into its message. The accepted cases check that numbers come out as floats, that
 * keys come out in a fixed order and that rereading gives an equal drawing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/drawing.hpp"
#include "errors.hpp"
#include "json.hpp"

namespace Vannic::drawing_model_test {
namespace {

// A parse failure is recorded with the text, and `std::get` then throws because the variant holds
// another type. The document is moved out of the local variant to avoid a copy.
Json::Document parse(std::string_view text) {
  auto parsed = Json::parse(text);
  EXPECT_TRUE(std::holds_alternative<Json::Document>(parsed)) << text;
  return std::move(std::get<Json::Document>(parsed));
}

// Returns an empty string when the drawing is accepted, which matches none of the expected
// messages. Exceptions of other types pass through and fail the test.
std::string refusal(std::string_view text) {
  try {
    Drawing::of_json(parse(text));
  } catch (const Invalid_argument& e) {
    return e.what();
  }
  return "";
}

// Wraps one geometry in an otherwise valid drawing, so that the geometry is the part being
// refused.
std::string edges_with(std::string_view geometry) {
  return R"({"positions":[],"edges":[{"edgeId":"e","geometry":)" + std::string(geometry) + "}]}";
}

TEST(DrawingModel, ReadingRefusesMalformedDrawingsWithTheFirstDefect) {
  struct Case {
    std::string input;
    const char* message;
  };
  // Messages depend on the order of the checks. An entry without any fields is reported for y, a
  // line for its end and an arc for its radius. The cubic is refused because its c1 has x = −1,
  // behind the start at x = 0. The sweep 6.2832 is just over a full turn of about 6.283185. A path
  // nested in a path is refused as nested when it has a segment, but an empty inner path is
  // reported as empty first.
  const Case cases[] = {
      {R"({"edges":[]})", "Drawing is missing positions"},
      {R"([])", "Drawing is missing positions"},
      {R"({"positions":{},"edges":7})", "Drawing entries must be arrays"},
      {R"({"positions":[]})", "Drawing is missing edges"},
      {R"({"positions":[7],"edges":[]})", "Drawing is missing y"},
      {R"({"positions":[{"vertexId":7,"x":1,"y":2}],"edges":[]})", "Drawing IDs must be strings"},
      {R"({"positions":[{"vertexId":"a","x":"1","y":2}],"edges":[]})", "Drawing coordinates must be finite numbers"},
      {R"({"positions":[{"vertexId":"a","x":1,"y":9223372036854775808}],"edges":[]})", "Drawing coordinates must be finite numbers"},
      {R"({"positions":[],"edges":[{}]})", "Drawing is missing geometry"},
      {edges_with(R"({})"), "Drawing is missing kind"},
      {edges_with(R"({"kind":"Line"})"), "Unsupported drawing geometry"},
      {edges_with(R"({"kind":7})"), "Unsupported drawing geometry"},
      {edges_with(R"({"kind":"line"})"), "Drawing is missing end"},
      {edges_with(R"({"kind":"arc"})"), "Drawing is missing radius"},
      {edges_with(R"({"kind":"cubic","start":{"x":0,"y":0},"c1":{"x":-1,"y":5},"c2":{"x":10,"y":5},"end":{"x":10,"y":0}})"),
       "Unsupported non-monotone drawing curve"},
      {edges_with(R"({"kind":"arc","center":{"x":0,"y":0},"radius":1,"startAngle":0,"sweepAngle":6.2832})"),
       "Invalid drawing arc"},
      {edges_with(R"({"kind":"arc","center":{"x":0,"y":0},"radius":0,"startAngle":0,"sweepAngle":1})"), "Invalid drawing arc"},
      {edges_with(R"({"kind":"path","segments":[]})"), "Drawing paths must contain at least one segment"},
      {edges_with(R"({"kind":"path","segments":[{"kind":"path","segments":[{"kind":"line","start":{"x":0,"y":0},"end":{"x":1,"y":0}}]}]})"),
       "Nested drawing paths are unsupported"},
      {edges_with(R"({"kind":"path","segments":[{"kind":"path","segments":[]}]})"),
       "Drawing paths must contain at least one segment"},
      {R"({"positions":[],"edges":[{"edgeId":5,"geometry":{"kind":"line","start":{"x":0,"y":0},"end":{"x":1,"y":0}}}]})",
       "Drawing IDs must be strings"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.input), c.message) << c.input;
}

TEST(DrawingModel, AcceptedShapesRoundTripAsFloats) {
  // The path jumps from (1, 0) to (5, 5) and is still accepted, so reading does not require joined
  // segments. The arc's sweep is a full turn, the largest size accepted here.
  const std::string input =
      R"({"positions":[{"vertexId":"a","x":3,"y":4},{"vertexId":"b","x":-1.5,"y":0}],"edges":[)"
      R"({"edgeId":"l","geometry":{"end":{"y":0,"x":1},"kind":"line","start":{"x":0,"y":0}}},)"
      R"({"edgeId":"c","geometry":{"kind":"cubic","start":{"x":0,"y":0},"c1":{"x":0,"y":5},"c2":{"x":10,"y":5},"end":{"x":10,"y":0}}},)"
      R"({"edgeId":"r","geometry":{"kind":"arc","center":{"x":0,"y":0},"radius":2,"startAngle":0,"sweepAngle":6.283185307179586}},)"
      R"({"edgeId":"p","geometry":{"kind":"path","segments":[{"kind":"line","start":{"x":0,"y":0},"end":{"x":1,"y":0}},)"
      R"({"kind":"line","start":{"x":5,"y":5},"end":{"x":6,"y":6}}]}}]})";
  auto drawing = Drawing::of_json(parse(input));
  ASSERT_EQ(drawing.positions.size(), 2u);
  EXPECT_EQ(drawing.positions[0].second, (Drawing::point{3, 4}));
  Json::Document out;
  // Integers such as 3 are written as 3.0, and keys follow the writer's order even though the
  // first line's geometry lists its end before its kind. The allocator belongs to `out`, which
  // must outlive the values built with it.
  EXPECT_EQ(Json::to_string(Drawing::to_json(drawing, out.GetAllocator())),
            R"({"positions":[{"vertexId":"a","x":3.0,"y":4.0},{"vertexId":"b","x":-1.5,"y":0.0}],"edges":[)"
            R"({"edgeId":"l","geometry":{"kind":"line","start":{"x":0.0,"y":0.0},"end":{"x":1.0,"y":0.0}}},)"
            R"({"edgeId":"c","geometry":{"kind":"cubic","start":{"x":0.0,"y":0.0},"c1":{"x":0.0,"y":5.0},"c2":{"x":10.0,"y":5.0},"end":{"x":10.0,"y":0.0}}},)"
            R"({"edgeId":"r","geometry":{"kind":"arc","center":{"x":0.0,"y":0.0},"radius":2.0,"startAngle":0.0,"sweepAngle":6.283185307179586}},)"
            R"({"edgeId":"p","geometry":{"kind":"path","segments":[{"kind":"line","start":{"x":0.0,"y":0.0},"end":{"x":1.0,"y":0.0}},)"
            R"({"kind":"line","start":{"x":5.0,"y":5.0},"end":{"x":6.0,"y":6.0}}]}}]})");
  // Compares the drawings as values, so a coordinate that lost precision in the text would be
  // noticed.
  EXPECT_EQ(Drawing::of_json(parse(Json::to_string(Drawing::to_json(drawing, out.GetAllocator())))), drawing);

  auto empty = Drawing::of_json(parse(R"({"positions":[],"edges":[]})"));
  EXPECT_EQ(Json::to_string(Drawing::to_json(empty, out.GetAllocator())), R"({"positions":[],"edges":[]})");
}

TEST(DrawingModel, WritingRefusesNonFiniteValues) {
  Drawing::t drawing;
  // Built directly, since JSON has no literal for NaN and reading could not supply one.
  drawing.positions.emplace_back("a", Drawing::point{std::nan(""), 0});
  Json::Document out;
  try {
    Drawing::to_json(drawing, out.GetAllocator());
    // Reached when nothing was thrown; without it an accepted NaN would pass the test unnoticed.
    FAIL();
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Drawing coordinates must be finite numbers");
  }
}

}  // namespace
}  // namespace Vannic::drawing_model_test
