/*
 * Turns a rotation system into a dart map and the map into integer coordinates. The caller's outer
 * faces are matched against the untouched faces first; triangulation then adds diagonals to the
 * same map, and each larger component is peeled into an order and rebuilt in reverse, vertex by
 * vertex. The map and the workspace are indexed by vertices and darts of the whole graph, so
 * components share them without clashing. Internal inconsistencies raise Failure, while a bad
 * embedding or face choice raises Invalid_argument.
 */
#include "planarity/untangle_rearrange.hpp"

#include <algorithm>
#include <string_view>

namespace Vannic::Untangle_rearrange {

namespace {

std::size_t at(int index) { return static_cast<std::size_t>(index); }

// Calls `visit` with every dart leaving the vertex, in rotation order (`incidences` without the
// list).
template <class Visit>
void for_each_dart(const planar_map& map, int vertex, Visit&& visit) {
  const int first = map.first_dart[at(vertex)];
  if (first < 0) return;
  int d = first;
  do {
    visit(d);
    d = map.rotation_next[at(d)];
  } while (d != first);
}

}  // namespace

vertex_pair key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// The size is a power of two so that a mask can replace the remainder: 5 pairs need at least 10
// slots and get 16, with mask 15. Zero pairs still get two slots, which keeps lookups in an empty
// table valid.
pair_table::pair_table(std::size_t pairs) {
  std::size_t size = 2;
  while (size < 2 * pairs) size *= 2;  // at most half full
  keys_.assign(size, empty);
  darts_.assign(size, -1);
  mask_ = size - 1;
}

// Linear probing from a hashed start, wrapping at the mask. The loop ends because the table,
// filled within its planned size, keeps free slots.
std::size_t pair_table::slot(std::uint64_t key) const {
  std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  while (keys_[i] != key && keys_[i] != empty) i = (i + 1) & mask_;
  return i;
}

namespace {

// The lesser index fills the upper 32 bits, so (1, 2) becomes 4294967298. Going through uint32
// keeps a sign from spreading into the other half, and no pair of valid indices gives the all-ones
// marker of a free slot.
std::uint64_t packed(vertex_pair p) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.first)) << 32) | static_cast<std::uint32_t>(p.second);
}

}  // namespace

// A free slot still holds its initial dart of -1, so an absent pair needs no separate test.
int pair_table::find(vertex_pair p) const { return darts_[slot(packed(p))]; }

bool pair_table::insert(vertex_pair p, int dart) {
  const std::uint64_t key = packed(p);
  const std::size_t i = slot(key);
  if (keys_[i] == key) return false;
  keys_[i] = key;
  darts_[i] = dart;
  return true;
}

void pair_table::assign(vertex_pair p, int dart) {
  const std::uint64_t key = packed(p);
  const std::size_t i = slot(key);
  keys_[i] = key;
  darts_[i] = dart;
}

