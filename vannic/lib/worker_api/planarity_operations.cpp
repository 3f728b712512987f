// Planarity, drawings and untangling: the operations of this family that are built.
#include "drawing/drawing.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity/planarity.hpp"
#include "worker_api/operation_table.hpp"
#include "worker_api/planarity_check.hpp"
#include "worker_api/worker_api.hpp"

namespace Vannic::Operation_table {

namespace {

// {"planar", "alreadyUntangled", "embedding", "obstructions"}: the first decision only, so a
// non-planar graph reports exactly one obstruction. A given drawing is judged only for a planar
// graph.
Json::Value planarity_check(const Request& request) {
  const Graph::t& graph = request.the_graph();
  auto& allocator = request.allocator;
  auto decision = Worker_api::check_planarity(graph);
  Json::Value already_untangled = Json::null();
  if (const Json::Value* drawing = Worker_api::member(request.document, "drawing")) {
    already_untangled =
        Json::boolean(decision.embedding && Drawing_validity::is_untangled(graph, Drawing::of_json(*drawing)));
  }
  Json::Array obstructions(allocator);
  if (decision.obstruction) obstructions.push(Planarity::obstruction_to_json(graph, *decision.obstruction, allocator));
  return Json::Object(allocator)
      .add("planar", decision.embedding.has_value())
      .add("alreadyUntangled", std::move(already_untangled))
      .add("embedding", decision.embedding ? Planarity::embedding_to_json(graph, *decision.embedding, allocator) : Json::null())
      .add("obstructions", obstructions.take())
      .take();
}

Json::Value planarity_boyer_myrvold(const Request& request) {
  return Planarity::to_json(Planarity::run(request.the_graph()), request.allocator);
}

constexpr Entry entries[] = {
    {"planarity.check", true, planarity_check},
    {"planarity.boyer-myrvold", true, planarity_boyer_myrvold},
};

}  // namespace

std::span<const Entry> planarity_operations() { return entries; }

}  // namespace Vannic::Operation_table
