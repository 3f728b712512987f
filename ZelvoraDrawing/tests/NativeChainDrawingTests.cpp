// Produced snapshots of real chains drawn through the painter and the drawing library.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Export/ChainSVGExport.hpp"
#include "Export/WorkspaceExportDomain.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "Drawing/CanvasCommandDrawing.hpp"
#include "Drawing/CanvasFilterCache.hpp"
#include "Scene/CanvasCommand.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "Text/CanvasTextMetrics.hpp"

namespace native_chain_drawing_tests {
namespace {

// The outgoing probabilities of each state add up to 1: A has 1/2 + 1/2, B has 1/3 + 2/3 and C has
// 1. The tests address the states by ids in order of appearance, so B is n2 and C is n3.
constexpr std::string_view chainText =
    "directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 1 2\nedge A B 1/2\nedge B A 1/3\nedge A A 1/2\nedge B C 2/3\nedge C A 1";

// Parses the text and produces its snapshot. Label widths are measured with CanvasTextMetrics, the
// text measure of the drawing library, so the room left for a label fits the text drawn later.
ChainCanvasSnapshot produced(std::string_view text) {
  const ChainLabelWidthMeasure measure = [](const std::vector<std::string>& lines, double size) -> std::optional<double> {
    return CanvasTextMetrics::maximumWidth(lines, size);
  };
  return ChainCanvasProducer::snapshot(ChainTextParser::parse(text), {"fraction", "show"}, std::nullopt, std::nullopt, false, std::nullopt,
                                       measure);
}

// Paints the items in list order, so later ones cover earlier ones. The scene must have a
// background with four components and a list of items, since both are dereferenced unchecked. The
// background is filled in here, before the items.
QImage draw(const CanvasScene& scene) {
  QImage image(int(scene.frame.width), int(scene.frame.height), QImage::Format_ARGB32_Premultiplied);
  const std::vector<double>& b = *scene.background;
  image.fill(QColor::fromRgbF(float(b[0]), float(b[1]), float(b[2]), float(b[3])));
  QPainter painter(&image);
  CanvasFilterCache filters;
  for (const CanvasPaint& item : *scene.items) CanvasCommandDrawing::draw(CanvasCommand::make(item, nullptr), painter, filters, nullptr);
  return image;
}

TEST(NativeChainDrawing, ProducedChainsDrawAsTheirSceneSays) {
  const ChainCanvasSnapshot snapshot = produced(chainText);
  // 4 by 4 units on 400 by 400 pixels, so 100 pixels are one unit.
  const CanvasViewport viewport({-1, -1, 3, 3}, {400, 400});
  NativeChainCanvasPresentation p;
  // Selection, redrawn edges, a probability and a walker are combined in one presentation, so that
  // the JSON comparison below covers them together.
  p.selectedNodeID = "n2";
  p.edgeRedrawAll = true;
  p.edgeOpacity = 0.9;
  p.nodeAnnotations["n3"].probability = 0.4;
  p.walkerPoint = ChainPoint{1, 1};
  p.walkerHaloIntensity = 0.6;
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  const CanvasScene scene = NativeChainGeometry::canvasScene(snapshot, viewport, style, p);
  EXPECT_EQ(CanvasSceneJSON::decodeScene(NativeChainGeometry::sceneJSON(snapshot, viewport, style, p).encode()), scene);

  const QImage image = draw(scene);
  // The interior of C is the node fill; its outline is ink.
  const ChainPoint c = viewport.viewPoint({1, 2});
  // 25 pixels from the centre is still inside the circle but clear of the name in its middle; 33
  // pixels is the node radius of 0.33 units, where the outline runs.
  EXPECT_EQ(image.pixelColor(int(c.x), int(c.y + 25)), QColor(Qt::white));
  EXPECT_LT(image.pixelColor(int(c.x + 33), int(c.y)).lightness(), 100);
  // The edge from C down to A passes through (0.75, 1.5), away from its label: ink there.
  const ChainPoint middle = viewport.viewPoint({0.75, 1.5});
  bool inked = false;
  // Looks 3 pixels to either side, because rounding to whole pixels can miss the middle of a
  // slanted line.
  for (int dx = -3; dx <= 3; ++dx) inked = inked || image.pixelColor(int(middle.x) + dx, int(middle.y)).lightness() < 128;
  EXPECT_TRUE(inked);
  // The edges of the selected state B are drawn in the error colour.
  const ChainPoint bToC = viewport.viewPoint({1.25, 1.5});
  // The same search on the line from B at (2, 0) to C at (1, 2): three quarters of the way along
  // it is (1.25, 1.5).
  bool red = false;
  for (int dx = -3; dx <= 3; ++dx) {
    const QColor pixel = image.pixelColor(int(bToC.x) + dx, int(bToC.y));
    // Asks for strong red with little green, which rules out both the white ground and black ink.
    red = red || (pixel.red() > 150 && pixel.green() < 90);
  }
  EXPECT_TRUE(red);
}

// Covers what the chain above lacks: a polar grid, undirected edges without probabilities and the
// dark style. The check is that each paint can be prepared, not how it looks.
TEST(NativeChainDrawing, PolarAndUndirectedChainsPrepare) {
  const char* texts[] = {
      "undirected\npolar 6\npolar-axis up\nnode A 0 0\nnode B 2 0\nnode C 2 1\nedge A B\nedge B C\nedge C A\nedge B B",
      "directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1",
  };
  for (const char* text : texts) {
    const ChainCanvasSnapshot snapshot = produced(text);
    // Uses the bounds of the snapshot itself, as the two chains differ in extent.
    const CanvasViewport viewport(snapshot.bounds, {300, 200});
    NativeChainCanvasPresentation p;
    p.edgeRedrawNodeID = "n1";
    const CanvasScene scene = NativeChainGeometry::canvasScene(snapshot, viewport, NativeChainCanvasStyle::dark(), p);
    for (const CanvasPaint& item : *scene.items) EXPECT_NO_THROW(CanvasCommand::make(item, nullptr)) << text;
    // The export's SVG writer reads the same document.
    const std::string svg = ChainSVGExport::document(
        NativeChainGeometry::exportSceneData(snapshot, viewport, NativeChainCanvasStyle::dark(), p), std::nullopt, 1);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // More paints than states means that edges or other parts were drawn as well.
    EXPECT_GT(scene.items->size(), snapshot.nodes.size());
  }
}

// Self-loops at both outer states and a pair of opposite edges push the drawing beyond the state
// circles, which is where bounds that are too tight would show.
TEST(NativeChainDrawing, ExportFrameHoldsEveryLoopAndLabel) {
  // Prepared and framed as the export sheet does: the preparation's bounds at 1200 pixels wide.
  const ChainCanvasSnapshot snapshot = produced(
      "directed\ncartesian\nnode A 0 0\nnode B 3 0\nedge A A 1/2\nedge A B 1/2\nedge B A 1/3\nedge B B 2/3");
  const zelvora::WorkspaceExportDomain domain(zelvora::ExportWorkspace::chain);
  const ChainBounds bounds = domain.preparation(snapshot, zelvora::EngineJSON::decode(R"({"format":"svg"})")).bounds;
  // The height follows the shape of the bounds: 6 by 3 units, say, would give 1200 by 600. It is
  // rounded here so that the later conversions to int lose nothing.
  const double width = 1200, height = std::round(width * bounds.height() / bounds.width());
  const CanvasViewport viewport(bounds, {width, height});
  NativeChainCanvasPresentation p;
  p.showGrid = false;
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  const std::string svg = ChainSVGExport::document(NativeChainGeometry::exportSceneData(snapshot, viewport, style, p), std::nullopt, 1);
  // The SVG must state the same whole-pixel size as the viewport.
  const std::string frame = "width=\"" + std::to_string(int(width)) + "\" height=\"" + std::to_string(int(height)) + "\"";
  EXPECT_NE(svg.find(frame), std::string::npos) << svg.substr(0, 200);

  // Drawn with room around the frame, nothing is inked outside it.
  const CanvasScene scene = NativeChainGeometry::canvasScene(snapshot, viewport, style, p);
  // The image gets a 200 pixel margin on each side and the painter is shifted by the same amount,
  // so paint beyond the frame lands in the margin instead of being clipped away.
  const int room = 200;
  QImage image(int(width) + 2 * room, int(height) + 2 * room, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(room, room);
  CanvasFilterCache filters;
  for (const CanvasPaint& item : *scene.items) CanvasCommandDrawing::draw(CanvasCommand::make(item, nullptr), painter, filters, nullptr);
  // Painting has to be finished before the pixels are read.
  painter.end();
  const QRect inside(room, room, int(width), int(height));
  int outside = 0, within = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).lightness() < 200) ++(inside.contains(x, y) ? within : outside);
  // Guards against a drawing that is empty and would therefore have nothing outside the frame
  // either.
  EXPECT_GT(within, 1000);
  EXPECT_EQ(outside, 0);
}

TEST(NativeChainDrawing, TwoWayLabelTextsClearTheirArrows) {
  // The texts of a two-way label, drawn blue, and its arrows, drawn red.
  const ChainCanvasSnapshot snapshot =
      produced("undirected\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1/2\nedge B A 1/4");
  // 2 by 1 units on 1600 by 800 pixels, large enough to measure small gaps in whole pixels.
  const CanvasViewport viewport({0, -0.5, 2, 0.5}, {1600, 800});
  // The first edge carries the label for both directions, with one arrow polygon for each.
  const ChainCanvasSnapshot::Label& label = snapshot.edges.at(0).label;
  ASSERT_EQ(label.arrowPolygons.size(), 2u);
  const NativeChainGeometry::LabelPaints paints = NativeChainGeometry::labelPaints(label, viewport, CanvasColor{0, 0, 0, 1});
  QImage image(1600, 800, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Without smoothing each pixel keeps one of the pure colours, so blended edge pixels cannot blur
  // the measured gaps.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  CanvasFilterCache filters;
  for (std::size_t i = 0; i < paints.paints.size(); ++i) {
    CanvasPaint paint = paints.paints[i];
    // Relies on the order of the label's paints: the arrow polygons come first and the texts
    // follow. A change to that order would swap the colours and break the measurements.
    paint.fill = i < label.arrowPolygons.size() ? std::vector<double>{1, 0, 0, 1} : std::vector<double>{0, 0, 1, 1};
    CanvasCommandDrawing::draw(CanvasCommand::make(paint, nullptr), painter, filters, nullptr);
  }
  painter.end();
  // The arrows lie between the two text lines, apart from both: no arrow reaches up or down
  // beside the text on its side.
  const int middle = int(viewport.viewPoint({label.x, label.y}).y);
  // Each limit starts at the far end from where it will move, so a text that is never found leaves
  // -1 or the image height behind.
  int upperTextBottom = -1, lowerTextTop = image.height(), arrowsTop = image.height(), arrowsBottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // White is high in both red and blue, so the ground matches neither branch.
      if (c.blue() > 128 && c.red() < 128) {
        if (y < middle)
          upperTextBottom = std::max(upperTextBottom, y);
        else
          lowerTextTop = std::min(lowerTextTop, y);
      } else if (c.red() > 128 && c.blue() < 128) {
        arrowsTop = std::min(arrowsTop, y);
        arrowsBottom = std::max(arrowsBottom, y);
      }
    }
  // Without this check a missing upper text would pass, since subtracting -1 only widens the gap;
  // the next line does the same for the lower text.
  ASSERT_GE(upperTextBottom, 0);
  ASSERT_LT(lowerTextTop, image.height());
  // At 800 pixels a unit, 4 pixels are 0.005.
  EXPECT_GE(arrowsTop - upperTextBottom, 4);
  // The gap below the arrows is checked separately, as the two texts belong to opposite directions
  // and either one could be too close.
  EXPECT_GE(lowerTextTop - arrowsBottom, 4);
}

}  // namespace
}  // namespace native_chain_drawing_tests
