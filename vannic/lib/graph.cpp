/*
 * Builds the graph from lists of vertices and edges, reads and writes it as JSON, and looks
 * positions up by identifier. Reading checks the shape of the document and parses the weights,
 * then hands plain lists to create, which checks duplicates and endpoints for every caller. The
 * steps of create depend on each other: vertices are indexed first because edges find their ends
 * through that index, and name ranks must exist before the adjacency lists are sorted. A defect
 * throws before any graph is returned, so a caller never holds a partly built one.
 */
#include "graph.hpp"

#include <algorithm>
#include <numeric>

#include "errors.hpp"
#include "huge_pages.hpp"

namespace Vannic::Graph {

namespace {

// Json::member gives null for a value that is not an object, so a node written as a bare number
// also ends in this message. The view points into the document and lasts only as long as it does.
std::string_view string_member(const Json::Value& object, const char* key) {
  auto text = Json::as_string(Json::member(object, key));
  if (!text) throw Invalid_argument(std::string(key) + " must be a string");
  return *text;
}

const Json::Value& array_member(const Json::Value& object, const char* key) {
  const Json::Value* value = Json::member(object, key);
  if (value == nullptr || !value->IsArray()) throw Invalid_argument(std::string(key) + " must be an array");
  return *value;
}

std::string_view nonempty_id(const Json::Value& object) {
  std::string_view id = string_member(object, "id");
  if (id.empty()) throw Invalid_argument("IDs must be nonempty");
  return id;
}

// Positions 0 … n−1 stably sorted by the vertices' names.
std::vector<int> sorted_by_name(const std::vector<Vertex>& vertices) {
  // Names "b", "a", "b" give the order 1, 0, 2: the two equal names stay in input order.
  std::vector<int> order(vertices.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return vertices[static_cast<std::size_t>(a)].name < vertices[static_cast<std::size_t>(b)].name; });
  return order;
}

}  // namespace

std::optional<int> t::vertex_index(std::string_view id) const {
  auto it = vertex_index_.find(id);
  if (it == vertex_index_.end()) return std::nullopt;
  return it->second;
}

std::optional<int> t::edge_index(std::string_view id) const {
  auto it = edge_index_.find(id);
  if (it == edge_index_.end()) return std::nullopt;
  return it->second;
}

// `from` must be one of the edge's two ends; it is compared with e.from only, so any other vertex
// gets e.from back.
int t::other_end(int edge_position, int from) const {
  const Edge& e = edge(edge_position);
  return e.from == from ? e.to : e.from;
}

t create(Mode mode, std::vector<Vertex> vertices, std::vector<Edge_input> edges) {
  t g;
  g.mode_ = mode;
  // The vertices must be in their final array before the index is filled. A short string keeps its
  // characters inside the string object, so a later reallocation would leave the views in the
  // index dangling.
  g.vertices_ = std::move(vertices);
  const std::size_t n = g.vertices_.size();
  g.vertex_index_.reserve(n);
  for (std::size_t v = 0; v < n; ++v) {
    const std::string& id = g.vertices_[v].id;
    if (id.empty()) throw Invalid_argument("IDs must be nonempty");
    // emplace changes nothing when the key is present and says so in `second`, so one lookup both
    // checks and inserts.
    if (!g.vertex_index_.emplace(id, static_cast<int>(v)).second) throw Invalid_argument("duplicate vertex ID: " + id);
  }

  g.edges_.reserve(edges.size());
  g.edge_index_.reserve(edges.size());
  for (Edge_input& input : edges) {
    if (input.id.empty()) throw Invalid_argument("IDs must be nonempty");
    // The index holds views into edges_, which is never reallocated after this reserve.
    Edge edge{std::move(input.id), 0, 0, std::move(input.weight)};
    if (g.edge_index_.count(edge.id) != 0) throw Invalid_argument("duplicate edge ID: " + edge.id);
    // `to` is resolved before `from`, so when both are unknown the message names `to`.
    auto to = g.vertex_index(input.to);
    if (!to) throw Invalid_argument("unknown edge endpoint: " + input.to);
    auto from = g.vertex_index(input.from);
    if (!from) throw Invalid_argument("unknown edge endpoint: " + input.from);
    edge.from = *from;
    edge.to = *to;
    g.edges_.push_back(std::move(edge));
    // The key must view the string stored in edges_, not the local `edge`, whose id has been moved
    // away and which ends with this iteration.
    g.edge_index_.emplace(g.edges_.back().id, static_cast<int>(g.edges_.size() - 1));
  }

  g.vertex_order_ = sorted_by_name(g.vertices_);
  // Equal names share a rank, so sorting by rank keeps parallel entries in edge order.
  std::vector<int> name_rank(n, 0);
  for (std::size_t i = 1; i < n; ++i) {
    const auto& previous = g.vertices_[static_cast<std::size_t>(g.vertex_order_[i - 1])];
    const auto& current = g.vertices_[static_cast<std::size_t>(g.vertex_order_[i])];
    // Sorted names "a", "b", "b", "c" get ranks 0, 1, 1, 2.
    name_rank[static_cast<std::size_t>(g.vertex_order_[i])] =
        name_rank[static_cast<std::size_t>(g.vertex_order_[i - 1])] + (previous.name == current.name ? 0 : 1);
  }

  // Each list in edge order first (as each edge adds its entries), then stably by neighbour:
  // the entries are counted, given their places, and put there.
  t::Lists* lists[] = {&g.outgoing_, &g.incoming_, &g.incident_};
  const bool undirected = mode == Mode::undirected;
  // Runs twice, once to count and once to place, and must yield the same entries both times. The
  // first argument picks the list: 0 outgoing, 1 incoming, 2 incident. A directed edge enters one
  // outgoing, one incoming and two incident lists; an undirected edge enters both ends' lists in
  // all three. A self-loop enters each kind once, hence the test for u != v.
  auto each_entry = [&](auto&& add) {
    for (std::size_t e = 0; e < g.edges_.size(); ++e) {
      const int u = g.edges_[e].from, v = g.edges_[e].to, position = static_cast<int>(e);
      add(0, u, Adjacency{v, position});
      add(1, v, Adjacency{u, position});
      add(2, u, Adjacency{v, position});
      if (u != v) {
        add(2, v, Adjacency{u, position});
        if (undirected) {
          add(0, v, Adjacency{u, position});
          add(1, u, Adjacency{v, position});
        }
      }
    }
  };
  for (t::Lists* l : lists) {
    // The room is reserved before assign writes to it, because the request for large pages works
    // on memory not yet touched.
    Huge_pages::reserve(l->first, n + 1);
    l->first.assign(n + 1, 0);
  }
  // Counts go one place to the right, so that the running sum below turns them into starting
  // positions.
  each_entry([&](int list, int vertex, const Adjacency&) { ++lists[list]->first[static_cast<std::size_t>(vertex) + 1]; });
  std::vector<std::size_t> next[3];
  for (int list = 0; list < 3; ++list) {
    std::vector<std::size_t>& first = lists[list]->first;
    // With list lengths 2, 0, 1 the array holds 0, 2, 0, 1 and becomes 0, 2, 2, 3: vertex 1 has
    // the empty range from 2 to 2, and the last element is the total.
    for (std::size_t v = 0; v < n; ++v) first[v + 1] += first[v];
    Huge_pages::reserve(lists[list]->entries, first[n]);
    lists[list]->entries.resize(first[n]);
    // A copy serves as the write cursors, since placing entries advances them while `first` must
    // keep the starts that Lists::of reads.
    next[list] = first;
  }
  each_entry([&](int list, int vertex, const Adjacency& entry) {
    lists[list]->entries[next[list][static_cast<std::size_t>(vertex)]++] = entry;
  });
  // Compares integer ranks instead of strings. Entries of equal rank keep ascending edge position
  // only because the placing pass walks the edges in that order and the sort is stable.
  auto by_neighbour_name = [&](const Adjacency& a, const Adjacency& b) {
    return name_rank[static_cast<std::size_t>(a.neighbour)] < name_rank[static_cast<std::size_t>(b.neighbour)];
  };
  for (t::Lists* l : lists)
    for (std::size_t v = 0; v < n; ++v)
      std::stable_sort(l->entries.begin() + static_cast<std::ptrdiff_t>(l->first[v]),
                       l->entries.begin() + static_cast<std::ptrdiff_t>(l->first[v + 1]), by_neighbour_name);
  return g;
}

