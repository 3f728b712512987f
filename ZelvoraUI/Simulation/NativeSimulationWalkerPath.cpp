/*
 * Turns one transition of the walk into a path over the drawn chain and gives the point at a
 * fraction of its length. resolve() finds the edge and both states, then measures three stretches:
 * straight from the state left to the route, along the route, and straight on to the state
 * reached. point() works from these stored lengths, so equal fractions cover equal distances on
 * each stretch.
 */
#include "NativeSimulationWalkerPath.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora {

namespace {

double distance(ChainPoint a, ChainPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

ChainPoint between(ChainPoint a, ChainPoint b, double fraction) {
  return {a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction};
}

// The result points into the snapshot's own nodes, so it is valid only as long as they are
// unchanged. An unknown id gives null.
const ChainCanvasSnapshot::Node* node(const ChainCanvasSnapshot& snapshot, const std::string& id) {
  const auto found = std::find_if(snapshot.nodes.begin(), snapshot.nodes.end(), [&](const auto& n) { return n.id == id; });
  return found != snapshot.nodes.end() ? &*found : nullptr;
}

} // namespace

std::optional<NativeSimulationWalkerPath> NativeSimulationWalkerPath::resolve(const ChainCanvasSnapshot& snapshot,
                                                                             const NativeSimulationTransition& transition,
                                                                             Direction direction,
                                                                             NativeSimulationRouteCache& routes) {
  const bool forward = direction == Direction::forward;
  const std::string& leaving = forward ? transition.fromStateID : transition.toStateID;
  const std::string& reaching = forward ? transition.toStateID : transition.fromStateID;

  const ChainCanvasSnapshot::Edge* edge = nullptr;
  bool reversed = !forward;
  for (const auto& candidate : snapshot.edges)
    if (candidate.id == transition.edgeID) {
      edge = &candidate;
      break;
    }
  // An undirected drawing draws one edge for both ways: the way back runs it the other way.
  if (edge == nullptr && snapshot.mode == "undirected") {
    for (const auto& candidate : snapshot.edges)
      if (candidate.from == transition.toStateID && candidate.to == transition.fromStateID) {
        edge = &candidate;
        // This edge is drawn against the transition, so a forward step runs it from end to start
        // and a backward step runs it as drawn.
        reversed = forward;
        break;
      }
  }
  if (edge == nullptr) return std::nullopt;
  const ChainCanvasSnapshot::Node* start = node(snapshot, leaving);
  const ChainCanvasSnapshot::Node* end = node(snapshot, reaching);
  if (start == nullptr || end == nullptr) return std::nullopt;
  std::shared_ptr<const CanvasRouteMetrics> metrics = routes.metrics(snapshot, *edge);
  if (!metrics) return std::nullopt;

  NativeSimulationWalkerPath path;
  path.edgeID = edge->id;
  path.reversed = reversed;
  path.from = {start->x, start->y};
  path.to = {end->x, end->y};
  path.routeStart = reversed ? edge->geometry.end : edge->geometry.start;
  path.routeEnd = reversed ? edge->geometry.start : edge->geometry.end;
  path.metrics = std::move(metrics);
  path.leadIn = distance(path.from, path.routeStart);
  path.routeLength = path.metrics->totalLength();
  path.leadOut = distance(path.routeEnd, path.to);
  path.length = path.leadIn + path.routeLength + path.leadOut;
  return path;
}

ChainPoint NativeSimulationWalkerPath::point(double q) const {
  if (length == 0) return q < 1 ? from : to;
  // With stretches of 10, 80 and 10, q = 0.05 is halfway along the lead-in, 0.5 is the middle of
  // the route and 0.95 is halfway along the lead-out.
  const double s = q * length;
  if (s <= leadIn && leadIn > 0) return between(from, routeStart, s / leadIn);
  if (s <= leadIn + routeLength) {
    const double u = routeLength > 0 ? (s - leadIn) / routeLength : 0;
    return metrics->point(reversed ? 1 - u : u).point;
  }
  if (leadOut <= 0) return to;
  // The limit keeps the walker on the state reached when q exceeds 1 or rounding carries it past
  // the end.
  return between(routeEnd, to, std::min(1.0, (s - leadIn - routeLength) / leadOut));
}

} // namespace zelvora
