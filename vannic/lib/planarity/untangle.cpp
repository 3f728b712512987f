/*
 * Chooses between two outcomes: a drawing that is present and already untangled moves into the
 * result, while a missing or tangled one leads to a new grid layout.
 */
#include "planarity/untangle.hpp"

#include <utility>

#include "planarity/drawing_validity.hpp"

namespace Vannic::Untangle {

result resolve(const Graph::t& graph, const Planarity::embedding& embedding, std::optional<Drawing::t> drawing,
               const std::function<std::vector<face>()>& outer_faces) {
  if (drawing && Drawing_validity::is_untangled(graph, *drawing)) return Unchanged{std::move(*drawing)};
  auto [layouts, copy] = Untangle_rearrange::generate(graph, embedding, outer_faces());
  return Rearranged{std::move(layouts), std::move(copy)};
}

}  // namespace Vannic::Untangle
