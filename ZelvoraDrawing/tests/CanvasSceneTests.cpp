/*
 * Checks the scene values without any view: reading and writing JSON, equality and hashing of
 * paints, filter validity, reveal timing and colour mixing. The tests build most of their paints
 * from JSON text through one small helper, so decoding has to work before the equality and filter
 * tests mean anything. Decoding and validity are separate stages here: a document can decode into
 * a filter that isValid() then rejects. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "Chain/ChainGraphError.hpp"
#include "Scene/CanvasColor.hpp"
#include "Scene/CanvasSceneJSON.hpp"

namespace canvas_scene_tests {
namespace {

CanvasPaint paint(std::string_view json) { return CanvasSceneJSON::decodePaint(json); }

TEST(CanvasSceneJSON, ReadsWhatIsThereAndRefusesTheWholeDocumentOnAFault) {
  const CanvasScene minimal = CanvasSceneJSON::decodeScene(R"({"frame":{"x":0,"y":0,"width":100,"height":50},"visible":true})");
  EXPECT_EQ(minimal.frame, (CanvasScene::Frame{0, 0, 100, 50}));
  EXPECT_FALSE(minimal.items);
  // A null items reads as absent, like a missing key, and the unknown key "extra" is ignored.
  EXPECT_FALSE(CanvasSceneJSON::decodeScene(R"({"frame":{"x":0,"y":0,"width":1,"height":1},"visible":false,"items":null,"extra":3})").items);
  EXPECT_EQ(paint(R"({"kind":"path"})").kind, "path");
  // Selector strings are not checked here.
  EXPECT_EQ(paint(R"({"kind":"hexagon","lineCap":"Round"})").lineCap, "Round");

  // Each document has one fault, in order: no visible, no height, a string for a boolean, a number
  // beyond the range of a double, an item without kind, a string inside a nested child's colour, a
  // reveal kind in the wrong case, and a clip without paths. The nested fault shows that a bad
  // grandchild refuses the whole scene.
  const char* refused[] = {
      R"({"frame":{"x":0,"y":0,"width":1,"height":1}})",
      R"({"frame":{"x":0,"y":0,"width":1},"visible":true})",
      R"({"frame":{"x":0,"y":0,"width":1,"height":1},"visible":"yes"})",
      R"({"frame":{"x":0,"y":0,"width":1,"height":1e999},"visible":true})",
      R"({"frame":{"x":0,"y":0,"width":1,"height":1},"visible":true,"items":[{"path":"M 0 0"}]})",
      R"({"frame":{"x":0,"y":0,"width":1,"height":1},"visible":true,"items":[{"kind":"group","children":[{"kind":"path","fill":[1,"0",0,1]}]}]})",
      R"({"frame":{"x":0,"y":0,"width":1,"height":1},"visible":true,"items":[{"kind":"path","reveal":{"id":"e1","kind":"Stroke","pathLength":1,"reverse":false,"markerWidth":0,"markerHeight":0,"markerLength":0,"markerReferenceDistance":0}}]})",
      R"({"frame":{"x":0,"y":0,"width":1,"height":1},"visible":true,"clips":[{"operation":"subtract"}]})",
  };
  for (const char* json : refused) EXPECT_THROW(CanvasSceneJSON::decodeScene(json), ChainJSONDecodingError) << json;
}

TEST(CanvasSceneJSON, WritesBackWhatItRead) {
  // The text is compared character by character after a round trip, so its key order, spacing and
  // number forms must be exactly what the encoder writes. A new key belongs here at the place
  // where the encoder puts it.
  const std::string json =
      R"({"kind":"group","children":[{"kind":"path","opacity":0.5,"clips":[{"operation":"subtract","paths":[{"kind":"path","path":"M 0 0"}]}],)"
      R"("path":"M 0 0 L 1 1","transform":[1,0,0,1,2,3],"fill":[0.2,0.4,0.6,1],"strokeWidth":2,"dash":[1,2],"nonScalingStroke":true,)"
      R"("filter":{"kind":"gaussianFloodMerge","cacheID":"a","enabled":false,"region":{"x":0,"y":0,"width":1,"height":1},"stages":[{"standardDeviation":2,"flood":[1,0,0,1]}]}},)"
      R"({"kind":"path","reveal":{"id":"e1","kind":"marker","pathLength":8,"reverse":false,"markerWidth":1,"markerHeight":1,"markerLength":2,"markerReferenceDistance":2}},)"
      R"({"kind":"text","fontFamily":"Helvetica","glyphs":[{"text":"a","x":1,"y":2,"rotation":90}]},)"
      R"({"kind":"radialGradient","gradientCenter":[0,0],"gradientRadius":1,"gradientStops":[{"offset":0,"color":[0,0,0,1]}]}]})";
  EXPECT_EQ(CanvasSceneJSON::encode(paint(json)), json);
  EXPECT_EQ(paint(CanvasSceneJSON::encode(paint(json))), paint(json));

  // JSON has no form for NaN, so encoding throws instead of writing text that could not be read
  // back.
  CanvasPaint bad{.kind = "path"};
  bad.opacity = NAN;
  EXPECT_THROW(CanvasSceneJSON::encode(bad), std::domain_error);
  EXPECT_EQ(CanvasColor(0.2, 0.4, 0.6, 1).jsonText(), "[0.2,0.4,0.6,1]");
}

TEST(CanvasPaint, EqualityAndHashingByValue) {
  const CanvasPaint withEmptyChildren = paint(R"({"kind":"group","children":[]})");
  const CanvasPaint withoutChildren = paint(R"({"kind":"group"})");
  EXPECT_NE(withEmptyChildren, withoutChildren);
  EXPECT_NE(hashValue(withEmptyChildren), hashValue(withoutChildren));

  const CanvasPaint zero = paint(R"({"kind":"path","transform":[1,0,0,1,0,0]})");
  // Negative zero equals zero, so both must hash alike, or equal paints would miss each other in a
  // hash table.
  const CanvasPaint negativeZero = paint(R"({"kind":"path","transform":[1,-0.0,0,1,0,0]})");
  EXPECT_EQ(zero, negativeZero);
  EXPECT_EQ(hashValue(zero), hashValue(negativeZero));

  CanvasPaint nan{.kind = "path"};
  nan.strokeWidth = NAN;
  EXPECT_NE(nan, nan);
}

TEST(CanvasPaint, FilterValidity) {
  // The extra text supplies region and stages; the closing braces end the filter and then the
  // paint.
  const auto filter = [](std::string_view extra) {
    return paint(std::string(R"({"kind":"path","filter":{"kind":"gaussianFloodMerge","cacheID":"g","enabled":true,)") + std::string(extra) + "}}")
        .filter->isValid();
  };
  EXPECT_TRUE(filter(R"("region":{"x":0,"y":0,"width":1,"height":1},"stages":[])"));
  EXPECT_TRUE(filter(R"("region":{"x":0,"y":0,"width":1,"height":1},"stages":[{"standardDeviation":-0.0,"flood":[1,1,1,1]}])"));
  EXPECT_FALSE(filter(R"("region":{"x":0,"y":0,"width":0,"height":1},"stages":[])"));
  EXPECT_FALSE(filter(R"("region":{"x":0,"y":0,"width":1,"height":1},"stages":[{"standardDeviation":-1,"flood":[1,1,1,1]}])"));
  // Three flood components decode without an error and are refused only by isValid().
  EXPECT_FALSE(filter(R"("region":{"x":0,"y":0,"width":1,"height":1},"stages":[{"standardDeviation":1,"flood":[1,1,1]}])"));
  CanvasPaint::Filter wrongKind{"gaussianFlood", "g", true, {0, 0, 1, 1}, {}};
  EXPECT_FALSE(wrongKind.isValid());
  CanvasPaint::Filter noID{"gaussianFloodMerge", "", true, {0, 0, 1, 1}, {}};
  EXPECT_FALSE(noID.isValid());
}

TEST(CanvasPathReveal, ValidityAndTiming) {
  CanvasPathReveal marker{"e1", CanvasPathReveal::Kind::marker, 8, false, 1, 1, 2, 2};
  EXPECT_TRUE(marker.isValid());
  EXPECT_EQ(marker.completionTime(1), 1);
  const struct {
    double elapsed;
    // The path length is 8 and both marker distances are 2, so progress stays 0 until (8 - 2) / 8
    // = 0.75 of the duration. At 0.875 half of the last quarter has passed, giving 0.5. Late times
    // stay at 1, and a NaN time counts as 0.
    double progress;
  } markerCases[] = {{0, 0}, {0.75, 0}, {0.875, 0.5}, {1, 1}, {3, 1}, {NAN, 0}};
  for (const auto& c : markerCases) EXPECT_EQ(marker.progress(c.elapsed, 1), c.progress) << c.elapsed;

  CanvasPathReveal noLength = marker;
  noLength.markerLength = 0;
  EXPECT_FALSE(noLength.isValid());

  // A stroke reveal ignores the marker fields, so -1 and NaN there leave it valid.
  CanvasPathReveal stroke{"e1", CanvasPathReveal::Kind::stroke, 8, false, -1, 0, 0, NAN};
  EXPECT_TRUE(stroke.isValid());
  EXPECT_EQ(stroke.dashPhase(0, 0.7), 8);
  // Halfway through, 0.35 / 0.7 = 0.5, half of the length 8 is still hidden, so the phase is 4.
  // Past the end it stays at 0, or at twice the length, 16, when reversed.
  EXPECT_EQ(stroke.dashPhase(0.35, 0.7), 4);
  EXPECT_EQ(stroke.dashPhase(2, 0.7), 0);
  stroke.reverse = true;
  EXPECT_EQ(stroke.dashPhase(2, 0.7), 16);
  stroke.pathLength = 0;
  EXPECT_FALSE(stroke.isValid());
  EXPECT_FALSE((CanvasPathReveal{"", CanvasPathReveal::Kind::stroke, 1, false, 0, 0, 0, 0}.isValid()));
}

TEST(CanvasColor, MixesTowardTheOtherColour) {
  EXPECT_EQ(CanvasColor(1, 1, 1, 1).mixed({0, 0, 0, 1}, 0.25), (CanvasColor{0.75, 0.75, 0.75, 1}));
  // The fraction is not clamped: 0 + (1 - 0) * 2 gives 2, outside the usual colour range.
  EXPECT_EQ(CanvasColor(0, 0, 0, 0).mixed({1, 1, 1, 1}, 2).red, 2);
}

}  // namespace
}  // namespace canvas_scene_tests
