/*
 * Draws scene paints given as JSON into premultiplied ARGB images and checks the pixels, either at
 * chosen points or against a second image built another way. A paint is decoded, made into a
 * command and handed to the drawing code with a painter, a filter cache and, for animated paths, a
 * reveal state. The drawing itself holds no expected picture: the comparisons rebuild it from
 * parts, from an explicit layer or from a clip path. The filter tests also look inside the cache,
 * so there the order of the renders and prunes matters.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <string>
#include <vector>

#include "Drawing/CanvasCommandDrawing.hpp"
#include "Drawing/CanvasFilterCache.hpp"
#include "Drawing/CanvasTransparencyLayer.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "Scene/CanvasStroke.hpp"
#include "Scene/SVGPath.hpp"

namespace canvas_command_drawing_tests {
namespace {

CanvasPaint paint(std::string_view json) { return CanvasSceneJSON::decodePaint(json); }

// The paint drawn on a transparent image of size × size logical pixels at a device pixel ratio.
QImage render(std::string_view json, int size = 40, const CanvasRevealState* reveal = nullptr, CanvasFilterCache* cache = nullptr,
              double ratio = 1) {
  // Used when the caller passes no cache, so that nothing rendered for one image can be reused by
  // the next. A test that counts renderings has to pass its own cache instead.
  CanvasFilterCache own;
  // The image has size × ratio device pixels while the painter keeps logical coordinates. At ratio
  // 2 a point at logical 6 is therefore read back at pixel 12.
  QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  CanvasCommandDrawing::draw(CanvasCommand::make(paint(json), nullptr), painter, cache ? *cache : own, reveal);
  return image;
}

// Coordinates are device pixels and are truncated, not rounded: 19.5 reads pixel 19. The image's
// device pixel ratio plays no part.
int alphaAt(const QImage& image, double x, double y) { return qAlpha(image.pixel(int(x), int(y))); }

// The two red squares overlap from 10 to 20. Composited as one layer, the overlap has the same
// alpha as the rest, about 128; with the opacity applied to the children one by one it would reach
// 0.5 + 0.5 × 0.5, about 191.
TEST(CanvasCommandDrawing, GroupOpacityIsOneLayer) {
  const QImage image = render(R"({"kind":"group","opacity":0.5,"children":[
      {"kind":"path","path":"M 0 0 H 20 V 20 H 0 Z","fill":[1,0,0,1]},
      {"kind":"path","path":"M 10 10 H 30 V 30 H 10 Z","fill":[1,0,0,1]}]})");
  EXPECT_NEAR(alphaAt(image, 5, 5), 128, 1);
  EXPECT_EQ(alphaAt(image, 15, 15), alphaAt(image, 5, 5));
  EXPECT_EQ(alphaAt(image, 35, 35), 0);
  EXPECT_EQ(alphaAt(render(R"({"kind":"group","opacity":0,"children":[{"kind":"path","path":"M 0 0 H 20 V 20 H 0 Z","fill":[1,0,0,1]}]})"), 5, 5), 0);
}

// A translucent group drawn a part at a time (the bands or columns of a drawing on several threads)
// draws in each part what it draws there in a drawing of everything: a dashed ring's dashes fall in
// the same places.
TEST(CanvasCommandDrawing, ATranslucentGroupDrawnAPartAtATimeDrawsWhatItDrawsWhole) {
  const CanvasCommand group = CanvasCommand::make(paint(R"({"kind":"group","opacity":0.6,"children":[
      {"kind":"path","path":"M 10 60 C 10 32 32 10 60 10 C 88 10 110 32 110 60 C 110 88 88 110 60 110 C 32 110 10 88 10 60 Z",
       "fill":[0,0,1,0.3],"stroke":[0,0,0,1],"strokeWidth":3,"dash":[3,2]}]})"), nullptr);
  const auto drawn = [&](const std::vector<QRect>& parts) {
    CanvasFilterCache cache;
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    // The parts of a case must tile the image exactly, as 61 + 60 + 59 + 60 = 240 does. A gap
    // would stay white, and an overlap would composite the translucent group twice.
    for (const QRect& part : parts) {
      QPainter painter(&image);
      // Parts are in device pixels and the clip in logical units, hence the halving at ratio 2. An
      // odd edge such as 61 becomes 30.5, which is still a pixel boundary.
      painter.setClipRect(QRectF(part.x() / 2.0, part.y() / 2.0, part.width() / 2.0, part.height() / 2.0));
      // Moved only after the clip is set, so the clip stays on whole pixels while the group lands
      // at a fractional place, 0.3 and 0.7 of a device pixel off.
      painter.translate(0.15, 0.35);
      CanvasCommandDrawing::draw(group, painter, cache, nullptr);
    }
    return image;
  };
  const QImage whole = drawn({QRect(0, 0, 240, 240)});
  const struct {
    const char* name;
    std::vector<QRect> parts;
  } cases[] = {
      {"in four bands", {QRect(0, 0, 240, 61), QRect(0, 61, 240, 60), QRect(0, 121, 240, 59), QRect(0, 180, 240, 60)}},
      {"in columns", {QRect(0, 0, 77, 240), QRect(77, 0, 90, 240), QRect(167, 0, 73, 240)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage parts = drawn(c.parts);
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x) differing += parts.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

// A translucent group's layer is cleared and composited over the group's own pixels alone: what
// it draws is what a layer over the whole device draws, at fractional places, under a scale and
// a rotation, at one and a half and two pixels a point, with antialiased edges and dashes.
TEST(CanvasCommandDrawing, ATranslucentGroupsLayerOverItsOwnPixelsDrawsWhatOneOverTheDeviceDraws) {
  const char* const children[] = {
      R"({"kind":"path","path":"M 20.3 30.7 C 20.3 24 26 18.2 33 18.2 C 40 18.2 45.6 24 45.6 30.7 Z","fill":[0,0,1,0.7],
          "stroke":[0,0,0,1],"strokeWidth":1.7})",
      R"({"kind":"path","path":"M 5.5 70.25 L 90.75 64.5","stroke":[1,0,0,1],"strokeWidth":2.5,"dash":[4,3]})",
      R"({"kind":"path","path":"M 60 10 L 80 40 L 62 38","stroke":[0,0.5,0,1],"strokeWidth":4})",
  };
  const char* const transforms[] = {"", R"("transform":[0.8,0.6,-0.6,0.8,30.5,-10.25],)", R"("transform":[1.5,0,0,0.75,-3.3,7.9],)"};
  for (const double ratio : {1.0, 1.5, 2.0})
    for (const char* child : children)
      for (const char* transform : transforms) {
        SCOPED_TRACE(testing::Message() << ratio << " " << child << " " << transform);
        const std::string group = std::string(R"({"kind":"group","opacity":0.55,)") + transform + R"("children":[)" + child + "]}";
        const CanvasCommand command = CanvasCommand::make(paint(group), nullptr);
        // The same group without its opacity. The reference drawing applies the 0.55 itself
        // through an explicit layer, so the opacity must not be in the command as well.
        const CanvasCommand inner = CanvasCommand::make(paint(std::string(R"({"kind":"group",)") + transform + R"("children":[)" +
                                                              child + "]}"),
                                                        nullptr);
        // Both drawings start from the same opaque background, translation and scale, and differ
        // only in who makes the layer. The images must match exactly, with no tolerance for
        // rounding.
        const auto drawn = [&](bool whole) {
          CanvasFilterCache cache;
          QImage image(QSize(120, 100) * ratio, QImage::Format_ARGB32_Premultiplied);
          image.setDevicePixelRatio(ratio);
          image.fill(QColor(250, 240, 200));
          QPainter painter(&image);
          painter.translate(3.35, 2.6);
          painter.scale(1.1, 1.1);
          if (whole) {
            painter.setRenderHint(QPainter::Antialiasing);
            CanvasTransparencyLayer::draw(painter, 0.55, [&](QPainter& target) { CanvasCommandDrawing::draw(inner, target, cache, nullptr); });
          } else {
            CanvasCommandDrawing::draw(command, painter, cache, nullptr);
          }
          return image;
        };
        EXPECT_EQ(drawn(false), drawn(true));
      }
}

TEST(CanvasCommandDrawing, StrokesAreDrawnAsTheSceneSays) {
  // A width-0 stroke draws nothing, not a hairline; with a fill the path is filled only.
  EXPECT_TRUE(render(R"({"kind":"path","path":"M 0 20 H 40","stroke":[0,0,0,1],"strokeWidth":0})") == [] {
    QImage empty(40, 40, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    return empty;
  }());
  const QImage filledOnly = render(R"({"kind":"path","path":"M 10 10 H 30 V 30 H 10 Z","fill":[1,0,0,1],"stroke":[0,0,0,1],"strokeWidth":0})");
  EXPECT_EQ(filledOnly.pixel(10, 20), qRgba(255, 0, 0, 255));
  // Pixel 9 lies just outside the fill, where a stroke along the edge at x = 10 would leave ink.
  EXPECT_EQ(alphaAt(filledOnly, 9, 20), 0);

  // Dash lengths are user-space lengths, whatever the width.
  const QImage dashed = render(R"({"kind":"path","path":"M 0 20 H 40","stroke":[0,0,0,1],"strokeWidth":4,"dash":[10,10]})");
  // QPen measures dashes in pen widths, so a length of 10 at width 4 has to reach it as 2.5.
  // Passed on unchanged it would give a dash 40 long, and the gap at 15 would be inked.
  EXPECT_EQ(alphaAt(dashed, 5, 20), 255);
  EXPECT_EQ(alphaAt(dashed, 15, 20), 0);
  EXPECT_EQ(alphaAt(dashed, 25, 20), 255);

  // A non-scaling stroke keeps its width under a path transform that scales by 10.
  const std::string line = R"({"kind":"path","path":"M 2 0 V 4","stroke":[0,0,0,1],"strokeWidth":2,"transform":[10,0,0,10,0,0])";
  // The JSON in line is left without its closing brace so that either variant can be completed.
  // The transform moves the line to x = 20, where a fixed width of 2 covers 19 to 21: pixel 19 is
  // inked and 17 is clear.
  const QImage fixed = render(line + R"(,"nonScalingStroke":true})");
  EXPECT_EQ(alphaAt(fixed, 19.5, 20), 255);
  EXPECT_EQ(alphaAt(fixed, 17.5, 20), 0);
  // Without the flag the width scales to 20 and covers 10 to 30, so pixel 10 is inked.
  EXPECT_EQ(alphaAt(render(line + "}"), 10.5, 20), 255);
}

TEST(CanvasCommandDrawing, ClipsDrawInsideOrOutside) {
  // The square fills the whole image, so the alpha at a point depends on the clip alone.
  const std::string square = R"({"kind":"path","path":"M 0 0 H 40 V 40 H 0 Z","fill":[0,0,1,1]})";
  const auto clipped = [&](const char* operation) {
    return render(std::string(R"({"kind":"group","clips":[{"operation":")") + operation +
                  R"(","paths":[{"kind":"path","path":"M 0 0 H 20 V 20 H 0 Z","fill":[0,0,0,1]}]}],"children":[)" + square + "]}");
  };
  const QImage outside = clipped("subtract");
  EXPECT_EQ(alphaAt(outside, 10, 10), 0);
  EXPECT_EQ(alphaAt(outside, 30, 30), 255);
  const QImage inside = clipped("intersect");
  EXPECT_EQ(alphaAt(inside, 10, 10), 255);
  EXPECT_EQ(alphaAt(inside, 30, 30), 0);
}

// Centre and radius of the filled circle; the stroke added by discPaint reaches 0.75 further out.
struct Disc {
  double x, y, r;
};

// The circle is two half arcs, left to right and back, because an SVG arc that ends where it
// starts is not drawn.
std::string discPaint(const Disc& d) {
  const std::string radii = " A " + std::to_string(d.r) + " " + std::to_string(d.r) + " 0 1 0 ";
  const std::string left = std::to_string(d.x - d.r) + " " + std::to_string(d.y);
  return R"({"kind":"path","path":"M )" + left + radii + std::to_string(d.x + d.r) + " " + std::to_string(d.y) + radii + left +
         R"( Z","fill":[1,1,1,1],"stroke":[0,0,0,1],"strokeWidth":1.5})";
}

// The clip's outlines united one after another, each into all before it.
QPainterPath unitedInTurn(const std::vector<Disc>& discs) {
  QPainterPath united;
  bool first = true;
  for (const Disc& d : discs) {
    const CanvasPaint disc = paint(discPaint(d));
    const QPainterPath parsed = SVGPath::painterPath(*disc.path);
    // A clip path cuts with its stroke as well as its fill, so the outline is the union of both.
    const QPainterPath outline = CanvasStroke(disc).outline(parsed).united(parsed);
    united = first ? outline : united.united(outline);
    first = false;
  }
  return united;
}

TEST(CanvasCommandDrawing, ASubtractClipOfManyDiscsCutsWhatTheirUnionInTurnCuts) {
  constexpr int size = 160;
  // The step against the radius decides the case. With the 0.75 of stroke, step 11 and radius 4
  // leave gaps of 1.5, step 16 and radius 8 make fills that touch and strokes that overlap, and
  // step 13 and radius 9 overlap deeply.
  const auto grid = [](int side, double step, double r) {
    std::vector<Disc> discs;
    for (int row = 0; row < side; ++row)
      for (int column = 0; column < side; ++column) discs.push_back({8 + column * step, 8 + row * step, r});
    return discs;
  };
  std::vector<Disc> scattered;
  // The fixed seed gives the same discs on each run. The values in the braces are evaluated left
  // to right, so the order of the draws is fixed too.
  QRandomGenerator random(7);
  for (int i = 0; i < 60; ++i) scattered.push_back({random.bounded(150.0) + 5, random.bounded(150.0) + 5, random.bounded(12.0) + 2});
  const struct {
    const char* name;
    std::vector<Disc> discs;
  } cases[] = {
      {"one disc", {{80, 80, 30}}},
      {"a grid of apart discs", grid(14, 11, 4)},
      {"a grid of touching discs", grid(10, 16, 8)},
      {"a grid of overlapping discs", grid(12, 13, 9)},
      {"a row through one another", {{20, 80, 15}, {40, 80, 15}, {60, 80, 15}, {80, 80, 15}, {100, 80, 15}}},
      {"one inside another", {{80, 80, 40}, {80, 80, 10}, {120, 120, 8}}},
      {"scattered", scattered},
  };
  for (const auto& c : cases) {
    std::string clipped = R"({"kind":"group","clips":[{"operation":"subtract","paths":[)";
    for (std::size_t i = 0; i < c.discs.size(); ++i) clipped += (i ? "," : "") + discPaint(c.discs[i]);
    // What the clip cuts: a fill, strokes across it and a curve.
    const std::string children = R"({"kind":"path","path":"M 0 0 H 160 V 160 H 0 Z","fill":[0,0,1,0.5]},
        {"kind":"path","path":"M 0 3 L 160 157 M 0 80 H 160 M 37 0 V 160","stroke":[1,0,0,1],"strokeWidth":2.5},
        {"kind":"path","path":"M 0 160 C 40 0 120 0 160 160","stroke":[0,1,0,1],"strokeWidth":1.25})";
    const QImage drawn = render(clipped + "]}],\"children\":[" + children + "]}", size);

    QImage expected(size, size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath area;
    area.addRect(QRectF(0, 0, size, size));
    // Under the odd-even rule a point in both the rectangle and the union is covered twice and
    // falls outside the clip. This needs the discs united first: where two separate discs
    // overlapped, the count would be three and the point would be drawn.
    QPainterPath united = unitedInTurn(c.discs);
    united.setFillRule(Qt::WindingFill);
    area.addPath(united);
    area.setFillRule(Qt::OddEvenFill);
    painter.setClipPath(area, Qt::IntersectClip);
    CanvasFilterCache cache;
    CanvasCommandDrawing::draw(CanvasCommand::make(paint(R"({"kind":"group","children":[)" + children + "]}"), nullptr), painter, cache,
                               nullptr);
    painter.end();
    EXPECT_EQ(drawn, expected) << c.name;
  }
}

TEST(CanvasCommandDrawing, PathRevealsUncoverTheStrokeAndTheMarker) {
  const std::string stroke = R"({"kind":"path","path":"M 0 20 H 40","stroke":[0,0,0,1],"strokeWidth":4,"reveal":{"id":"e","kind":"stroke","pathLength":40,"reverse":)";
  const CanvasPathReveal forward{"e", CanvasPathReveal::Kind::stroke, 40, false, 0, 0, 0, 0};
  CanvasPathReveal backward = forward;
  backward.reverse = true;
  const struct {
    CanvasPathReveal running;
    double elapsed;
    int alphaNearStart;
    int alphaNearEnd;
  } cases[] = {{forward, 0, 0, 0}, {forward, 0.5, 255, 0}, {forward, 1, 255, 255}, {backward, 0.5, 0, 255}};
  // At elapsed 0.5 of a duration of 1, half of the 40 long line shows: x from 0 to 20 forward,
  // from 20 to 40 in reverse. Pixels 10 and 30 sit in the middle of those halves.
  for (const auto& c : cases) {
    const CanvasPathReveals active = activePathReveals({c.running});
    const CanvasRevealState state{c.elapsed, 1, &active};
    const QImage image = render(stroke + (c.running.reverse ? "true" : "false") + R"(,"markerWidth":0,"markerHeight":0,"markerLength":0,"markerReferenceDistance":0}})", 40, &state);
    EXPECT_EQ(alphaAt(image, 10, 20), c.alphaNearStart) << c.elapsed;
    EXPECT_EQ(alphaAt(image, 30, 20), c.alphaNearEnd) << c.elapsed;
  }
  // A reveal that is not running draws the whole path.
  const CanvasPathReveals other = activePathReveals({CanvasPathReveal{"x", CanvasPathReveal::Kind::stroke, 40, false, 0, 0, 0, 0}});
  // This running reveal differs from the paint's only in its id. At elapsed 0 a matching one would
  // hide the stroke entirely.
  const CanvasRevealState otherState{0, 1, &other};
  EXPECT_EQ(alphaAt(render(stroke + R"(false,"markerWidth":0,"markerHeight":0,"markerLength":0,"markerReferenceDistance":0}})", 40, &otherState), 10, 20), 255);

  // A marker of width 20 is uncovered left to right: nothing at progress 0, its left half at 0.5.
  const std::string marker = R"({"kind":"path","path":"M 0 0 H 20 V 10 H 0 Z","fill":[0,0,0,1],"transform":[1,0,0,1,10,10],
      "reveal":{"id":"e","kind":"marker","pathLength":8,"reverse":false,"markerWidth":20,"markerHeight":10,"markerLength":2,"markerReferenceDistance":2}})";
  // The running reveal is taken from the decoded paint, so the two agree in all their fields.
  const CanvasPathReveals markers = activePathReveals({paint(marker).reveal.value()});
  // The marker is uncovered in the last quarter of the time: 0.75 is its progress 0, and 0.875,
  // halfway from there to 1, its progress 0.5. The transform puts it at x from 10 to 30, so its
  // left half ends at 20.
  const CanvasRevealState before{0.75, 1, &markers};
  const CanvasRevealState half{0.875, 1, &markers};
  EXPECT_EQ(alphaAt(render(marker, 40, &before), 12, 15), 0);
  const QImage halfway = render(marker, 40, &half);
  EXPECT_EQ(alphaAt(halfway, 15, 15), 255);
  EXPECT_EQ(alphaAt(halfway, 25, 15), 0);
}

TEST(CanvasCommandDrawing, GradientsAndText) {
  const QImage gradient = render(R"({"kind":"radialGradient","gradientCenter":[20,20],"gradientRadius":10,
      "gradientStops":[{"offset":0,"color":[1,0,0,1]},{"offset":1,"color":[0,0,1,1]}]})");
  EXPECT_GT(qRed(gradient.pixel(20, 20)), 230);
  // Pixel (20, 11) is about 8.5 from the centre, where blue outweighs red. Row 5 is beyond the
  // radius of 10 and stays clear, so the last colour is not carried outwards.
  EXPECT_GT(qBlue(gradient.pixel(20, 11)), qRed(gradient.pixel(20, 11)));
  EXPECT_EQ(alphaAt(gradient, 20, 5), 0);

  const std::string text = R"({"kind":"text","fill":[0,0,0,1],"fontSize":30,"glyphs":[{"text":"H","x":5,"y":35,"rotation":0}]})";
  const QImage drawn = render(text);
  // Rounded outwards to whole pixels, so that antialiased edges still count as inside the bounds.
  const QRect ink = QRectF(*CanvasCommand::make(paint(text), nullptr).bounds()).toAlignedRect();
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) (ink.contains(x, y) ? inside : outside) += qAlpha(drawn.pixel(x, y)) > 0;
  }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

const std::string glow = R"({"kind":"path","path":"M 4 4 H 8 V 8 H 4 Z","fill":[1,1,1,1],
    "filter":{"kind":"gaussianFloodMerge","cacheID":"glow","enabled":true,"region":{"x":0.3,"y":0.3,"width":10,"height":10},
    "stages":[{"standardDeviation":1,"flood":[1,0,0,1]}]}})";

TEST(CanvasFilterCache, SnapsToPixelsAndRendersOncePerScale) {
  CanvasFilterCache cache;
  const QImage first = render(glow, 20, nullptr, &cache, 2);
  ASSERT_EQ(cache.entries().size(), 1u);
  const CanvasFilterCache::Raster& raster = cache.entries().at("glow").raster;
  // At ratio 2 the region from 0.3 to 10.3 spans pixels 0.6 to 20.6. Snapped outwards that is 0 to
  // 21, or 10.5 logical units.
  EXPECT_EQ(raster.image.size(), QSize(21, 21));
  EXPECT_EQ(raster.region, QRectF(0, 0, 10.5, 10.5));
  // The drawing sits on a red glow of itself, inside the region only.
  EXPECT_EQ(first.pixel(12, 12), qRgba(255, 255, 255, 255));
  // Pixel 6 is logical 3, one unit left of the square, so only the red glow reaches it. Pixel 25
  // is logical 12.5, past the region.
  EXPECT_GT(qAlpha(first.pixel(6, 12)), 0);
  EXPECT_EQ(qGreen(first.pixel(6, 12)), 0);
  EXPECT_EQ(qAlpha(first.pixel(25, 25)), 0);

  render(glow, 20, nullptr, &cache, 2);
  EXPECT_EQ(cache.renderingCount(), 1);
  EXPECT_EQ(cache.sourceRasterizationCount(), 1);
  render(glow, 20, nullptr, &cache, 1);
  // Another scale renders again but replaces the raster under the same cache ID, so there is still
  // one entry.
  EXPECT_EQ(cache.renderingCount(), 2);
  EXPECT_EQ(cache.entries().size(), 1u);

  // A scene that keeps the filter, even disabled, keeps its raster; one without it drops it.
  CanvasPaint disabled = paint(glow);
  disabled.filter->enabled = false;
  cache.prune({paint(R"({"kind":"group"})"), paint(R"({"kind":"group","children":[]})"), disabled});
  EXPECT_EQ(cache.entries().size(), 1u);
  cache.prune({paint(R"({"kind":"path"})")});
  EXPECT_TRUE(cache.entries().empty());

  CanvasFilterCache unused;
  const CanvasCommand command = CanvasCommand::make(paint(glow), nullptr);
  const auto* filtered = command.as<CanvasCommand::Filtered>();
  // A scale of zero or NaN yields no raster.
  EXPECT_FALSE(unused.raster(filtered->filter, filtered->source, filtered->command, 0));
  EXPECT_FALSE(unused.raster(filtered->filter, filtered->source, filtered->command, NAN));
}

TEST(CanvasFilterCache, WithoutBlurTheTintedCopySitsUnderTheDrawing) {
  const std::string sharp = R"({"kind":"path","path":"M 4 4 H 8 V 8 H 4 Z","fill":[0,0,1,0.5],
      "filter":{"kind":"gaussianFloodMerge","cacheID":"g","enabled":true,"region":{"x":0,"y":0,"width":20,"height":20},
      "stages":[{"standardDeviation":0,"flood":[1,0,0,1]}]}})";
  const QImage image = render(sharp, 20);
  // Half-transparent blue over red of the same half coverage: 0.5 + 0.5 × 0.5 alpha.
  EXPECT_NEAR(qAlpha(image.pixel(6, 6)), 191, 2);
  // Premultiplied values: the red beneath has coverage 0.5 and half of it shows through the blue,
  // 0.25 × 255, about 64.
  EXPECT_NEAR(qRed(image.pixel(6, 6)), 64, 2);
  EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);

  // A deviation far beyond the region spreads the glow to nothing; the kernel stays image-sized.
  std::string wide = sharp;
  // 21 is the length of the replaced text, its final 0 included; a different length would break
  // the JSON.
  wide.replace(wide.find(R"("standardDeviation":0)"), 21, R"("standardDeviation":1e12)");
  const QImage spread = render(wide, 20);
  // Only the drawing itself is left, half-transparent blue in premultiplied form, with no red
  // under it.
  EXPECT_EQ(spread.pixel(6, 6), qRgba(0, 0, 128, 128));
  EXPECT_EQ(qAlpha(spread.pixel(10, 10)), 0);
}

}  // namespace
}  // namespace canvas_command_drawing_tests
