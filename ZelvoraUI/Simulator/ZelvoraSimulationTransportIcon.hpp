#pragma once

#include <QPainterPath>

#include "ZelvoraSimulationTransportGlyph.hpp"

namespace zelvora {

// The transport glyphs in a fixed 26 × 20 box, in points from its top-left corner, never scaled:
// triangles and bars filled non-zero, so the overlapping triangles of a skip glyph make one shape.
namespace ZelvoraSimulationTransportIcon {

QPainterPath path(ZelvoraSimulationTransportGlyph glyph);

} // namespace ZelvoraSimulationTransportIcon

} // namespace zelvora
