#pragma once
// Whether a drawing is a complete, crossing-free picture of a graph: every vertex and edge drawn
// once, no two vertices together, no edge through a vertex other than its own ends, the segments
// of a path edge meeting only where they join, and two edges meeting only at shared vertices.

#include "drawing/drawing.hpp"
#include "graph.hpp"

namespace Vannic::Drawing_validity {

// False when a test fails; an Invalid_argument when the drawing is malformed or does not
// match the graph ("Drawing must contain every vertex", "Unknown drawing edge", ...).
bool is_untangled(const Graph::t& graph, const Drawing::t& drawing);

}  // namespace Vannic::Drawing_validity
