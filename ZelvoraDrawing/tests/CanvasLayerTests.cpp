#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <vector>

#include "Drawing/CanvasBandedDrawing.hpp"
#include "Drawing/CanvasLayer.hpp"

namespace canvas_layer_tests {
namespace {

struct Fill {
  QPainterPath path;
  bool evenOdd = false;
  QColor colour;
  QTransform placement;
};

QImage blank(const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Each path filled by a painter of its own data, in turn: the picture the layers must draw.
QImage filledAlone(const std::vector<Fill>& fills, const QSize& size) {
  QImage image = blank(size);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  for (const Fill& fill : fills) {
    QPainterPath own;
    own.addPath(fill.path);
    own.setFillRule(fill.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    painter.setTransform(fill.placement);
    painter.fillPath(own, fill.colour);
  }
  return image;
}

std::shared_ptr<CanvasLayer> layersOf(const std::vector<Fill>& fills, const QSize& size, bool inkBounds) {
  const QRectF frame(QPointF(), size);
  auto root = CanvasLayer::container(frame);
  for (const Fill& fill : fills) {
    auto layer = CanvasLayer::shapeLayer();
    layer->setFrame(frame);
    layer->setTransform(fill.placement);
    layer->shape()->path = fill.path;
    layer->shape()->evenOdd = fill.evenOdd;
    layer->shape()->fillColor = fill.colour;
    layer->shape()->strokeColor.reset();
    const QRectF bounds = layer->toSuperlayer().mapRect(fill.path.boundingRect());
    if (inkBounds) {
      layer->setInkBounds(bounds);
    } else {
      layer->setBounds(bounds);
    }
    root->addSublayer(std::move(layer));
  }
  return root;
}

// A letter's outline: curves, so that the raster engine's conversion of the path matters.
QPainterPath letter(double bend) {
  QPainterPath path;
  path.moveTo(0, 10);
  path.cubicTo(1, 2 + bend, 6, 0, 8, 6);
  path.quadTo(9, 9, 5, 11);
  path.lineTo(2, 12);
  path.closeSubpath();
  return path;
}

// Two squares overlapping in one path, turning the same way: the fill rule decides the overlap.
QPainterPath overlappingSquares() {
  QPainterPath path;
  path.addRect(0, 0, 8, 8);
  path.addRect(4, 4, 8, 8);
  return path;
}

}  // namespace

// Layers that fill the same outline over and over, in bands on the pool's threads and again on one,
// draw what each path filled alone draws: the same outline with another fill rule, an outline that
// differs from another in one point only, and more outlines in turn than a thread keeps.
TEST(CanvasLayer, OutlinesFilledOverAndOverDrawAsEachFilledAlone) {
  const QSize size(160, 240);
  std::vector<Fill> fills;
  const QPainterPath a = letter(0), b = letter(0.75), squares = overlappingSquares();
  for (int i = 0; i < 60; ++i) {
    const double x = 3 + (i % 10) * 15.3, y = 2 + (i / 10) * 37.7;
    const QTransform at = QTransform::fromTranslate(x, y).scale(1 + (i % 3) * 0.4, 1 + (i % 3) * 0.4);
    const QColor translucent(40 * (i % 6), 200 - 3 * i, 90, 170);
    fills.push_back({a, false, translucent, at});
    fills.push_back({b, false, QColor(0, 0, 255, 120), QTransform(at).translate(0.35, 0.6)});
    fills.push_back({squares, i % 2 == 0, QColor(255, 0, 0, 200), QTransform(at).translate(2.5, 7)});
    fills.push_back({squares, i % 2 == 1, QColor(0, 128, 0, 150), QTransform(at).translate(-1.2, 4.4)});
    // Outlines seen once each, which push the others out of what a thread keeps.
    if (i % 4 == 0) fills.push_back({letter(1.5 + i * 0.1), false, QColor(90, 90, 90, 255), QTransform(at).translate(4, -3)});
  }
  const QImage expected = filledAlone(fills, size);
  const auto root = layersOf(fills, size, false);

  QImage banded = blank(size);
  CanvasBandedDrawing::draw(banded, 6, {}, [&](QPainter& painter, const QRect& band) {
    painter.setClipRect(band);
    const QRegion pixels(band);
    root->render(painter, &pixels);
  });
  EXPECT_EQ(banded, expected) << "in bands";
  for (int round = 0; round < 2; ++round) {
    QImage whole = blank(size);
    QPainter painter(&whole);
    root->render(painter);
    painter.end();
    EXPECT_EQ(whole, expected) << "on one thread, round " << round;
  }
}

// Fills whose bounds hold their ink, drawn in tiles of a few pixels (as the columns of a long name
// drawn small are), are left out of the tiles their bounds miss and still draw the whole picture:
// at fractional places, on a tile's edge, and less than a pixel wide.
TEST(CanvasLayer, FillsWhoseBoundsHoldTheirInkDrawTheSamePictureInTilesOfAFewPixels) {
  const QSize size(48, 30);
  std::vector<Fill> fills;
  for (int i = 0; i < 40; ++i) {
    const double x = 0.5 + i * 1.13, y = 3 + (i % 7) * 3.01;
    const double scale = i % 3 == 0 ? 0.05 : i % 3 == 1 ? 0.4 : 1.0;
    fills.push_back({i % 2 ? letter(0) : overlappingSquares(), i % 4 == 1, QColor(20 * (i % 12), 60, 255 - 5 * i, 140 + i),
                     QTransform::fromTranslate(x, y).scale(scale, scale)});
  }
  // One whose right side lies on a pixel's edge, and one that ends a millionth past it.
  QPainterPath bar;
  bar.addRect(QRectF(5.25, 1, 2.75, 2));
  fills.push_back({bar, false, QColor(0, 0, 0, 255), QTransform()});
  fills.push_back({bar, false, QColor(0, 0, 0, 255), QTransform::fromTranslate(9.000001, 0)});
  const QImage expected = filledAlone(fills, size);
  for (const bool inkBounds : {false, true}) {
    SCOPED_TRACE(inkBounds ? "ink bounds" : "bounds with the antialiasing's reach");
    const auto root = layersOf(fills, size, inkBounds);
    QImage tiled = blank(size);
    for (const QSize tile : {QSize(3, 5), QSize(1, 30), QSize(2, 1)}) {
      tiled = blank(size);
      for (int top = 0; top < size.height(); top += tile.height()) {
        for (int left = 0; left < size.width(); left += tile.width()) {
          const QRect pixels(left, top, tile.width(), tile.height());
          const QRegion region(pixels);
          QPainter painter(&tiled);
          painter.setClipRect(pixels);
          root->render(painter, &region);
        }
      }
      EXPECT_EQ(tiled, expected) << tile.width() << " by " << tile.height();
    }
  }
}

}  // namespace canvas_layer_tests
