#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <future>
#include <latch>
#include <string>
#include <vector>

#include "Drawing/CanvasCommandDrawing.hpp"
#include "Drawing/CanvasCommandLayers.hpp"
#include "Drawing/CanvasFilterCache.hpp"
#include "Drawing/CanvasGaussianBlur.hpp"
#include "Scene/CanvasSceneJSON.hpp"

namespace canvas_command_layers_tests {
namespace {

const QRectF frame(0, 0, 40, 40);

CanvasCommand command(std::string_view json) { return CanvasCommand::make(CanvasSceneJSON::decodePaint(json), nullptr); }

QImage blank() {
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

TEST(CanvasCommandLayers, LayersDrawWhatTheCommandsDraw) {
  const CanvasCommand group = command(R"({"kind":"group","opacity":0.5,
      "clips":[{"operation":"subtract","paths":[{"kind":"path","path":"M 0 0 H 12 V 12 H 0 Z","fill":[0,0,0,1]}]}],
      "children":[{"kind":"path","path":"M 4 4 H 24 V 24 H 4 Z","fill":[1,0,0,1],"transform":[1,0,0,1,2,2]},
                  {"kind":"path","path":"M 0 30 H 40","stroke":[0,0,1,1],"strokeWidth":4,"dash":[6,4],"lineCap":"square"},
                  {"kind":"text","fill":[0,0.5,0,1],"fontSize":14,"glyphs":[{"text":"Hi","x":20,"y":20,"rotation":30}]}]})");
  QImage drawn = blank();
  {
    QPainter painter(&drawn);
    CanvasFilterCache cache;
    CanvasCommandDrawing::draw(group, painter, cache, nullptr);
  }
  const auto layer = CanvasCommandLayers::makeLayer(group, frame);
  ASSERT_TRUE(layer);
  ASSERT_TRUE(layer->mask());
  EXPECT_TRUE(layer->mask()->shape()->evenOdd);
  QImage layered = blank();
  {
    QPainter painter(&layered);
    layer->render(painter);
  }
  int differing = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const QRgb a = drawn.pixel(x, y), b = layered.pixel(x, y);
      differing += std::abs(qAlpha(a) - qAlpha(b)) > 3 || std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qBlue(a) - qBlue(b)) > 3;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(qAlpha(layered.pixel(8, 8)), 0);
  EXPECT_NEAR(qAlpha(layered.pixel(16, 16)), 128, 2);
}

// A text's runs are shape layers of the text's container, each placed by its glyph: the same
// pixels as a container for each glyph holding its runs, in a frame at the origin or away from it,
// and each run knows the area it marks.
TEST(CanvasCommandLayers, TextRunsPlacedByTheirGlyphsDrawWhatGlyphContainersDraw) {
  const CanvasCommand text = command(R"({"kind":"text","fill":[0.2,0.4,0.8,1],"fontSize":11,"transform":[1,0,0,1,1.5,-2.25],
      "glyphs":[{"text":"Wq","x":3,"y":14,"rotation":0},{"text":" ","x":9,"y":20,"rotation":0},
                {"text":"g","x":21.3,"y":17.7,"rotation":-35},{"text":"Wq","x":6,"y":33,"rotation":90}]})");
  const CanvasCommand::Text& payload = *text.as<CanvasCommand::Text>();
  for (const QRectF& at : {frame, QRectF(2.5, -1.25, 40, 40)}) {
    SCOPED_TRACE(at.x());
    auto glyphs = CanvasLayer::container(at);
    glyphs->setTransform(payload.transform);
    for (const CanvasCommand::Text::Glyph& glyph : payload.glyphs) {
      auto placed = CanvasLayer::container(at);
      QTransform placement;
      placement.translate(glyph.x, glyph.y);
      placement.rotate(glyph.rotation);
      placed->setTransform(placement);
      for (const CanvasTextLine::Run& run : glyph.line->runs()) {
        auto shape = CanvasLayer::shapeLayer();
        shape->setFrame(at);
        shape->shape()->path = run.outline;
        shape->shape()->fillColor = payload.foreground;
        shape->shape()->strokeColor.reset();
        placed->addSublayer(std::move(shape));
      }
      glyphs->addSublayer(std::move(placed));
    }
    const auto layer = CanvasCommandLayers::makeLayer(text, at);
    ASSERT_TRUE(layer);
    QImage expected = blank(), layered = blank();
    {
      QPainter painter(&expected);
      glyphs->render(painter);
    }
    {
      QPainter painter(&layered);
      layer->render(painter);
    }
    EXPECT_EQ(layered, expected);
    // A run without an outline (the space) marks nothing and is never left out.
    for (const auto& run : layer->sublayers()) {
      if (run->shape()->path.isEmpty()) {
        EXPECT_FALSE(run->bounds());
      } else {
        ASSERT_TRUE(run->bounds());
        EXPECT_EQ(*run->bounds(), run->toSuperlayer().mapRect(run->shape()->path.boundingRect()));
      }
    }
    EXPECT_NE(layered, blank());
  }
}

