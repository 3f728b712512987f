// Shapes of the support (positive transitions without self loops): path, hypercube, complete
// bipartite graph, rectangular grid.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <set>

#include "analysis/archetypes.hpp"

namespace Archetypes {

namespace {

int degree(const Adjacency& a, int v) { return static_cast<int>(a[v].size()); }

std::vector<int> sorted_by_index(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

// Expects a symmetric support, which `recognize` checks before calling. Connected with n - 1 edges
// means a tree, and a tree with two leaves and no degree above 2 is a path.
std::optional<std::vector<int>> infer_path(const Adjacency& a,
                                           const std::vector<std::string>& ids) {
  const int n = static_cast<int>(a.size());
  if (n == 1) {
    if (a[0].empty()) return std::vector<int>{0};
    return std::nullopt;
  }
  if (n == 0 || !connected(a) || edge_count(a) != n - 1) return std::nullopt;
  std::vector<int> ends;
  for (int v = 0; v < n; ++v) {
    if (degree(a, v) == 1) ends.push_back(v);
  }
  // Starting from the end with the smaller id fixes the direction of the path whatever the state
  // numbering.
  ends = sorted_indices(ids, ends);
  if (ends.size() != 2) return std::nullopt;
  for (int v = 0; v < n; ++v) {
    if (degree(a, v) == 0 || degree(a, v) > 2) return std::nullopt;
  }
  std::vector<int> order;
  std::vector<bool> taken(n, false);
  int previous = -1;
  std::optional<int> current = ends[0];
  while (current) {
    int v = *current;
    order.push_back(v);
    taken[v] = true;
    // Cleared before the search, so the walk stops at the far end, whose only neighbour is the
    // state just left. With edges 0-2 and 2-1 and a start at 0, the order is 0, 2, 1.
    current.reset();
    for (int w : a[v]) {
      if (w != previous && !taken[w]) {
        current = w;
        break;
      }
    }
    previous = v;
  }
  if (static_cast<int>(order.size()) != n) return std::nullopt;
  return order;
}

std::optional<Hypercube> recognize_hypercube(const Adjacency& a,
                                             const std::vector<std::string>& ids) {
  const int n = static_cast<int>(a.size());
  if (n < 2 || n > max_hypercube_states) return std::nullopt;
  if (!support_symmetric(a) || !connected(a)) return std::nullopt;
  int d = 0;
  // Finds the smallest d with 2^d >= n. For n = 6 that is 3, and the next test rejects it because
  // 8 is not 6.
  for (int reach = 1; reach < n; reach *= 2) ++d;
  if ((1 << d) != n) return std::nullopt;
  for (int v = 0; v < n; ++v) {
    if (degree(a, v) != d) return std::nullopt;
  }
  const auto by_id = sorted_indices(ids, all_states(n));
  const int origin = by_id[0];
  // The degree test above guarantees exactly d neighbours here, so every index k below is valid.
  const auto origin_neighbors = sorted_indices(ids, a[origin]);
  const auto d0 = bfs(a, origin);
  std::vector<std::vector<int>> dk;
  for (int k = 0; k < d; ++k) dk.push_back(bfs(a, origin_neighbors[k]));

  // At most 4096 states, so at most 12 coordinates: a machine word holds every coordinate.
  std::vector<std::uint32_t> coordinate(n, 0);
  bool failed = false;
  for (int v = 0; v < n; ++v) {
    if (d0[v] < 0) {
      failed = true;
      continue;
    }
    for (int k = 0; k < d; ++k) {
      // In a cube, the origin's k-th neighbour is one step nearer to v than the origin if v has
      // coordinate k set, and one step farther if not. For a state with coordinates 0 and 1 set,
      // d0 is 2, and the distances from neighbours 0, 1 and 2 are 1, 1 and 3. Any other difference
      // rules the cube out.
      if (dk[k][v] == d0[v] - 1) {
        coordinate[v] |= std::uint32_t{1} << k;
      } else if (dk[k][v] != d0[v] + 1) {
        failed = true;
      }
    }
  }
  if (failed) return std::nullopt;
  // Every coordinate word is below 2^d = n, so n distinct words use each corner of the cube
  // exactly once.
  if (std::set<std::uint32_t>(coordinate.begin(), coordinate.end()).size() !=
      static_cast<std::size_t>(n)) {
    return std::nullopt;
  }
  // Each state has d distinct neighbours; if all of them differ from it in one bit, they are all
  // its cube neighbours, so no edge is missing or extra.
  for (int v = 0; v < n; ++v) {
    for (int w : a[v]) {
      if (std::popcount(coordinate[v] ^ coordinate[w]) != 1) return std::nullopt;
    }
  }
  Hypercube cube;
  cube.dimension = d;
  cube.origin = origin;
  cube.origin_neighbors = origin_neighbors;
  for (int v : by_id) {
    std::string label(static_cast<std::size_t>(d), '0');
    for (int k = 0; k < d; ++k) {
      // Character k stands for coordinate k, so coordinate 0 is leftmost: word 1 in dimension 3
      // reads "100".
      if (coordinate[v] & (std::uint32_t{1} << k)) label[k] = '1';
    }
    cube.labels.emplace_back(ids[v], std::move(label));
  }
  cube.edge_count = edge_count(a);
  return cube;
}

std::optional<Bipartition> recognize_complete_bipartite_support(
    const Adjacency& a, const std::vector<std::string>& ids) {
  const int n = static_cast<int>(a.size());
  if (n < 2 || !support_symmetric(a) || !connected(a)) return std::nullopt;
  const auto by_id = sorted_indices(ids, all_states(n));
  const auto distance = bfs(a, by_id[0]);
  std::vector<int> side[2];
  // Sides are split by the parity of the distance from the smallest-id state. The connectedness
  // test above keeps -1 out of the index, and walking in id order leaves both sides sorted by id.
  for (int v : by_id) side[distance[v] % 2].push_back(v);
  if (side[0].empty() || side[1].empty()) return std::nullopt;
  const std::vector<int> by_index[2] = {sorted_by_index(side[0]), sorted_by_index(side[1])};
  for (int v = 0; v < n; ++v) {
    const auto& opposite = by_index[1 - distance[v] % 2];
    // Equality with the whole opposite side demands every edge across and forbids any inside a
    // side.
    if (a[v].size() != opposite.size() || sorted_by_index(a[v]) != opposite) return std::nullopt;
  }
  // On equal sizes nothing is swapped, so the side with the smallest id stays left. In a star
  // whose smallest id is a leaf, the centre alone becomes the left side.
  if (side[0].size() > side[1].size()) return Bipartition{side[1], side[0]};
  return Bipartition{side[0], side[1]};
}

namespace {

// One try of the grid recogniser: c0 and k are the two ends of one side.
std::optional<Grid> try_grid(const Adjacency& a, const std::vector<std::string>& ids,
                             const std::vector<int>& d0, int k) {
  const int n = static_cast<int>(a.size());
  // The ends of a side of w cells are w - 1 steps apart.
  const int w = d0[k] + 1;
  if (w < 2 || n % w != 0 || n / w < 2) return std::nullopt;
  const int h = n / w;
  const auto dk = bfs(a, k);
  std::vector<int> cell(n, -1);
  std::vector<int> row_of(n, 0), column_of(n, 0);
  bool failed = false;
  for (int v = 0; v < n; ++v) {
    // With c0 at row 0, column 0 and k at row 0, column w - 1, d0 is row + column and dk is row +
    // w - 1 - column, so s is twice the column. For w = 4, d0 = 3 and dk = 2, s is 4, giving
    // column 2 and row 1.
    int s = d0[v] - dk[v] + w - 1;
    if (s % 2 != 0) {
      failed = true;
      continue;
    }
    int column = s / 2;
    int row = d0[v] - column;
    // The range tests must precede the look-up in `cell`, which they keep in bounds; the last test
    // rejects two states on one cell.
    if (column < 0 || column >= w || row < 0 || row >= h || cell[row * w + column] >= 0) {
      failed = true;
      continue;
    }
    cell[row * w + column] = v;
    row_of[v] = row;
    column_of[v] = column;
  }
  if (failed || std::find(cell.begin(), cell.end(), -1) != cell.end()) return std::nullopt;
  // Distances alone do not prove the shape, so each state's neighbours are compared with those its
  // cell should have.
  for (int v = 0; v < n; ++v) {
    const int r = row_of[v], c = column_of[v];
    std::vector<int> expected;
    if (r > 0) expected.push_back(cell[(r - 1) * w + c]);
    if (r + 1 < h) expected.push_back(cell[(r + 1) * w + c]);
    if (c > 0) expected.push_back(cell[r * w + c - 1]);
    if (c + 1 < w) expected.push_back(cell[r * w + c + 1]);
    if (sorted_by_index(expected) != sorted_by_index(a[v])) return std::nullopt;
  }
  Grid grid;
  grid.rows = std::min(h, w);
  grid.columns = std::max(h, w);
  for (int v : sorted_indices(ids, all_states(n))) {
    // A grid taller than it is wide is transposed, so that rows is the shorter side: with h = 3
    // and w = 2, row 2, column 1 becomes row 1, column 2.
    if (h <= w) {
      grid.coordinates.push_back({ids[v], row_of[v], column_of[v]});
    } else {
      grid.coordinates.push_back({ids[v], column_of[v], row_of[v]});
    }
  }
  return grid;
}

}  // namespace

std::optional<Grid> recognize_rectangular_grid_support(const Adjacency& a,
                                                       const std::vector<std::string>& ids) {
  const int n = static_cast<int>(a.size());
  if (n < 4 || !support_symmetric(a) || !connected(a)) return std::nullopt;
  std::vector<int> corners;
  for (int v = 0; v < n; ++v) {
    if (degree(a, v) < 2 || degree(a, v) > 4) return std::nullopt;
    if (degree(a, v) == 2) corners.push_back(v);
  }
  corners = sorted_indices(ids, corners);
  if (corners.size() != 4) return std::nullopt;
  const auto d0 = bfs(a, corners[0]);
  // The diagonal corner may come up before an adjacent one and has to fail in `try_grid`. In a 3
  // by 4 grid it gives w = 6 and h = 2, which divides evenly, but then every state lands in row 0
  // and cells collide.
  for (std::size_t t = 1; t < corners.size(); ++t) {
    if (auto grid = try_grid(a, ids, d0, corners[t])) return grid;
  }
  return std::nullopt;
}

}  // namespace Archetypes
