#pragma once
// What the two low-link searches share: the event of a strictly decreasing low-link.

#include <vector>

#include "graph.hpp"
#include "json.hpp"

namespace Vannic::Low_link {

struct Update {
  int vertex;
  int before, after;
  int edge;
  int via;             // the neighbour the smaller value came from
  const char* reason;  // "back-edge", "stack-edge" or "child-return"
};

// Lowers low_link[x] to `candidate` when that is strictly smaller, recording the update in
// the trace; otherwise nothing happens.
template <class Trace>
void lower(std::vector<int>& low_link, Trace& trace, int x, int candidate, const char* reason, int edge, int via) {
  int& current = low_link[static_cast<std::size_t>(x)];
  if (candidate >= current) return;
  trace.push_back(Update{x, current, candidate, edge, via, reason});
  current = candidate;
}

// {"kind": "update-low-link", "vertexId", "before", "after", "edgeId", "viaVertexId", "reason"}.
inline Json::Value update_json(const Graph::t& graph, const Update& u, Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("kind", "update-low-link")
      .add("vertexId", graph.vertex_id(u.vertex))
      .add("before", u.before)
      .add("after", u.after)
      .add("edgeId", graph.edge_id(u.edge))
      .add("viaVertexId", graph.vertex_id(u.via))
      .add("reason", u.reason)
      .take();
}

}  // namespace Vannic::Low_link