// Builds the map in dependent stages: choose the kept edges, link the rotations, split into
// components, then walk the faces. Dropped loops and parallel edges keep their slot numbers, so d
// / 2 remains the graph's edge index for any dart of an original edge.
planar_map prepare(const Graph::t& graph, const embedding& rotation) {
  if (!Planarity::verify_embedding(graph, rotation))
    throw Invalid_argument("Untangle requires a valid planar embedding of this graph");
  const int n = graph.vertex_count();
  const int m = graph.edge_count();
  planar_map map;
  map.graph = &graph;
  map.edge_count = m;

  // The simple graph: the first edge between each pair of distinct vertices.
  std::vector<char> kept(at(m), 0);
  // A simple planar graph on n >= 3 vertices has at most 3n - 6 edges, so m + 3n leaves room for
  // the diagonals. The dart arrays below allow two darts for each of these pairs.
  map.pair_darts = pair_table(at(m) + 3 * at(n));
  for (int e = 0; e < m; ++e) {
    const auto& edge = graph.edge(e);
    if (edge.from != edge.to && map.pair_darts.insert(key(edge.from, edge.to), 2 * e)) kept[at(e)] = 1;
  }

  const std::size_t darts = 2 * at(m) + 6 * at(n);
  map.origin.assign(darts, -1);
  map.rotation_next.assign(darts, -1);
  map.rotation_prev.assign(darts, -1);
  map.first_dart.assign(at(n), -1);
  for (int v = 0; v < n; ++v) {
    int first = -1;
    int previous = -1;
    for (int d : rotation[at(v)]) {
      // Skipping a dropped edge joins its neighbours in the rotation directly, which preserves the
      // cyclic order of the rest.
      if (!kept[at(d / 2)]) continue;
      map.origin[at(d)] = v;
      if (first < 0) {
        first = d;
      } else {
        map.rotation_next[at(previous)] = d;
        map.rotation_prev[at(d)] = previous;
      }
      previous = d;
    }
    if (first < 0) continue;
    map.first_dart[at(v)] = first;
    // Closes the ring. A vertex with a single dart becomes its own successor and predecessor.
    map.rotation_next[at(previous)] = first;
    map.rotation_prev[at(first)] = previous;
  }

  // Components, numbered by their first vertex in the vertex order.
  std::vector<int> component(at(n), -1);
  // The search relies on the finished origins of all kept darts, because target reads the origin
  // of the twin. Vertices are numbered when pushed, so none enters the stack twice.
  std::vector<int> stack;
  int count = 0;
  for (int root : graph.vertex_order()) {
    if (component[at(root)] >= 0) continue;
    component[at(root)] = count;
    stack.push_back(root);
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      for_each_dart(map, v, [&](int d) {
        const int w = target(map, d);
        if (component[at(w)] >= 0) return;
        component[at(w)] = count;
        stack.push_back(w);
      });
    }
    ++count;
  }
  map.members.resize(at(count));
  for (int v : graph.vertex_order()) map.members[at(component[at(v)])].push_back(v);

  // Faces, in the order their first dart is met.
  map.faces.resize(at(count));
  std::vector<char> visited(2 * at(m), 0);
  for (int c = 0; c < count; ++c) {
    auto& found = map.faces[at(c)];
    for (int v : map.members[at(c)]) {
      for_each_dart(map, v, [&](int d) {
        if (visited[at(d)]) return;
        found.push_back(walk_face(map, d));
        for (int x : found.back()) visited[at(x)] = 1;
      });
    }
    // An isolated vertex has no dart to walk, yet it gets an empty face so that a caller can
    // choose one for its component too.
    if (found.empty()) found.emplace_back();
  }
  return map;
}

std::vector<std::vector<face>> faces(const Graph::t& graph, const embedding& rotation) {
  const planar_map map = prepare(graph, rotation);
  std::vector<std::vector<face>> out;
  out.reserve(map.members.size());
  for (std::size_t c = 0; c < map.members.size(); ++c) {
    const int first = map.members[c].front();
    auto& listed = out.emplace_back();
    listed.reserve(map.faces[c].size());
    for (const auto& darts : map.faces[c]) listed.push_back(face_of_boundary(map, first, darts));
  }
  return out;
}

// The face step is a permutation of the darts in use, so the walk must return to its start. For a
// lone edge with darts 0 and 1, it goes from 0 to rotation_next[1] = 1, then to rotation_next[0] =
// 0, giving a face of two darts.
dart_list walk_face(const planar_map& map, int dart) {
  const auto next = [&](int d) { return map.rotation_next[at(d ^ 1)]; };
  std::size_t length = 1;
  for (int d = next(dart); d != dart; d = next(d)) ++length;
  dart_list out;
  out.reserve(length);  // one allocation per face
  out.push_back(dart);
  for (int d = next(dart); d != dart; d = next(d)) out.push_back(d);
  return out;
}

face face_of_boundary(const planar_map& map, int vertex, const dart_list& darts) {
  const Graph::t& graph = *map.graph;
  face out{graph.vertex_id(vertex), {}};
  out.boundary.reserve(darts.size());
  for (int d : darts) out.boundary.push_back({graph.edge_id(d / 2), graph.vertex_id(map.origin[at(d)])});
  return out;
}