// A text of many glyphs (a long name) has its runs made in parts on the thread pool: the same
// shape layers, in the same order, placed and bounded as one made glyph after glyph on this
// thread, drawing the same pixels, with a few glyphs or many and whatever the letters.
TEST(CanvasCommandLayers, TheRunsOfManyGlyphsAreTheRunsMadeOneGlyphAfterAnother) {
  for (const int count : {3, 4096, 4097, 10001}) {
    SCOPED_TRACE(count);
    const char* letters[] = {"Wq", "g", " ", "ab", "W"};
    std::string json = R"({"kind":"text","fill":[0.2,0.4,0.8,1],"fontSize":3,"transform":[1,0,0,1,0.5,-0.25],"glyphs":[)";
    for (int i = 0; i < count; ++i) {
      if (i > 0) json += ",";
      json += R"({"text":")" + std::string(letters[i % 5]) + R"(","x":)" + std::to_string((i % 97) * 0.4) + R"(,"y":)" +
              std::to_string(6 + (i / 97) % 34) + R"(,"rotation":)" + std::to_string((i % 7) * 15) + "}";
    }
    json += "]}";
    const CanvasCommand text = command(json);
    const CanvasCommand::Text& payload = *text.as<CanvasCommand::Text>();
    ASSERT_EQ(payload.glyphs.size(), static_cast<std::size_t>(count));
    const QRectF at(2.5, -1.25, 40, 40);
    const auto layer = CanvasCommandLayers::makeLayer(text, at);
    ASSERT_TRUE(layer);
    auto expected = CanvasLayer::container(at);
    expected->setTransform(payload.transform);
    for (const CanvasCommand::Text::Glyph& glyph : payload.glyphs) {
      QTransform placement;
      placement.translate(glyph.x, glyph.y);
      placement.rotate(glyph.rotation);
      for (const CanvasTextLine::Run& run : glyph.line->runs()) {
        auto shape = CanvasLayer::shapeLayer();
        shape->setFrame(at);
        shape->setTransform(QTransform::fromTranslate(at.x(), at.y()) * placement);
        shape->shape()->path = run.outline;
        shape->shape()->fillColor = payload.foreground;
        shape->shape()->strokeColor.reset();
        expected->addSublayer(std::move(shape));
      }
    }
    ASSERT_EQ(layer->sublayers().size(), expected->sublayers().size());
    for (std::size_t i = 0; i < expected->sublayers().size(); ++i) {
      const CanvasLayer& made = *layer->sublayers()[i];
      const CanvasLayer& one = *expected->sublayers()[i];
      ASSERT_EQ(made.shape()->path, one.shape()->path) << i;
      ASSERT_EQ(made.transform(), one.transform()) << i;
      if (one.shape()->path.isEmpty()) {
        ASSERT_FALSE(made.bounds()) << i;
      } else {
        ASSERT_EQ(made.bounds(), one.toSuperlayer().mapRect(one.shape()->path.boundingRect())) << i;
      }
    }
    QImage drawn = blank(), layered = blank();
    {
      QPainter painter(&drawn);
      expected->render(painter);
    }
    {
      QPainter painter(&layered);
      layer->render(painter);
    }
    EXPECT_EQ(layered, drawn);
    EXPECT_NE(layered, blank());
  }
}

