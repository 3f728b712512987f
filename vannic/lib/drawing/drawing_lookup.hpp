#pragma once
// Lookups the routers share on a drawing: a vertex's position by ID, the drawing's scale, an
// edge's first curve, and a copy of the drawing with one edge redrawn.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drawing/drawing.hpp"

namespace Vannic::Drawing_lookup {

// Vertex ID → position, filled in list order: a later entry for an ID shadows an earlier one.
// Holds views into the drawing, which must outlive it.
class position_table {
 public:
  explicit position_table(const Drawing::t& drawing);
  // "Unknown drawing vertex" when the ID has no position.
  const Drawing::point& at(std::string_view id) const;

 private:
  std::unordered_map<std::string_view, Drawing::point> table_;
};

// The position points in list order.
std::vector<Drawing::point> points(const Drawing::t& drawing);
// max(1, extent of the box of the positions); 1 when there are none.
double scale(const Drawing::t& drawing);
// The geometry of the first edge entry with this ID; "Unknown drawing edge" when there is none.
const Drawing::geometry& curve(const Drawing::t& drawing, std::string_view id);
// The drawing with every entry of this edge ID redrawn as g.
Drawing::t with_edge(const Drawing::t& drawing, std::string_view id, const Drawing::geometry& g);

}  // namespace Vannic::Drawing_lookup
