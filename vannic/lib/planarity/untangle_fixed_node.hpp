#pragma once
// Untangles a drawing while every vertex keeps exactly its position: only edges change, into
// arcs, cubic curves and paths of those. A fixed cascade of routers runs, cheapest first, and
// the first drawing one of them yields is refined, smoothed and checked.

#include <utility>

#include "drawing/drawing.hpp"
#include "graph.hpp"
#include "planarity/planarity.hpp"

namespace Vannic::Untangle_fixed_node {

struct result {
  bool unchanged;  // the input drawing was already untangled and is returned as it is
  Drawing::t drawing;
};

// Refuses a graph the routers cannot serve and an embedding that does not verify
// (Invalid_argument), as the routers and the smoothing refuse geometry they cannot resolve in
// floating point; a router or the smoothing yielding a tangled drawing is a Failure. The work is
// polynomial in the edges (about their cube: every candidate route is checked against the whole
// drawing) and its memory small, so no size is refused.
result generate(const Graph::t& graph, const Planarity::embedding& embedding, const Drawing::t& drawing);

}  // namespace Vannic::Untangle_fixed_node