TEST(CanvasCommandLayers, AnOutsideMaskDrawsWhatAClipOverTheWholeViewDraws) {
  // Antialiased curves and a disc cut by two shapes, one of them partly past the drawing.
  const CanvasCommand group = command(R"({"kind":"group",
      "clips":[{"operation":"subtract","paths":[{"kind":"path","path":"M 10.3 8.1 H 19.6 V 17.2 H 10.3 Z","fill":[0,0,0,1]},
                                                {"kind":"path","path":"M 30 25 L 45 31 L 33 44 Z","fill":[0,0,0,1]}]}],
      "children":[{"kind":"path","path":"M 2.2 3.1 Q 20 40 37.4 6.3","stroke":[0,0,1,1],"strokeWidth":1.6,"lineCap":"round"},
                  {"kind":"path","path":"M 5 35 L 36.5 28.4","stroke":[1,0,0,1],"strokeWidth":0.8},
                  {"kind":"path","path":"M 24 30 A 6 6 0 1 0 36 30 A 6 6 0 1 0 24 30 Z","fill":[0,0.6,0,1]}]})");
  const auto layer = CanvasCommandLayers::makeLayer(group, frame);
  ASSERT_TRUE(layer);
  ASSERT_TRUE(layer->masksOutside());
  ASSERT_EQ(layer->sublayers().size(), 1u);
  // The same content under a mask that is the whole view and far around it, less the shapes.
  auto wholeView = CanvasLayer::shapeLayer();
  wholeView->setFrame(frame);
  wholeView->shape()->path.addRect(-1000, -1000, 2000, 2000);
  wholeView->shape()->path.addPath(layer->mask()->shape()->path);
  wholeView->shape()->evenOdd = true;
  auto reference = CanvasLayer::container(frame);
  reference->setMask(wholeView);
  reference->addSublayer(layer->sublayers()[0]);
  for (const QTransform& placement : {QTransform(), QTransform(0.37, 0, 0, 0.37, 3.3, 1.7), QTransform(2.6, 0, 0, 2.6, -11.2, -5.5),
                                      QTransform(1, 0, 0, 1, 0.5, -0.25)}) {
    const auto drawn = [&](const CanvasLayer& root) {
      QImage image = blank();
      QPainter painter(&image);
      painter.setTransform(placement);
      root.render(painter);
      painter.end();
      return image;
    };
    const QImage masked = drawn(*layer), clipped = drawn(*reference);
    EXPECT_EQ(masked, clipped) << placement.m11() << " " << placement.dx();
    // Drawn in bands of a few rows, as a drawing on the thread pool draws it: each band cuts the
    // shapes only where they reach its rows, and the bands together show the same picture.
    QImage banded = blank();
    for (int top = 0; top < banded.height(); top += 7) {
      const QRegion band(QRect(0, top, banded.width(), 7));
      QPainter painter(&banded);
      painter.setClipRegion(band);
      painter.setTransform(placement);
      layer->render(painter, &band);
    }
    EXPECT_EQ(banded, clipped) << "in bands, " << placement.m11() << " " << placement.dx();
  }
}

TEST(CanvasCommandLayers, SomeCommandsHaveNoLayerForm) {
  const struct {
    const char* json;
    bool hasLayer;
  } cases[] = {
      {R"({"kind":"path","path":"M 0 0 L 4 4","stroke":[0,0,0,1],"nonScalingStroke":true})", false},
      {R"({"kind":"radialGradient","gradientCenter":[0,0],"gradientRadius":1,"gradientStops":[{"offset":0,"color":[0,0,0,1]},{"offset":1,"color":[0,0,0,1]}]})", false},
      {R"({"kind":"path","filter":{"kind":"gaussianFloodMerge","cacheID":"g","enabled":true,"region":{"x":0,"y":0,"width":1,"height":1},"stages":[]}})", false},
      {R"({"kind":"text","stroke":[0,0,0,1],"glyphs":[{"text":"a","x":0,"y":0,"rotation":0}]})", false},
      {R"({"kind":"text","stroke":[0,0,0,0],"glyphs":[{"text":"a","x":0,"y":0,"rotation":0}]})", true},
      {R"({"kind":"group","children":[{"kind":"path"},{"kind":"group","children":[{"kind":"path","nonScalingStroke":true}]}]})", false},
      {R"({"kind":"group","children":[{"kind":"path"},{"kind":"group","children":[{"kind":"path"}]}]})", true},
  };
  for (const auto& c : cases) EXPECT_EQ(CanvasCommandLayers::makeLayer(command(c.json), frame) != nullptr, c.hasLayer) << c.json;
}

TEST(CanvasCommandLayers, ContainerOfPathsIsReusedInPlace) {
  const auto paths = [](int count) {
    std::vector<CanvasCommand> commands;
    for (int i = 0; i < count; ++i) commands.push_back(command(R"({"kind":"path","path":"M 0 )" + std::to_string(i) + R"( H 40","stroke":[0,0,0,1]})"));
    return commands;
  };
  const auto grid = CanvasCommandLayers::containerLayer(paths(3), nullptr, frame);
  ASSERT_EQ(grid->sublayers().size(), 3u);
  const auto firstLine = grid->sublayers()[0];

  EXPECT_EQ(CanvasCommandLayers::containerLayer(paths(5), grid, frame), grid);
  EXPECT_EQ(grid->sublayers().size(), 5u);
  EXPECT_EQ(CanvasCommandLayers::containerLayer(paths(2), grid, frame), grid);
  EXPECT_EQ(grid->sublayers().size(), 2u);
  EXPECT_EQ(grid->sublayers()[0], firstLine);

  std::vector<CanvasCommand> mixed = paths(1);
  mixed.push_back(command(R"({"kind":"group"})"));
  const auto rebuilt = CanvasCommandLayers::containerLayer(mixed, grid, frame);
  ASSERT_TRUE(rebuilt);
  EXPECT_NE(rebuilt, grid);
}