dart_list incidences(const planar_map& map, int vertex) {
  dart_list out;
  for_each_dart(map, vertex, [&](int d) { out.push_back(d); });
  return out;
}

// The table stores one dart per unordered pair, so the twin is returned when the stored dart
// leaves w instead of u.
int dart_between(const planar_map& map, int u, int w) {
  const int d = map.pair_darts.find(key(u, w));
  if (d < 0) throw Failure("Untangle dart lookup invariant");
  return map.origin[at(d)] == u ? d : d ^ 1;
}

// Cuts the stretch from a to b off its face. Afterwards d1 stands in for that stretch on the
// remaining face, while d2 follows b and leads back to a, closing the cut-off part; when b
// directly follows a, that part is a triangle. Both ends must be distinct vertices with darts
// already in their rings.
int add_diagonal(planar_map& map, int a, int b) {
  const int u = map.origin[at(a)];
  const int w = target(map, b);
  // The old neighbours p and q are read before any relinking, since the writes below replace these
  // links.
  const int p = map.rotation_prev[at(a)];
  const int back = b ^ 1;
  const int q = map.rotation_next[at(back)];
  const int k = map.edge_count;
  if (2 * at(k) + 1 >= map.origin.size()) throw Failure("Untangle face triangulation invariant");
  ++map.edge_count;
  const int d1 = 2 * k;
  const int d2 = 2 * k + 1;
  map.origin[at(d1)] = u;
  map.origin[at(d2)] = w;

  map.rotation_next[at(p)] = d1;
  map.rotation_prev[at(d1)] = p;
  map.rotation_next[at(d1)] = a;
  map.rotation_prev[at(a)] = d1;

  map.rotation_next[at(back)] = d2;
  map.rotation_prev[at(d2)] = back;
  map.rotation_next[at(d2)] = q;
  map.rotation_prev[at(q)] = d2;

  map.pair_darts.assign(key(u, w), d1);
  return d1;
}

// Keeps the shrinking face as a linked ring over positions in arr and works through a queue of
// corners. Position i stands for the corner where arr[i] leaves; cutting it joins the vertices
// before and after that corner. With at most k first entries and two more per cut, the queue stays
// within 3k.
void triangulate_face(planar_map& map, const dart_list& darts) {
  const int k = static_cast<int>(darts.size());
  if (k <= 3) return;
  dart_list arr = darts;
  std::vector<int> prev(at(k));
  std::vector<int> next(at(k));
  std::vector<char> alive(at(k), 1);
  std::vector<int> queue;
  queue.reserve(3 * at(k));
  for (int i = 0; i < k; ++i) {
    prev[at(i)] = (i + k - 1) % k;
    next[at(i)] = (i + 1) % k;
    queue.push_back(i);
  }
  std::size_t head = 0;
  int remaining = k;
  while (remaining > 3) {
    if (head == queue.size()) throw Failure("Untangle face triangulation invariant");
    const int i = queue[head++];
    if (!alive[at(i)]) continue;
    const int j = prev[at(i)];
    const int l = next[at(i)];
    const int u = map.origin[at(arr[at(j)])];
    const int w = target(map, arr[at(i)]);
    // Equal ends would make a loop, and a joined pair would get a second edge. On the path a-b-c,
    // walked as a-b, b-c, c-b, b-a, the corner at a has b on both sides and is skipped; the corner
    // at b then joins a to c and leaves three darts.
    if (u == w || map.pair_darts.contains(key(u, w))) continue;
    arr[at(j)] = add_diagonal(map, arr[at(j)], arr[at(i)]);
    alive[at(i)] = 0;
    next[at(j)] = l;
    prev[at(l)] = j;
    --remaining;
    // Replacing arr[j] alters just the corners at j and l, so these two are tried again. A corner
    // skipped earlier stays unusable until one of its neighbours changes.
    queue.push_back(j);
    queue.push_back(l);
  }
}

