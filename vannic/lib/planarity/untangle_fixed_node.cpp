/*
 * Takes a drawing through routing, refinement and smoothing while its vertices stay put. Input
 * that is already untangled returns before the graph or the embedding is examined. The untangled
 * test runs again after routing and after smoothing, so the error message tells which of the two
 * stages broke the drawing.
 */
#include "planarity/untangle_fixed_node.hpp"

#include "drawing/route_smoothing.hpp"
#include "errors.hpp"
#include "planarity/channel_routing.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity/fixed_vertex_routing.hpp"
#include "planarity/route_refinement.hpp"
#include "planarity/single_edge_repair.hpp"
#include "planarity/sweep_routing.hpp"

namespace Vannic::Untangle_fixed_node {

namespace {

Drawing::t route(const Graph::t& graph, const Planarity::embedding& embedding, const Drawing::t& drawing) {
  if (auto repaired = Single_edge_repair::try_repair(graph, drawing)) return Sweep_routing::refine(graph, drawing, *repaired);
  if (auto swept = Sweep_routing::try_route(graph, drawing)) return Sweep_routing::refine(graph, drawing, *swept);
  if (auto channelled = Channel_routing::try_route(graph, drawing)) return Sweep_routing::refine(graph, drawing, *channelled);
  // The first three routers may yield nothing, but this one returns a plain drawing, so the
  // cascade ends here. It is also the one router given the embedding, and its result has a
  // refinement of its own.
  const Drawing::t fixed = Fixed_vertex_routing::generate(graph, embedding, drawing);
  return Route_refinement::refine(graph, drawing, fixed);
}

}  // namespace

result generate(const Graph::t& graph, const Planarity::embedding& embedding, const Drawing::t& drawing) {
  if (Drawing_validity::is_untangled(graph, drawing)) return {true, drawing};
  Fixed_vertex_routing::require_simple_connected(graph);
  if (!Planarity::verify_embedding(graph, embedding))
    throw Invalid_argument("Fixed routing requires a verified planar embedding");
  const Drawing::t routed = route(graph, embedding, drawing);
  if (!Drawing_validity::is_untangled(graph, routed)) throw Failure("Fixed-node routing did not produce a valid drawing");
  Drawing::t smoothed = Route_smoothing::smooth(graph, routed);
  if (!Drawing_validity::is_untangled(graph, smoothed)) throw Failure("Fixed-node smoothing did not produce a valid drawing");
  return {false, std::move(smoothed)};
}

}  // namespace Vannic::Untangle_fixed_node
