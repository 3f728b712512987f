#pragma once
// How large each vertex's glyph is in a drawing, and how much room a route should leave around
// it. A glyph's radius is the distance from the vertex to the nearest end of an edge geometry
// attached to it; ends drawn to the centre itself do not count.

#include <vector>

#include "drawing/drawing.hpp"
#include "graph.hpp"

namespace Vannic::Route_clearance {

// One radius per vertex index, +∞ where no edge end lies farther than `tolerance` from the
// vertex. A drawn edge ID that the graph lacks is refused with "option is None".
std::vector<double> glyph_radii(double tolerance, const Graph::t& graph, const Drawing::t& drawing);

// The clearance a router prefers around a glyph of radius r.
inline double preferred_radius(double radius) { return 1.75 * radius; }

}  // namespace Vannic::Route_clearance
