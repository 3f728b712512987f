#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <optional>
#include <vector>

#include "Drawing/CanvasBandedDrawing.hpp"
#include "Drawing/CanvasLayer.hpp"
#include "Scene/CanvasStroke.hpp"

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

// The layers drawn tile by tile, each drawing limited to the tile's pixels.
QImage drawnInTiles(const CanvasLayer& root, const QSize& size, const QSize& tile) {
  QImage tiled = blank(size);
  for (int top = 0; top < size.height(); top += tile.height()) {
    for (int left = 0; left < size.width(); left += tile.width()) {
      const QRect pixels(left, top, tile.width(), tile.height());
      const QRegion region(pixels);
      QPainter painter(&tiled);
      painter.setClipRect(pixels);
      root.render(painter, &region);
    }
  }
  return tiled;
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
    for (const QSize tile : {QSize(3, 5), QSize(1, 30), QSize(2, 1)})
      EXPECT_EQ(drawnInTiles(*root, size, tile), expected) << tile.width() << " by " << tile.height();
  }
}

// A layer that keeps where its many sublayers lie across (a long name's letters) finds those a tile
// of a few pixels meets by a search, and still draws what a drawing of everything draws there: with
// letters placed back to the left of those before them, a wide one early that reaches past later
// ones, a sublayer without bounds and strokes whose bounds do not hold their ink among them, and the
// layer moved, squeezed, turned and mirrored (where the search cannot stand for columns).
TEST(CanvasLayer, SublayersFoundBySearchDrawWhatTestingEachOfThemDraws) {
  const QSize size(64, 24);
  std::vector<Fill> fills;
  for (int i = 0; i < 90; ++i) {
    // Along a line, with every seventh letter put back four places.
    const double x = (i % 7 == 6 ? i - 4 : i) * 0.61, y = 2 + (i % 5) * 0.37;
    const double scale = i % 3 == 0 ? 0.04 : 0.3;
    fills.push_back({i % 2 ? letter(0) : overlappingSquares(), false, QColor(25 * (i % 10), 90, 255 - 2 * i, 120 + i),
                     QTransform::fromTranslate(x, y).scale(scale, scale)});
  }
  // Early, one that reaches across most of the line, behind what follows.
  QPainterPath wide;
  wide.addRect(QRectF(0.3, 0, 38.4, 1.5));
  fills.insert(fills.begin() + 3, {wide, false, QColor(0, 0, 0, 150), QTransform::fromTranslate(0, 6)});
  const QRectF frame(QPointF(), size);
  const auto line = layersOf(fills, size, true);
  // One without bounds in the middle, translucent over the letters before it and under those after.
  auto across = CanvasLayer::shapeLayer();
  across->setFrame(frame);
  QPainterPath band;
  band.addRect(QRectF(1, 3, 50, 2));
  across->shape()->path = band;
  across->shape()->fillColor = QColor(255, 0, 0, 100);
  across->shape()->strokeColor.reset();
  std::vector<std::shared_ptr<CanvasLayer>> sublayers = line->sublayers();
  sublayers.insert(sublayers.begin() + 40, across);
  // And strokes whose bounds are their outline's: their ink reaches past them, within two pixels.
  for (int k = 0; k < 4; ++k) {
    auto stroked = CanvasLayer::shapeLayer();
    stroked->setFrame(frame);
    QPainterPath bar;
    bar.addRect(QRectF(10.2 + k * 13.6, 8 + k, 0.5, 6));
    stroked->shape()->path = bar;
    stroked->shape()->strokeColor = QColor(0, 120, 0, 160);
    stroked->shape()->lineWidth = 1.5;
    stroked->setBounds(bar.boundingRect());
    sublayers.insert(sublayers.begin() + 50 + 9 * k, stroked);
  }
  line->setSublayers(sublayers);
  line->keepSublayerSpans();

  const struct {
    const char* name;
    QTransform transform;
  } placements[] = {
      {"as laid out", QTransform()},
      {"moved by a fraction", QTransform::fromTranslate(3.37, 1.5)},
      {"squeezed", QTransform::fromTranslate(0.7, 0).scale(0.35, 1.4)},
      {"turned", QTransform::fromTranslate(12, -4).rotate(17)},
      {"mirrored", QTransform::fromTranslate(60, 0).scale(-1, 1)},
  };
  const QRegion apart = QRegion(QRect(5, 0, 2, 24)) + QRegion(QRect(31, 3, 3, 10));
  for (const auto& placement : placements) {
    SCOPED_TRACE(placement.name);
    line->setTransform(placement.transform);
    QImage whole = blank(size);
    {
      QPainter painter(&whole);
      line->render(painter);
    }
    ASSERT_NE(whole, blank(size));
    for (const QSize tile : {QSize(1, 24), QSize(3, 5), QSize(2, 1)})
      EXPECT_EQ(drawnInTiles(*line, size, tile), whole) << tile.width() << " by " << tile.height();
    // Pixels apart from each other: what lies between them is no part of the drawing.
    QImage inPieces = blank(size);
    {
      QPainter painter(&inPieces);
      painter.setClipRegion(apart);
      line->render(painter, &apart);
    }
    QImage expected = blank(size);
    {
      QPainter painter(&expected);
      painter.setClipRegion(apart);
      painter.drawImage(0, 0, whole);
    }
    EXPECT_EQ(inPieces, expected) << "two pieces apart";
  }
}

}  // namespace canvas_layer_tests

