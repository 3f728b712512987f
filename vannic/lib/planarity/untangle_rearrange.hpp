#pragma once
// Rearranging a planar graph on an integer grid. The first half is the planar map: the graph
// reduced to a simple graph, as a dart structure built from a planar rotation system, split into
// connected components whose faces can be walked and triangulated in place. The second half is
// the straight-line layout: every component is triangulated, peeled in a canonical order from the
// outer face its caller chose, and placed by the shift method with relative x offsets, so that a
// component of k >= 3 vertices lands in [0, 2k - 4] x [0, k - 2] with no two edges crossing.
//
// Darts: edge slot k owns dart 2k (leaving its source) and 2k + 1 (leaving its target); the twin
// of d is d ^ 1. Around a vertex the darts follow one another counterclockwise; the dart after d
// on its face is rotation_next(d ^ 1), so every face lies to the right of its walk.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "errors.hpp"
#include "graph.hpp"
#include "planarity/planarity.hpp"

namespace Vannic::Untangle_rearrange {

using embedding = Planarity::embedding;
using dart_list = std::vector<int>;

// The unordered pair of two vertex indices, lesser first.
using vertex_pair = std::pair<int, int>;
vertex_pair key(int a, int b);

// The dart of every joined pair: one flat open-addressing table, sized once for every pair the
// map can come to hold (the graph's edges and the diagonals a triangulation adds).
class pair_table {
 public:
  explicit pair_table(std::size_t pairs = 0);
  // The dart recorded for the pair, or -1.
  int find(vertex_pair p) const;
  bool contains(vertex_pair p) const { return find(p) >= 0; }
  // Records the dart unless the pair is already there; whether it was recorded.
  bool insert(vertex_pair p, int dart);
  // Records the dart, replacing an earlier one.
  void assign(vertex_pair p, int dart);

 private:
  static constexpr std::uint64_t empty = ~std::uint64_t{0};
  // The slot holding the pair, or the empty slot where it belongs.
  std::size_t slot(std::uint64_t key) const;
  std::vector<std::uint64_t> keys_;
  std::vector<int> darts_;
  std::size_t mask_ = 0;
};

struct planar_map {
  const Graph::t* graph = nullptr;
  // Per dart, room for the graph's 2m darts and for the 6n of the diagonals a triangulation adds;
  // -1 marks a free slot.
  std::vector<int> origin;
  std::vector<int> rotation_next;
  std::vector<int> rotation_prev;
  // One dart of the edge or diagonal joining a pair, for every joined pair.
  pair_table pair_darts;
  std::vector<int> first_dart;  // per vertex; -1 for a vertex without darts
  int edge_count = 0;           // edge slots in use: the graph's edges, then added diagonals
  std::vector<std::vector<int>> members;           // per component, in the graph's vertex order
  std::vector<std::vector<dart_list>> faces;       // per component, in discovery order
};

// One step along a face: the edge and the vertex the step leaves.
struct boundary_entry {
  std::string edgeId;
  std::string fromVertexId;
  bool operator==(const boundary_entry&) const = default;
};

// A face named by its component's first vertex, its steps in walking order.
struct face {
  std::string componentVertexId;
  std::vector<boundary_entry> boundary;
  bool operator==(const face&) const = default;
};

// The vertex a dart enters.
inline int target(const planar_map& map, int dart) { return map.origin[static_cast<std::size_t>(dart ^ 1)]; }

// The list rotated to begin at its first element satisfying `pred`; nothing when none does.
template <class List, class Predicate>
std::optional<List> rotate_to(Predicate&& pred, const List& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!pred(list[i])) continue;
    List out;
    out.reserve(list.size());
    out.insert(out.end(), list.begin() + static_cast<std::ptrdiff_t>(i), list.end());
    out.insert(out.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i));
    return out;
  }
  return std::nullopt;
}

