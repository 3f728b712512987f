/*
 * Translates between the identifiers callers use and the positions searches work on, and encodes
 * search records as JSON. `resolve` leads from an identifier to a position and throws on an
 * unknown one; the encoders lead back, reading identifiers from the graph. Between them, `walk`
 * turns the parents a search has left into a path. Nothing is kept from one call to the next.
 */
#include "path.hpp"

#include <algorithm>

#include "errors.hpp"

namespace Vannic::Path {

Json::Value parameters_to_json(const Search_parameters& parameters, Json::Allocator& allocator) {
  Json::Object object(allocator);
  object.add("startId", parameters.start_id).add("mode", mode_name(parameters));
  // Presence decides, not content: an empty string given as target still counts as one, in
  // agreement with `mode_name`.
  if (parameters.target_id) object.add("targetId", *parameters.target_id);
  return object.take();
}

int resolve(const Graph::t& graph, std::string_view id, std::string_view algorithm, std::string_view role) {
  auto position = graph.vertex_index(id);
  if (!position) {
    throw Invalid_argument("unknown " + std::string(algorithm) + " " + std::string(role) + " vertex: " + std::string(id));
  }
  return *position;
}

// An absent target and an unknown one differ: the first yields nothing, the second throws from
// `resolve`.
std::optional<int> resolve_target(const Graph::t& graph, const std::optional<std::string>& target_id, std::string_view algorithm) {
  std::optional<int> target;
  if (target_id) target.emplace(resolve(graph, *target_id, algorithm, "target"));
  return target;
}

// Collects the path from the target backwards and reverses both lists at the end. With parents 3
// to 1 and 1 to 0, a walk from 3 to 0 gathers 3, 1, 0 and returns 0, 1, 3 with two edges. When
// start and target are equal the path is that one vertex without edges.
t walk(const Graph::t& graph, int start, int target, const Parents& parents, const char* missing_parent,
       const char* cycle) {
  t path;
  path.vertex_ids.push_back(graph.vertex_id(target));
  int steps = 0;
  for (int current = target; current != start;) {
    // A path without repeats has at most n - 1 edges, so the nth step proves a cycle: with 3
    // vertices, steps 1 and 2 pass and step 3 throws. Without `cycle` nothing bounds the loop, so
    // the caller must know that the parents lead to the start or to a vertex without a parent.
    if (cycle != nullptr && ++steps >= graph.vertex_count()) throw Failure(cycle);
    const auto& parent = parents[static_cast<std::size_t>(current)];
    if (!parent) throw Failure(missing_parent);
    path.vertex_ids.push_back(graph.vertex_id(parent->vertex));
    path.edge_ids.push_back(graph.edge_id(parent->edge));
    current = parent->vertex;
  }
  std::reverse(path.vertex_ids.begin(), path.vertex_ids.end());
  std::reverse(path.edge_ids.begin(), path.edge_ids.end());
  return path;
}

Json::Value to_json(const std::optional<t>& path, Json::Allocator& allocator) {
  // No path gives null, unlike a path from a vertex to itself, which has one vertex and an empty
  // edge list.
  if (!path) return Json::null();
  return Json::Object(allocator)
      .add("vertexIds", Json::strings(path->vertex_ids, allocator))
      .add("edgeIds", Json::strings(path->edge_ids, allocator))
      .take();
}

Json::Value vertex_ids_json(const Graph::t& graph, const std::vector<int>& vertices, Json::Allocator& allocator) {
  Json::Array array(allocator);
  for (int v : vertices) array.push(graph.vertex_id(v));
  return array.take();
}

Json::Value edge_ids_json(const Graph::t& graph, const std::vector<int>& edges, Json::Allocator& allocator) {
  Json::Array array(allocator);
  for (int e : edges) array.push(graph.edge_id(e));
  return array.take();
}

// The ends come from the caller and not from the edge, so an undirected edge can be reported in
// the direction it was crossed.
Json::Value edge_event_json(const Graph::t& graph, const char* kind, int edge, int from, int to, Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("kind", kind)
      .add("edgeId", graph.edge_id(edge))
      .add("fromId", graph.vertex_id(from))
      .add("toId", graph.vertex_id(to))
      .take();
}

Json::Value vertex_event_json(const Graph::t& graph, const char* kind, int vertex, Json::Allocator& allocator) {
  return Json::Object(allocator).add("kind", kind).add("vertexId", graph.vertex_id(vertex)).take();
}

// `measure` becomes the member's name, so searches that count different things share this record.
Json::Value discovery_json(const Graph::t& graph, int vertex, const char* measure, int value, const std::optional<Parent>& parent,
                           Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("vertexId", graph.vertex_id(vertex))
      .add(measure, value)
      .add("parentVertexId", parent_vertex_id(graph, parent))
      .add("parentEdgeId", parent_edge_id(graph, parent))
      .take();
}

Json::Value stop_json(bool target_found, Json::Allocator& allocator) {
  return Json::Object(allocator).add("kind", "stop").add("reason", target_found ? "target-found" : "exhausted").take();
}

std::optional<std::string_view> parent_vertex_id(const Graph::t& graph, const std::optional<Parent>& parent) {
  // A vertex without a parent, such as the start of a search, must be caught here, as an empty
  // optional may not be dereferenced.
  if (!parent) return std::nullopt;
  return graph.vertex_id(parent->vertex);
}

std::optional<std::string_view> parent_edge_id(const Graph::t& graph, const std::optional<Parent>& parent) {
  if (!parent) return std::nullopt;
  return graph.edge_id(parent->edge);
}

}  // namespace Vannic::Path