workspace make_workspace(int n) {
  const std::size_t size = at(n);
  workspace ws;
  ws.present.assign(size, 0);
  ws.on_contour.assign(size, 0);
  ws.contour_next.assign(size, -1);
  ws.contour_prev.assign(size, -1);
  ws.chords.assign(size, 0);
  ws.offset.assign(size, 0);
  ws.x.assign(size, 0);
  ws.y.assign(size, 0);
  ws.left.assign(size, -1);
  ws.right.assign(size, -1);
  return ws;
}

// Requires a triangulated component and workspace entries still in their initial state. The
// contour ring runs v1, v2, apex in contour_next order, so following contour_prev from v1 passes
// along the top from left to right.
canonical canonical_order(const planar_map& map, workspace& ws, const std::vector<int>& members, int outer) {
  const dart_list triangle = walk_face(map, outer);
  if (triangle.size() != 3) throw Failure("Untangle triangular outside face invariant");
  const int v1 = map.origin[at(outer)];
  const int v2 = target(map, outer);
  const int apex = target(map, triangle[1]);

  for (int v : members) ws.present[at(v)] = 1;
  for (int v : {v1, v2, apex}) ws.on_contour[at(v)] = 1;
  ws.contour_next[at(v1)] = v2;
  ws.contour_next[at(v2)] = apex;
  ws.contour_next[at(apex)] = v1;
  ws.contour_prev[at(v2)] = v1;
  ws.contour_prev[at(apex)] = v2;
  ws.contour_prev[at(v1)] = apex;

  // Peels the contour from the apex down to the base edge v1-v2: a vertex may go when no chord of
  // the contour touches it. Vertices come out in reverse canonical order.
  std::vector<int> queue{apex};
  std::size_t head = 0;
  canonical out{v1, v2, {}};
  const std::size_t k = members.size();
  if (k >= 3) out.order.reserve(k - 2);
  for (std::size_t pass = 0; k >= 3 && pass < k - 2; ++pass) {
    int v = -1;
    while (v < 0) {
      if (head == queue.size()) throw Failure("Untangle canonical ordering invariant");
      const int candidate = queue[head++];
      const std::size_t c = at(candidate);
      // Queue entries can be stale or repeated: a vertex may have been peeled or gained a chord
      // since it was pushed. The conditions are therefore tested again when it is taken out.
      if (ws.present[c] && ws.on_contour[c] && candidate != v1 && candidate != v2 && ws.chords[c] == 0) v = candidate;
    }
    const int nxt = ws.contour_next[at(v)];
    const int prv = ws.contour_prev[at(v)];

    // The neighbours still present, from nxt round to prv: the part of the contour below v,
    // left to right.
    std::vector<int> nbrs;
    const int start = dart_between(map, v, nxt);
    for (int d = start;; d = map.rotation_next[at(d)]) {
      const int w = target(map, d);
      if (ws.present[at(w)]) nbrs.push_back(w);
      if (w == prv) break;
      if (map.rotation_next[at(d)] == start) throw Failure("Untangle canonical ordering invariant");
    }
    ws.present[at(v)] = 0;
    ws.on_contour[at(v)] = 0;

    // Drops v from the ring by linking its present neighbours in sequence. This precedes the chord
    // count, which must recognise the new contour edges in order to leave them out.
    int r = nxt;
    for (std::size_t i = 1; i < nbrs.size(); ++i) {
      const int w = nbrs[i];
      ws.contour_prev[at(r)] = w;
      ws.contour_next[at(w)] = r;
      r = w;
    }

    bool exposed = false;
    for (int w : nbrs) {
      if (ws.on_contour[at(w)]) continue;
      // A newly exposed vertex: count its chords to the contour as it now stands. A chord
      // between two new vertices is counted when the later one joins, at both of its ends, so
      // each chord is counted once at each end.
      exposed = true;
      ws.on_contour[at(w)] = 1;
      for_each_dart(map, w, [&](int d) {
        const int x = target(map, d);
        if (ws.present[at(x)] && ws.on_contour[at(x)] && x != ws.contour_next[at(w)] && x != ws.contour_prev[at(w)]) {
          ++ws.chords[at(w)];
          ++ws.chords[at(x)];
        }
      });
    }
    // With nothing exposed, v closed a triangle on nxt and prv, so the edge between them was a
    // chord until now. The base edge is excepted because it has been on the contour from the start
    // and was never counted.
    if (!exposed && !((nxt == v1 && prv == v2) || (nxt == v2 && prv == v1))) {
      // The chord nxt-prv has become a contour edge.
      --ws.chords[at(nxt)];
      --ws.chords[at(prv)];
    }

    // A peeled vertex has no chords of its own, so counts can fall only at nxt and prv. Both are
    // in nbrs, as are the newly exposed vertices, and so no vertex that becomes free is missed.
    for (int w : nbrs)
      if (w != v1 && w != v2 && ws.chords[at(w)] == 0) queue.push_back(w);
    out.order.emplace_back(v, std::move(nbrs));
  }
  std::reverse(out.order.begin(), out.order.end());
  return out;
}