// Refuses an embedding that is not a planar rotation system of the graph ("Untangle requires a
// valid planar embedding of this graph"). Loops and every edge after the first between one pair
// of vertices are left out.
planar_map prepare(const Graph::t& graph, const embedding& rotation);

// Per component in component order, its faces in discovery order. An isolated vertex has one
// face with an empty boundary.
std::vector<std::vector<face>> faces(const Graph::t& graph, const embedding& rotation);

// The darts of the face of `dart`, beginning with it.
dart_list walk_face(const planar_map& map, int dart);

face face_of_boundary(const planar_map& map, int vertex, const dart_list& darts);

// The darts leaving the vertex in rotation order, diagonals included.
dart_list incidences(const planar_map& map, int vertex);

// The dart from u to w of the edge or diagonal joining them; the pair must be joined.
int dart_between(const planar_map& map, int u, int w);

// Joins the origin of dart a to the vertex dart b enters: the new dart sits just before a in the
// rotation at its origin, its twin just after b ^ 1. Returns the new dart from a's origin.
int add_diagonal(planar_map& map, int a, int b);

// Splits a face into triangles by cutting ears, never adding a loop or a second edge between a
// joined pair. A face of three darts or fewer is left as it is.
void triangulate_face(planar_map& map, const dart_list& darts);

// The labelled dart list rotated to begin at `dart` ("Untangle starting edge does not belong to
// this face" when it is not in the list).
template <class Label>
std::pair<Label, dart_list> start_at(const std::pair<Label, dart_list>& labelled, int dart) {
  auto rotated = rotate_to([dart](int d) { return d == dart; }, labelled.second);
  if (!rotated) throw Invalid_argument("Untangle starting edge does not belong to this face");
  return {labelled.first, std::move(*rotated)};
}

// The straight-line layout.

struct grid_position {
  std::string vertexId;
  int x = 0;
  int y = 0;
  bool operator==(const grid_position&) const = default;
};

struct grid_bounds {
  int minX = 0;
  int minY = 0;
  int maxX = 0;
  int maxY = 0;
  bool operator==(const grid_bounds&) const = default;
};

struct component_layout {
  std::string componentVertexId;
  std::vector<grid_position> positions;  // in the graph's vertex order
  grid_bounds bounds;
  face outerFace;  // as the caller gave it
};

// Per-vertex state of the canonical order and of the shift method; one workspace serves every
// component of a call, their vertex sets being disjoint.
struct workspace {
  std::vector<char> present;     // still in the graph being peeled
  std::vector<char> on_contour;  // on the current outer contour
  std::vector<int> contour_next;
  std::vector<int> contour_prev;
  std::vector<int> chords;  // chords of the contour at the vertex
  std::vector<int> offset;  // x relative to the parent in the offset tree
  std::vector<int> x;       // absolute, filled at the end
  std::vector<int> y;
  std::vector<int> left;   // first vertex covered by this one
  std::vector<int> right;  // next vertex along the contour
};

workspace make_workspace(int n);

// v1 and v2 the base edge, then from the canonical third vertex to the last one each vertex with
// its contour neighbours, left to right, at the moment it is added.
struct canonical {
  int v1 = -1;
  int v2 = -1;
  std::vector<std::pair<int, std::vector<int>>> order;
};

// On a triangulated map, from the outer triangle on the face of `outer`.
canonical canonical_order(const planar_map& map, workspace& ws, const std::vector<int>& members, int outer);

// Grid positions of a triangulated component of three vertices or more, in members order.
std::vector<grid_position> coordinates(const planar_map& map, workspace& ws, const std::vector<int>& members, int outer);

// One layout per component in component order, each with the outer face chosen for it, and a
// copy of the embedding.
std::pair<std::vector<component_layout>, embedding> generate(const Graph::t& graph, const embedding& rotation,
                                                             const std::vector<face>& outer_faces);

}  // namespace Vannic::Untangle_rearrange