namespace {

// A stroked shape layer of `path` in `frame`.
std::shared_ptr<CanvasLayer> strokeOf(const QPainterPath& path, const QRectF& frame, QColor color, double width, Qt::PenCapStyle cap,
                                      std::optional<std::vector<double>> dash = std::nullopt) {
  auto layer = CanvasLayer::shapeLayer();
  layer->setFrame(frame);
  layer->shape()->path = path;
  layer->shape()->strokeColor = color;
  layer->shape()->lineWidth = width;
  layer->shape()->lineCap = cap;
  layer->shape()->lineDashPattern = std::move(dash);
  return layer;
}

// An edge as a chain's drawing makes one under its label: a curve and an arrowhead, with a label's
// outline cut out of them; every third has a second label cut-out beneath the first.
std::shared_ptr<CanvasLayer> underLabel(const QPainterPath& curve, const QRectF& frame, QColor color, int i) {
  auto edge = CanvasLayer::container(frame);
  edge->addSublayer(strokeOf(curve, frame, color, 1.6 + 0.2 * (i % 4), Qt::RoundCap));
  auto head = CanvasLayer::shapeLayer();
  head->setFrame(frame);
  const QPointF tip = curve.pointAtPercent(1);
  head->shape()->path.addPolygon(QPolygonF({tip, tip + QPointF(-7.5, -3.25), tip + QPointF(-6, 4.5), tip}));
  head->shape()->fillColor = color;
  edge->addSublayer(head);
  const auto cutOut = [&](std::shared_ptr<CanvasLayer> content, double at) {
    auto mask = CanvasLayer::shapeLayer();
    mask->setFrame(frame);
    mask->shape()->path.addRoundedRect(QRectF(curve.pointAtPercent(at) - QPointF(11.25, 6.5), QSizeF(22.5, 13)), 4, 4);
    mask->shape()->evenOdd = true;
    auto wrapper = CanvasLayer::container(frame);
    wrapper->setOutsideMask(std::move(mask), curve.controlPointRect().united(head->shape()->path.boundingRect()).adjusted(-3, -3, 3, 3));
    wrapper->addSublayer(std::move(content));
    return wrapper;
  };
  auto labelled = cutOut(std::move(edge), 0.45);
  return i % 3 == 2 ? cutOut(std::move(labelled), 0.6) : labelled;
}

// Long translucent edges across every band: curves, straight lines, hairlines and dashes, some in
// a translucent group, beneath a mask or under labels' cut-outs, over fills.
std::shared_ptr<CanvasLayer> longEdges(const QSizeF& size) {
  const QRectF frame(QPointF(), size);
  auto root = CanvasLayer::container(frame);
  auto translucent = CanvasLayer::container(frame);
  translucent->setOpacity(0.6f);
  auto masked = CanvasLayer::container(frame);
  auto mask = CanvasLayer::shapeLayer();
  mask->setFrame(frame);
  QPainterPath window;
  window.addEllipse(QPointF(size.width() * 0.4, size.height() * 0.5), size.width() * 0.3, size.height() * 0.35);
  mask->shape()->path = window;
  mask->shape()->fillColor = QColor(Qt::white);
  masked->setMask(mask);
  for (int i = 0; i < 36; ++i) {
    const double x = 3 + i * size.width() / 37, bend = (i % 5 - 2) * size.width() * 0.2;
    QPainterPath curve;
    curve.moveTo(x, 1.5);
    curve.cubicTo(x + bend, size.height() * 0.3, x - bend, size.height() * 0.7, size.width() - x, size.height() - 2.25);
    QPainterPath line;
    line.moveTo(x + 0.37, 0.5);
    line.lineTo(size.width() - x - 1.3, size.height() - 0.6);
    const QColor color(7 * i, 180 - 4 * i, 90 + 3 * i, 110 + 3 * i);
    const Qt::PenCapStyle cap = i % 3 == 0 ? Qt::RoundCap : i % 3 == 1 ? Qt::FlatCap : Qt::SquareCap;
    switch (i % 6) {
      case 0: root->addSublayer(strokeOf(curve, frame, color, 0.4, cap)); break;
      case 1: root->addSublayer(strokeOf(line, frame, color, 2.3, cap)); break;
      case 2: root->addSublayer(strokeOf(curve, frame, color, 2.6, cap, std::vector<double>{4, 3})); break;
      case 3: translucent->addSublayer(strokeOf(curve, frame, color, 1.7, cap)); break;
      case 4: masked->addSublayer(strokeOf(curve, frame, color, 3.1, cap)); break;
      default: root->addSublayer(strokeOf(curve, frame, color, 1.4 + i * 0.05, cap)); break;
    }
    if (i % 4 == 1) {
      QPainterPath across;
      across.moveTo(size.width() - x, 2.5);
      across.cubicTo(x - bend, size.height() * 0.35, x + bend * 0.5, size.height() * 0.6, x * 0.5 + 4, size.height() - 9);
      root->addSublayer(underLabel(across, frame, color.darker(130), i));
    }
    if (i % 4 == 0) {
      auto disc = CanvasLayer::shapeLayer();
      disc->setFrame(frame);
      QPainterPath round;
      round.addEllipse(QPointF(x, size.height() * (0.2 + 0.02 * i)), 9.5, 7.25);
      disc->shape()->path = round;
      disc->shape()->fillColor = QColor(200, 40, 10 * (i % 20), 150);
      disc->shape()->strokeColor = QColor(0, 0, 0, 200);
      disc->shape()->lineWidth = 1.8;
      root->addSublayer(disc);
    }
  }
  root->addSublayer(translucent);
  root->addSublayer(masked);
  return root;
}

}  // namespace

