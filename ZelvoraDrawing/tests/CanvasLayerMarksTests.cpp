#include <gtest/gtest.h>

#include <QPainterPath>
#include <QRect>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

#include "Drawing/CanvasLayer.hpp"
#include "Drawing/CanvasLayerMarks.hpp"

namespace canvas_layer_marks_tests {
namespace {

std::shared_ptr<CanvasLayer> shapeAt(const QRectF& bounds) {
  auto layer = CanvasLayer::shapeLayer();
  layer->shape()->path.addRect(bounds);
  layer->setBounds(bounds);
  return layer;
}

}  // namespace

// Each layer without sublayers that the drawing reaches gives its device pixels, within the raster
// and the antialiasing past it; a layer without bounds stands in its superlayer's; a transparent
// layer or one off the raster, with what lies beneath it, gives none.
TEST(CanvasLayerMarks, GiveThePixelsOfEachLayerTheDrawingReaches) {
  const QSize raster(200, 100);
  const auto container = [](const QRectF& frame, std::vector<std::shared_ptr<CanvasLayer>> sublayers) {
    auto layer = CanvasLayer::container(frame);
    layer->setSublayers(std::move(sublayers));
    return layer;
  };
  const struct {
    const char* tree;
    std::shared_ptr<CanvasLayer> root;
    QTransform toDevice;
    std::vector<QRect> marks;
  } cases[] = {
      {"a shape, at twice the size", shapeAt(QRectF(10.2, 5, 20, 10)), QTransform::fromScale(2, 2), {QRect(20, 10, 41, 20)}},
      {"a shape reaching past the raster", shapeAt(QRectF(190, 90, 40, 40)), {}, {QRect(190, 90, 12, 12)}},
      {"a shape off the raster", shapeAt(QRectF(300, 10, 5, 5)), {}, {}},
      {"a shape without bounds in a moved container",
       [&] {
         auto unbounded = CanvasLayer::shapeLayer();
         auto moved = container(QRectF(30, 40, 50, 50), {unbounded, shapeAt(QRectF(0, 0, 10, 10))});
         moved->setBounds(QRectF(30, 40, 20, 20));
         return moved;
       }(),
       {},
       {QRect(30, 40, 20, 20), QRect(30, 40, 10, 10)}},
      {"a transparent container",
       [&] {
         auto faded = container(QRectF(0, 0, 200, 100), {shapeAt(QRectF(0, 0, 10, 10))});
         faded->setOpacity(0);
         return container(QRectF(0, 0, 200, 100), {faded, shapeAt(QRectF(50, 50, 5, 5))});
       }(),
       {},
       {QRect(50, 50, 5, 5)}},
      {"a container off the raster, with a sublayer that would reach it",
       [&] {
         auto away = container(QRectF(0, 0, 200, 100), {shapeAt(QRectF(0, 0, 10, 10))});
         away->setBounds(QRectF(-50, -50, 10, 10));
         return away;
       }(),
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(CanvasLayerMarks::of(*c.root, c.toDevice, raster), c.marks);
  }
}

namespace {

// An item of a graph of every kind a walk meets: nested, moved, turned, transparent, without
// bounds, off the raster.
std::shared_ptr<CanvasLayer> item(int i) {
  const QRectF place(37.3 * (i % 29) - 60, 21.7 * (i / 29) - 40, 9 + i % 7, 5 + i % 5);
  switch (i % 5) {
    case 0: {
      if (i % 3) return shapeAt(place);
      // A container whose one layer is transparent marks nothing.
      auto hidden = CanvasLayer::container(QRectF(0, 0, 800, 600));
      auto faded = shapeAt(place);
      faded->setOpacity(0);
      hidden->addSublayer(faded);
      return hidden;
    }
    case 1: return CanvasLayer::shapeLayer();
    case 2: {
      auto faded = shapeAt(place);
      faded->setOpacity(i % 2 ? 0 : 0.5f);
      return faded;
    }
    default: {
      // A text: glyphs placed along a line in a container of its own, one of them without bounds.
      auto text = CanvasLayer::container(QRectF(0, 0, 800, 600));
      text->setTransform(QTransform::fromTranslate(place.x(), place.y()).rotate(i % 3 ? 0 : 30));
      for (int g = 0; g < 4; ++g) {
        auto glyph = g == 3 ? CanvasLayer::shapeLayer() : shapeAt(QRectF(0, 0, 4, 6));
        glyph->setTransform(QTransform::fromTranslate(4.5 * g, 0));
        text->addSublayer(glyph);
      }
      if (i % 4 == 0) text->setBounds(QRectF(place.topLeft(), QSizeF(18, 6)));
      return text;
    }
  }
}

}  // namespace

// The marks beneath the graph read from what is kept are those of a walk, as the graph is zoomed,
// panned and turned and its items change, and they are kept anew only when it holds other items.
TEST(CanvasLayerMarks, MarksKeptForAGraphAreThoseOfAWalkAsItIsZoomedAndItsItemsChange) {
  auto graph = CanvasLayer::container(QRectF(0, 0, 800, 600));
  std::vector<std::shared_ptr<CanvasLayer>> items;
  for (int i = 0; i < 1500; ++i) items.push_back(item(i));
  graph->setSublayers(items);
  auto root = CanvasLayer::container(QRectF(0, 0, 800, 600));
  root->setSublayers({shapeAt(QRectF(0, 0, 800, 1)), graph});
  const QSize raster(1600, 1200);
  const QTransform toDevice = QTransform::fromScale(2, 2);

  CanvasLayerMarks kept;
  const struct {
    const char* step;
    QTransform graph;
    std::function<void()> change;
    int keptCount;
  } steps[] = {
      {"fitted", QTransform(0.6, 0, 0, 0.6, 35.5, 12.25), nullptr, 1},
      {"zoomed in about a point", QTransform(1.37, 0, 0, 1.37, -210.3, -96.8), nullptr, 1},
      {"zoomed far out", QTransform(0.083, 0, 0, 0.083, 301.7, 250.2), nullptr, 1},
      {"panned by a fraction of a pixel", QTransform(1.37, 0, 0, 1.37, -210.05, -96.61), nullptr, 1},
      {"an item replaced",
       QTransform(1.37, 0, 0, 1.37, -210.05, -96.61),
       [&] {
         items[700] = shapeAt(QRectF(300, 200, 40, 30));
         graph->setSublayers(items);
       },
       2},
      {"items taken away and zoomed", QTransform(0.9, 0, 0, 0.9, 4, 8),
       [&] {
         items.resize(1200);
         graph->setSublayers(items);
       },
       3},
      {"turned", QTransform().rotate(12).scale(0.8, 0.8), nullptr, 3},
      {"flipped", QTransform(0.9, 0, 0, -0.9, 4, 580), nullptr, 3},
      {"the graph hidden", QTransform(0.9, 0, 0, 0.9, 4, 8), [&] { graph->setOpacity(0); }, 3},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    if (step.change) step.change();
    graph->setTransform(step.graph);
    const std::vector<QRect> walked = CanvasLayerMarks::of(*root, toDevice, raster);
    const std::vector<QRect> read = kept.of(*root, *graph, toDevice, raster);
    EXPECT_EQ(read.size(), walked.size());
    for (std::size_t i = 0; i < std::min(read.size(), walked.size()); ++i) {
      if (read[i] != walked[i]) { ADD_FAILURE() << i << " " << read[i].x() << "," << read[i].y() << " " << read[i].width() << "x" << read[i].height() << " walked " << walked[i].x() << "," << walked[i].y() << " " << walked[i].width() << "x" << walked[i].height(); break; }
    }
    EXPECT_EQ(kept.keptCount(), step.keptCount);
    if (graph->opacity() > 0) {
      EXPECT_GT(walked.size(), 500u);
    }
  }
}

}  // namespace canvas_layer_marks_tests
