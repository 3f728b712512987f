/*
 * Builds the outline of a transport glyph from triangles and bars that share the same top and
 * bottom, y 2 and 18, so the glyphs line up in a row.
 */
#include "Simulator/ZelvoraSimulationTransportIcon.hpp"

#include <QPolygonF>

namespace zelvora {

namespace {

// A triangle pointing left or right from its flat side at x to its tip, between y 2 and 18.
void addTriangle(QPainterPath& path, double flatX, double tipX) {
  path.addPolygon(QPolygonF{QPointF(flatX, 2), QPointF(tipX, 10), QPointF(flatX, 18)});
  path.closeSubpath();
}

void addBar(QPainterPath& path, double x, double width) { path.addRect(x, 2, width, 16); }

} // namespace

QPainterPath ZelvoraSimulationTransportIcon::path(ZelvoraSimulationTransportGlyph glyph) {
  QPainterPath path;
  // QPainterPath fills odd-even by default, which would leave a hole where the two triangles of a
  // skip glyph overlap, x 13 to 16 in skipBack.
  path.setFillRule(Qt::WindingFill);
  switch (glyph) {
    case ZelvoraSimulationTransportGlyph::skipBack:
      addTriangle(path, 16, 4);
      addTriangle(path, 25, 13);
      break;
    case ZelvoraSimulationTransportGlyph::previous:
      // The tip at 6 leaves a gap of 2 to the bar, which covers x 1 to 4; next keeps the same gap
      // between 14 and 16.
      addTriangle(path, 18, 6);
      addBar(path, 1, 3);
      break;
    case ZelvoraSimulationTransportGlyph::play:
      addTriangle(path, 5, 17);
      break;
    case ZelvoraSimulationTransportGlyph::pause:
      addBar(path, 3, 4);
      addBar(path, 13, 4);
      break;
    case ZelvoraSimulationTransportGlyph::next:
      addTriangle(path, 2, 14);
      addBar(path, 16, 3);
      break;
    case ZelvoraSimulationTransportGlyph::skipForward:
      addTriangle(path, 1, 13);
      addTriangle(path, 10, 22);
      break;
  }
  return path;
}

} // namespace zelvora