// The curved solid strokes that a drawing in bands hands to a painter over its band's pixels alone
// draw the pixels that the painter over the whole raster draws, and so do the strokes and fills it
// keeps: at pixel ratios 1 and 2, zoomed out to hairlines and in, in rows and in a row cut into
// columns.
TEST(CanvasLayer, StrokesDrawnOnABandsOwnPixelsDrawWhatThePainterOfTheWholeRasterDraws) {
  const QSizeF size(180, 150);
  const auto root = longEdges(size);
  for (const double ratio : {1.0, 2.0}) {
    // Marks crowded into the middle rows cut them into columns.
    std::vector<QRect> crowded;
    for (int i = 0; i < 60; ++i) crowded.emplace_back(static_cast<int>(i * 3 * ratio), static_cast<int>(72 * ratio), 2, 2);
    const std::vector<QRect> rows;
    for (const auto& [zoom, marks] : {std::pair{0.45, rows}, {1.0, rows}, {1.8, rows}, {1.0, crowded}, {1.8, crowded}}) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", zoom " << zoom << ", " << (marks.empty() ? "rows" : "columns"));
      root->setTransform(QTransform::fromScale(zoom, zoom));
      if (!marks.empty()) {
        ASSERT_GT(CanvasBandedDrawing::tiles((size * ratio).toSize(), 7, marks).size(), 7u);
      }
      const auto drawn = [&](bool ownPixels) {
        QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        CanvasBandedDrawing::draw(image, 7, marks, [&](QPainter& painter, const QRect& band) {
          painter.setClipRect(QRectF(band.x() / ratio, band.y() / ratio, band.width() / ratio, band.height() / ratio));
          std::optional<CanvasLayer::BandPainting> own;
          if (ownPixels) own.emplace(painter, band);
          const QRegion pixels(band);
          root->render(painter, &pixels);
        });
        return image;
      };
      const QImage kept = drawn(false), handed = drawn(true);
      int differing = 0, ink = 0;
      for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
          differing += kept.pixel(x, y) != handed.pixel(x, y);
          ink += qAlpha(kept.pixel(x, y)) != 0;
        }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(ink, kept.width() * kept.height() / 20);
    }
  }
}