// Adds vertices in canonical order, storing x relative to a parent so that moving a whole part of
// the picture changes one offset. For three vertices, the base distance grows from 0 to 2 and the
// third lands at (1, 1), between (0, 0) and (2, 0). A fourth one covering it goes to (2, 2), while
// the base end moves to (4, 0) and the covered vertex to (2, 1).
std::vector<grid_position> coordinates(const planar_map& map, workspace& ws, const std::vector<int>& members,
                                       int outer) {
  const canonical order = canonical_order(map, ws, members, outer);
  ws.right[at(order.v1)] = order.v2;
  auto& offset = ws.offset;
  for (const auto& [v, nbrs] : order.order) {
    if (nbrs.size() < 2) throw Failure("Untangle canonical neighbor interval invariant");
    const int wp = nbrs.front();
    const int wp1 = nbrs[1];
    const int wq = nbrs.back();
    // Shift everything from wp1 on by one and everything from wq on by one more.
    offset[at(wp1)] += 1;
    offset[at(wq)] += 1;
    int s = 0;  // x(wq) - x(wp)
    for (std::size_t i = 1; i < nbrs.size(); ++i) s += offset[at(nbrs[i])];
    // The new vertex sits where the line of slope 1 from wp meets the line of slope -1 from wq.
    // Here a is twice its x distance from wp and b twice its height, so both must be even to give
    // a grid point.
    const int a = s + ws.y[at(wq)] - ws.y[at(wp)];
    const int b = s + ws.y[at(wq)] + ws.y[at(wp)];
    if (a % 2 != 0 || b % 2 != 0) throw Failure("Untangle integer coordinate invariant");
    offset[at(v)] = a / 2;
    ws.y[at(v)] = b / 2;
    // From here wq hangs from v instead of from the chain below it, so its offset becomes the rest
    // of the span.
    offset[at(wq)] = s - offset[at(v)];
    if (wp1 != wq) {
      // v covers wp1 ... w(q-1): they move with it from now on.
      ws.left[at(v)] = wp1;
      offset[at(wp1)] -= offset[at(v)];
      // Cuts the covered chain before wq; otherwise wq would be reached both through this chain
      // and through v. Offsets inside the chain stay relative to one another, so only its first
      // vertex needed adjusting.
      ws.right[at(nbrs[nbrs.size() - 2])] = -1;
    }
    ws.right[at(wp)] = v;
    ws.right[at(v)] = wq;
  }

  // Absolute x: each offset is relative to the parent in the tree of left and right links.
  std::vector<std::pair<int, int>> stack{{order.v1, 0}};
  while (!stack.empty()) {
    const auto [u, parent_x] = stack.back();
    stack.pop_back();
    ws.x[at(u)] = offset[at(u)] + parent_x;
    for (int child : {ws.left[at(u)], ws.right[at(u)]})
      if (child >= 0) stack.emplace_back(child, ws.x[at(u)]);
  }

  const Graph::t& graph = *map.graph;
  std::vector<grid_position> out;
  out.reserve(members.size());
  for (int u : members) out.push_back({graph.vertex_id(u), ws.x[at(u)], ws.y[at(u)]});
  return out;
}

