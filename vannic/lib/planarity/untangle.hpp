#pragma once
// Untangling a planar graph: a drawing that is already untangled stays as it is; otherwise every
// component gets a crossing-free straight-line layout on an integer grid around the outer face
// its caller chose. The face listing a caller chooses from, the layout itself and the untangling
// that keeps every vertex in place are reached from here too.

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "drawing/drawing.hpp"
#include "graph.hpp"
#include "planarity/untangle_fixed_node.hpp"
#include "planarity/untangle_rearrange.hpp"

namespace Vannic::Untangle {

using Untangle_rearrange::component_layout;
using Untangle_rearrange::face;
using Untangle_rearrange::faces;
using Untangle_rearrange::generate;
using Untangle_rearrange::start_at;
using Untangle_fixed_node::generate;

struct Unchanged {
  Drawing::t drawing;
};

struct Rearranged {
  std::vector<component_layout> layouts;  // in component order
  Planarity::embedding embedding;         // a copy of the one laid out
};

using result = std::variant<Unchanged, Rearranged>;

// Returns the drawing when it is already untangled, without asking for outer faces; otherwise
// lays the graph out around the outer faces `outer_faces` supplies. Refusals of a drawing that
// does not fit the graph come first.
result resolve(const Graph::t& graph, const Planarity::embedding& embedding, std::optional<Drawing::t> drawing,
               const std::function<std::vector<face>()>& outer_faces);

}  // namespace Vannic::Untangle
