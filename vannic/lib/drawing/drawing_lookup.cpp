/*
 * Answers lookups on a drawing. `position_table` hashes the positions once for repeated queries,
 * whereas `curve` scans the edge list on each call.
 */
#include "drawing/drawing_lookup.hpp"

#include <algorithm>

#include "drawing/drawing_geometry.hpp"
#include "errors.hpp"

namespace Vannic::Drawing_lookup {

position_table::position_table(const Drawing::t& drawing) {
  table_.reserve(drawing.positions.size());
  for (const auto& [id, p] : drawing.positions) table_[id] = p;
}

const Drawing::point& position_table::at(std::string_view id) const {
  auto found = table_.find(id);
  if (found == table_.end()) throw Invalid_argument("Unknown drawing vertex");
  return found->second;
}

std::vector<Drawing::point> points(const Drawing::t& drawing) {
  std::vector<Drawing::point> out;
  out.reserve(drawing.positions.size());
  for (const auto& entry : drawing.positions) out.push_back(entry.second);
  return out;
}

double scale(const Drawing::t& drawing) {
  // Has to come first, because `points_box` throws on an empty list. Below, positions (0, 0) and
  // (30, 4) give 30, while a single vertex has extent 0 and gives 1.
  if (drawing.positions.empty()) return 1.0;
  return std::max(1.0, Drawing_geometry::extent(Drawing_geometry::points_box(points(drawing))));
}

const Drawing::geometry& curve(const Drawing::t& drawing, std::string_view id) {
  for (const auto& [edge, g] : drawing.edges)
    if (edge == id) return g;
  throw Invalid_argument("Unknown drawing edge");
}

Drawing::t with_edge(const Drawing::t& drawing, std::string_view id, const Drawing::geometry& g) {
  Drawing::t out = drawing;
  // An ID that matches no entry leaves the copy unchanged, where `curve` would throw.
  for (auto& [edge, geometry] : out.edges)
    if (edge == id) geometry = g;
  return out;
}

}  // namespace Vannic::Drawing_lookup