t of_json(const Json::Value& document) {
  auto mode_text = Json::as_string(Json::member(document, "mode"));
  Mode mode;
  // A missing or non-string mode is an empty optional, which equals neither word and so falls
  // through to the refusal.
  if (mode_text == "directed") {
    mode = Mode::directed;
  } else if (mode_text == "undirected") {
    mode = Mode::undirected;
  } else {
    throw Invalid_argument("mode must be directed or undirected");
  }

  const Json::Value& nodes = array_member(document, "nodes");
  std::vector<Vertex> vertices;
  vertices.reserve(nodes.Size());
  for (const Json::Value& node : nodes.GetArray()) {
    std::string_view name = string_member(node, "name");
    std::string_view id = nonempty_id(node);
    vertices.push_back({std::string(id), std::string(name)});
  }

  const Json::Value& edge_array = array_member(document, "edges");
  std::vector<Edge_input> edges;
  edges.reserve(edge_array.Size());
  for (const Json::Value& edge : edge_array.GetArray()) {
    // An empty weight text counts as zero, while a missing weight member is refused by
    // string_member.
    Exact::Parsed weight = Exact::of_string(string_member(edge, "weight"));
    if (weight.kind == Exact::Parsed::Kind::invalid) throw Invalid_argument("edge weight must be an exact numeric value");
    if (weight.kind == Exact::Parsed::Kind::non_finite) throw Invalid_argument("edge weight must be finite");
    std::string_view to = string_member(edge, "to");
    std::string_view from = string_member(edge, "from");
    std::string_view id = nonempty_id(edge);
    edges.push_back({std::string(id), std::string(from), std::string(to), std::move(weight.value)});
  }
  return create(mode, std::move(vertices), std::move(edges));
}

// Edge ends are stored as positions, so they go back through vertex_id to the identifiers of_json
// expects, and weights are written as text, the only form it accepts.
Json::Value to_json(const t& graph, Json::Allocator& allocator) {
  Json::Array nodes(allocator);
  for (int v = 0; v < graph.vertex_count(); ++v) {
    const Vertex& vertex = graph.vertex(v);
    nodes.push(Json::Object(allocator).add("id", vertex.id).add("name", vertex.name).take());
  }
  Json::Array edges(allocator);
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Edge& edge = graph.edge(e);
    edges.push(Json::Object(allocator)
                   .add("id", edge.id)
                   .add("from", graph.vertex_id(edge.from))
                   .add("to", graph.vertex_id(edge.to))
                   .add("weight", Exact::to_string(edge.weight))
                   .take());
  }
  return Json::Object(allocator)
      .add("mode", graph.directed() ? "directed" : "undirected")
      .add("nodes", nodes.take())
      .add("edges", edges.take())
      .take();
}

}  // namespace Vannic::Graph