// Validates the whole choice of faces before changing the map, then lays out the components one
// after another. The first step of a chosen boundary also fixes the base edge: it runs from (0, 0)
// to (2k - 4, 0) in a component of k >= 3 vertices.
std::pair<std::vector<component_layout>, embedding> generate(const Graph::t& graph, const embedding& rotation,
                                                             const std::vector<face>& outer_faces) {
  planar_map map = prepare(graph, rotation);
  const std::size_t components = map.members.size();

  // Keys and pointers refer into outer_faces, which stays alive and unmodified throughout the
  // call.
  std::unordered_map<std::string_view, const face*> chosen;
  chosen.reserve(outer_faces.size());
  for (const auto& f : outer_faces)
    if (!chosen.emplace(f.componentVertexId, &f).second)
      throw Invalid_argument("Untangle requires one outside face per component");
  // Equal counts, together with a successful lookup for each component below, leave no face naming
  // an unknown component or a vertex other than its component's first.
  if (chosen.size() != components) throw Invalid_argument("Untangle requires one outside face per component");

  // The chosen face of each component, as a dart list starting where the caller's boundary does.
  std::vector<dart_list> outer(components);
  for (std::size_t c = 0; c < components; ++c) {
    const int first = map.members[c].front();
    const auto found = chosen.find(graph.vertex_id(first));
    if (found == chosen.end()) throw Invalid_argument("Untangle is missing a component's outside face");
    const face& wanted = *found->second;
    bool matched = false;
    for (const auto& f : map.faces[c]) {
      if (f.empty() && wanted.boundary.empty()) {
        matched = true;  // an isolated vertex
        break;
      }
      if (f.empty() || wanted.boundary.empty()) continue;
      const auto& [edge_id, from_id] = wanted.boundary.front();
      // An edge together with the vertex it is left from identifies one dart, so the caller may
      // start the boundary at any step. The full comparison that follows still checks the order of
      // all steps.
      auto rotated = rotate_to(
          [&](int d) { return graph.edge_id(d / 2) == edge_id && graph.vertex_id(map.origin[at(d)]) == from_id; }, f);
      if (!rotated || rotated->size() != wanted.boundary.size()) continue;
      if (face_of_boundary(map, first, *rotated) == wanted) {
        outer[c] = std::move(*rotated);
        matched = true;
        break;
      }
    }
    if (!matched) throw Invalid_argument("Untangle outside face does not belong to this embedding");
  }

  // Once the diagonals are left out again, the triangle on the first dart of each chosen face
  // bounds the picture, and so the chosen face is the unbounded one.
  for (const auto& component : map.faces)
    for (const auto& f : component) triangulate_face(map, f);

  workspace ws = make_workspace(graph.vertex_count());
  std::vector<component_layout> layouts;
  layouts.reserve(components);
  for (std::size_t c = 0; c < components; ++c) {
    const auto& members = map.members[c];
    std::vector<grid_position> positions;
    // A lone vertex must be handled first, since its outer dart list is empty and front() would
    // have nothing to read. Two vertices have no triangle to peel, so the chosen dart simply runs
    // from x = 0 to x = 1.
    if (members.size() == 1) {
      positions.push_back({graph.vertex_id(members.front()), 0, 0});
    } else if (members.size() == 2) {
      const int origin = map.origin[at(outer[c].front())];
      for (int v : members) positions.push_back({graph.vertex_id(v), v == origin ? 0 : 1, 0});
    } else {
      positions = coordinates(map, ws, members, outer[c].front());
    }
    grid_bounds bounds{positions.front().x, positions.front().y, positions.front().x, positions.front().y};
    for (const auto& p : positions) {
      bounds.minX = std::min(bounds.minX, p.x);
      bounds.minY = std::min(bounds.minY, p.y);
      bounds.maxX = std::max(bounds.maxX, p.x);
      bounds.maxY = std::max(bounds.maxY, p.y);
    }
    const face& wanted = *chosen.at(graph.vertex_id(members.front()));
    layouts.push_back({wanted.componentVertexId, std::move(positions), bounds, wanted});
  }
  return {std::move(layouts), rotation};
}

}  // namespace Vannic::Untangle_rearrange