// A layer leaves the painter as it found it: what is drawn after it lands where and as it would have
// without it, whether the painter antialiased and was transformed or not, after a shape, a text's
// container of runs, and a clipped, transparent group.
TEST(CanvasCommandLayers, ALayerLeavesThePainterAsItFoundIt) {
  const char* const layers[] = {
      R"({"kind":"path","path":"M 2 2 H 10 V 10 Z","fill":[1,0,0,1],"stroke":[0,0,1,1],"strokeWidth":1.5,"transform":[1,0,0,1,3,1]})",
      R"({"kind":"text","fill":[0,0,1,1],"fontSize":9,"transform":[1,0,0,1,1,0],"glyphs":[{"text":"ab","x":2,"y":10,"rotation":20}]})",
      R"({"kind":"group","opacity":0.5,"clips":[{"operation":"subtract","paths":[{"kind":"path","path":"M 0 0 H 6 V 6 H 0 Z","fill":[0,0,0,1]}]}],
          "children":[{"kind":"path","path":"M 2 2 H 12 V 12 H 2 Z","fill":[1,0,0,1],"transform":[1,0.2,0,1,1,1]}]})",
  };
  const QTransform moved = QTransform::fromTranslate(0.5, 7).scale(1.5, 1.5);
  for (const char* json : layers) {
    const auto layer = CanvasCommandLayers::makeLayer(command(json), frame);
    ASSERT_TRUE(layer) << json;
    for (const bool antialiased : {false, true}) {
      for (const QTransform& transform : {QTransform(), moved}) {
        SCOPED_TRACE(testing::Message() << json << ", antialiased " << antialiased << ", transformed " << !transform.isIdentity());
        const auto draw = [&](bool withLayer) {
          QImage image = blank();
          QPainter painter(&image);
          painter.setRenderHint(QPainter::Antialiasing, antialiased);
          painter.setTransform(transform);
          if (withLayer) layer->render(painter);
          EXPECT_EQ(painter.worldTransform(), transform);
          EXPECT_EQ(painter.testRenderHint(QPainter::Antialiasing), antialiased);
          painter.fillPath([] {
            QPainterPath path;
            path.addEllipse(QPointF(20.3, 20.6), 7.2, 5.1);
            return path;
          }(), QColor(0, 128, 0));
          return image;
        };
        QImage alone = draw(false), after = draw(true);
        int differing = 0;
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 40; ++x) differing += qGreen(alone.pixel(x, y)) != 0 && alone.pixel(x, y) != after.pixel(x, y);
        EXPECT_EQ(differing, 0);
      }
    }
  }
}

// Work that shares itself out over the pool, asked for on every thread of the pool at once (scenes
// prepared ahead, filters drawn ahead, while the machine has two cores), ends: each asking thread
// does pieces of its own work rather than wait for threads that are all waiting too.
TEST(CanvasCommandLayers, WorkAskedOnEveryThreadOfThePoolAtOnceEnds) {
  std::vector<CanvasCommand> commands;
  std::vector<std::size_t> places;
  for (int i = 0; i < 200; ++i) {
    commands.push_back(command(R"({"kind":"path","path":"M 0 0 H )" + std::to_string(i % 40 + 1) + R"( V 8 Z","fill":[1,0,0,1]})"));
    places.push_back(static_cast<std::size_t>(i));
  }
  QImage picture(120, 240, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::red);
  const std::vector<std::pair<const char*, std::function<bool()>>> works = {
      {"layers",
       [&] {
         std::vector<std::shared_ptr<CanvasLayer>> layers(commands.size());
         CanvasCommandLayers::makeLayers(commands, places, frame, layers);
         return std::all_of(layers.begin(), layers.end(), [](const auto& layer) { return layer != nullptr; });
       }},
      {"blur", [&] { return !CanvasGaussianBlur::blurred(picture, 3).isNull(); }},
  };
  QThreadPool& pool = *QThreadPool::globalInstance();
  const int poolThreads = pool.maxThreadCount();
  pool.setMaxThreadCount(2);
  for (const auto& [name, work] : works) {
    SCOPED_TRACE(name);
    std::latch started(2);
    std::vector<std::promise<bool>> done(2);
    std::vector<std::future<bool>> results;
    for (auto& promise : done) {
      results.push_back(promise.get_future());
      pool.start([&started, &promise, &work] {
        // Both of the pool's threads are taken before either asks for its work.
        started.arrive_and_wait();
        promise.set_value(work());
      });
    }
    // A pool that waited on itself would never end these (nor let the program end).
    for (auto& result : results) {
      ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
      EXPECT_TRUE(result.get());
    }
  }
  pool.setMaxThreadCount(poolThreads);
}

}  // namespace
}  // namespace canvas_command_layers_tests