namespace canvas_layer_tests {
namespace {

// An edge's kind of curve: one or two bends, some ending in a straight piece (a join to miter).
QPainterPath bentEdge(int i, double bend) {
  const double x = 8 + (i % 6) * 30, y = 8 + (i / 6) * 34;
  QPainterPath path;
  path.moveTo(x, y);
  path.cubicTo(x + 20 + bend, y - 6, x + 4, y + 22, x + 24, y + 18 + bend);
  if (i % 2 == 1) path.cubicTo(x + 30, y + 16, x + 10 - bend, y + 30, x + 2, y + 26);
  if (i % 3 == 0) path.lineTo(x + 18, y + 30);
  return path;
}

std::shared_ptr<CanvasLayer> strokedEdges(const QSizeF& size, int count) {
  const QRectF frame(QPointF(), size);
  auto root = CanvasLayer::container(frame);
  const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
  const Qt::PenJoinStyle joins[] = {Qt::SvgMiterJoin, Qt::RoundJoin, Qt::BevelJoin, Qt::MiterJoin};
  for (int i = 0; i < count; ++i) {
    auto edge = CanvasLayer::shapeLayer();
    edge->setFrame(frame);
    CanvasLayer::Shape& shape = *edge->shape();
    shape.path = bentEdge(i, 0);
    shape.strokeColor = QColor(30 + 9 * i, 60, 200 - 5 * i, i % 4 == 0 ? 150 : 255);
    shape.lineWidth = 1.2 + (i % 5) * 0.7;
    shape.lineCap = caps[i % 3];
    shape.lineJoin = joins[i % 4];
    shape.miterLimit = 2 + i % 3;
    root->addSublayer(std::move(edge));
  }
  return root;
}

// Each edge stroked by a painter of its own, with the pen its layer strokes with.
QImage strokedAlone(const CanvasLayer& root, const QSize& pixels, double ratio) {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setTransform(root.toSuperlayer());
  for (const auto& edge : root.sublayers()) {
    const CanvasLayer::Shape& shape = *edge->shape();
    CanvasStroke stroke;
    stroke.width = shape.lineWidth;
    stroke.cap = shape.lineCap;
    stroke.join = shape.lineJoin;
    stroke.miterLimit = shape.miterLimit;
    painter.strokePath(shape.path, stroke.pen(*shape.strokeColor, {}, 0));
  }
  return image;
}

}  // namespace

// Edges stroked with solid pens and drawn again and again, zoomed out, in and mirrored, at pixel
// ratios 1 and 2, on one thread and in bands on their own pixels, draw what a painter stroking each
// path draws; and so they do after their paths and pens are changed in place.
TEST(CanvasLayer, StrokesDrawnAgainAtOtherScalesDrawWhatAPainterStrokingEachPathDraws) {
  const QSizeF size(190, 140);
  // The thinnest pen is 1.2 wide.
  const auto root = strokedEdges(size, 24);
  const auto drawn = [&](double ratio, bool inBands) {
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    if (!inBands) {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      root->render(painter);
      return image;
    }
    CanvasBandedDrawing::draw(image, 5, {}, [&](QPainter& painter, const QRect& band) {
      painter.setClipRect(QRectF(band.x() / ratio, band.y() / ratio, band.width() / ratio, band.height() / ratio));
      const CanvasLayer::BandPainting own(painter, band);
      const QRegion pixels(band);
      root->render(painter, &pixels);
    });
    return image;
  };
  const auto changedInPlace = [&] {
    for (std::size_t i = 0; i < root->sublayers().size(); ++i) {
      CanvasLayer::Shape& shape = *root->sublayers()[i]->shape();
      if (i % 2 == 0) shape.path = bentEdge(static_cast<int>(i), 5);
      if (i % 3 == 0) shape.lineWidth += 1.5;
      if (i % 4 == 1) shape.lineCap = Qt::RoundCap;
      if (i % 4 == 2) shape.lineJoin = Qt::RoundJoin;
      if (i % 5 == 3) shape.miterLimit = 8;
    }
  };
  const QTransform mirrored = QTransform::fromTranslate(0, size.height()).scale(1.3, -1.3);
  for (const bool changed : {false, true}) {
    if (changed) changedInPlace();
    for (const double ratio : {1.0, 2.0}) {
      // In turn, so that each drawing finds the outlines of the one before.
      for (const QTransform& zoom : {QTransform::fromScale(0.55, 0.55), QTransform(), QTransform::fromScale(2.6, 2.6), mirrored}) {
        SCOPED_TRACE(testing::Message() << (changed ? "changed" : "as made") << ", ratio " << ratio << ", scale " << zoom.m11() << ", "
                                        << zoom.m22());
        root->setTransform(zoom);
        const QImage expected = strokedAlone(*root, (size * ratio).toSize(), ratio);
        EXPECT_EQ(drawn(ratio, false), expected) << "on one thread";
        // Strokes thinner than a device pixel go to the engine's thin-line stroker, whose pixels under
        // a band's clip differ a little from those of a drawing of everything: in bands, only the
        // scales where every stroke is wider.
        if (zoom.m11() * ratio * 1.2 > 1.001) {
          EXPECT_EQ(drawn(ratio, true), expected) << "in bands";
        }
      }
    }
  }
}

}  // namespace canvas_layer_tests
