#pragma once
// What the single-source searches share: resolving a start or target identifier, the parent
// pointers they leave behind, and the path walked back over them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "algorithm_run.hpp"
#include "graph.hpp"
#include "json.hpp"

namespace Vannic::Path {

struct Parent {
  int vertex;  // vertex position
  int edge;    // edge position
};

using Parents = std::vector<std::optional<Parent>>;

struct t {
  std::vector<std::string> vertex_ids;
  std::vector<std::string> edge_ids;
};

// Start and optional target of a search: search mode exactly when there is a target.
struct Search_parameters {
  std::string start_id;
  std::optional<std::string> target_id;
};

// {"startId", "mode"} and, in search mode only, "targetId".
Json::Value parameters_to_json(const Search_parameters& parameters, Json::Allocator& allocator);

inline const char* mode_name(const Search_parameters& parameters) {
  return parameters.target_id ? "search" : "traversal";
}

// The vertex position of `id`; an unknown one is refused with
// "unknown <algorithm> <role> vertex: <id>".
int resolve(const Graph::t& graph, std::string_view id, std::string_view algorithm, std::string_view role);

// The target's vertex position in search mode; nothing in traversal mode.
std::optional<int> resolve_target(const Graph::t& graph, const std::optional<std::string>& target_id, std::string_view algorithm);

// Walks from the target back to the start over the parents. A vertex other than the start
// without a parent raises the Failure `missing_parent`; when `cycle` is given, following n
// parents raises it.
t walk(const Graph::t& graph, int start, int target, const Parents& parents, const char* missing_parent,
       const char* cycle = nullptr);

// null, or {"vertexIds", "edgeIds"}.
Json::Value to_json(const std::optional<t>& path, Json::Allocator& allocator);

// The identifiers of these vertex positions, as an array.
Json::Value vertex_ids_json(const Graph::t& graph, const std::vector<int>& vertices, Json::Allocator& allocator);

// The identifiers of these edge positions, as an array.
Json::Value edge_ids_json(const Graph::t& graph, const std::vector<int>& edges, Json::Allocator& allocator);

// The same arrays written to a JSON handler.
template <class Handler>
void write_vertex_ids(Handler& handler, const Graph::t& graph, const std::vector<int>& vertices) {
  Json::Sax::array(handler, vertices, [&](int v) { Json::Sax::string(handler, graph.vertex_id(v)); });
}
template <class Handler>
void write_edge_ids(Handler& handler, const Graph::t& graph, const std::vector<int>& edges) {
  Json::Sax::array(handler, edges, [&](int e) { Json::Sax::string(handler, graph.edge_id(e)); });
}

// {"kind": kind, "edgeId", "fromId", "toId"}.
Json::Value edge_event_json(const Graph::t& graph, const char* kind, int edge, int from, int to, Json::Allocator& allocator);
inline Json::Value examine_edge_json(const Graph::t& graph, int edge, int from, int to, Json::Allocator& allocator) {
  return edge_event_json(graph, "examine-edge", edge, from, to, allocator);
}

// {"kind": kind, "vertexId"}.
Json::Value vertex_event_json(const Graph::t& graph, const char* kind, int vertex, Json::Allocator& allocator);

// A discovery record of a search: {"vertexId", <measure>: value, "parentVertexId", "parentEdgeId"}.
Json::Value discovery_json(const Graph::t& graph, int vertex, const char* measure, int value, const std::optional<Parent>& parent,
                           Json::Allocator& allocator);

// {"kind": "stop", "reason": "target-found" or "exhausted"}.
Json::Value stop_json(bool target_found, Json::Allocator& allocator);

// The input encoder of a search run: {"graph", "parameters"}.
inline auto search_input_json(Json::Allocator& allocator) {
  return [&allocator](const Algorithm_run::Graph_input<Search_parameters>& input) {
    return Algorithm_run::graph_input_to_json(
        [&](const Search_parameters& p) { return parameters_to_json(p, allocator); }, input, allocator);
  };
}

// The result object of a single-source search: "startId", "mode", "targetId", the members that
// `add_members` adds to the object, then "found" and "path".
template <class Add_members>
Json::Value search_result_json(const Search_parameters& parameters, const std::optional<bool>& found,
                               const std::optional<t>& path, Json::Allocator& allocator, Add_members&& add_members) {
  Json::Object object(allocator);
  object.add("startId", parameters.start_id).add("mode", mode_name(parameters)).add("targetId", parameters.target_id);
  add_members(object);
  return object.add("found", found).add("path", to_json(path, allocator)).take();
}

// The parent's vertex and edge identifiers, or nothing.
std::optional<std::string_view> parent_vertex_id(const Graph::t& graph, const std::optional<Parent>& parent);
std::optional<std::string_view> parent_edge_id(const Graph::t& graph, const std::optional<Parent>& parent);

}  // namespace Vannic::Path
