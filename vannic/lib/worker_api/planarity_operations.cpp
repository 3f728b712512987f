// Planarity, drawings and untangling: the operations of this family that are built.
#include "drawing/drawing.hpp"
#include "errors.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity/planarity.hpp"
#include "planarity/untangle.hpp"
#include "planarity/untangle_fixed_node.hpp"
#include "worker_api/operation_table.hpp"
#include "worker_api/planarity_check.hpp"
#include "worker_api/untangle_documents.hpp"
#include "worker_api/worker_api.hpp"

namespace Vannic::Operation_table {

namespace {

// {"planar", "alreadyUntangled", "embedding", "obstructions"}: the first decision only, so a
// non-planar graph reports exactly one obstruction. A given drawing is judged only for a planar
// graph.
Answer planarity_check(const Request& request) {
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

// {"embedding", "components": [{"componentVertexId", "faces"}]}: every face of every component, for
// a client to choose outer faces from.
Answer planarity_untangle_faces(const Request& request) {
  const Graph::t& graph = request.the_graph();
  auto& allocator = request.allocator;
  const auto embedding = Worker_api::require_planar_embedding(graph);
  const auto components = Untangle::faces(graph, embedding);
  const auto component = [&](const std::vector<Untangle::face>& faces) {
    return Json::Object(allocator)
        .add("componentVertexId", faces.front().componentVertexId)
        .add("faces", Json::array_of(faces, allocator, [&](const Untangle::face& f) { return Worker_api::face_json(f, allocator); }))
        .take();
  };
  return Json::Object(allocator)
      .add("embedding", Planarity::embedding_to_json(graph, embedding, allocator))
      .add("components", Json::array_of(components, allocator, component))
      .take();
}

// An untangled drawing comes back as sent; otherwise the grid layouts around the "outerFaces",
// which are read only then.
Answer planarity_untangle(const Request& request) {
  const Graph::t& graph = request.the_graph();
  auto& allocator = request.allocator;
  const auto embedding = Worker_api::require_planar_embedding(graph);
  const Json::Value* sent = Worker_api::member(request.document, "drawing");
  std::optional<Drawing::t> drawing;
  if (sent) drawing = Drawing::of_json(*sent);
  const auto result =
      Untangle::resolve(graph, embedding, std::move(drawing), [&] { return Worker_api::outer_faces(request.document); });
  if (std::holds_alternative<Untangle::Unchanged>(result))
    return Json::Object(allocator).add("unchanged", true).add("drawing", Json::copy(*sent, allocator)).take();
  return Worker_api::untangle_json(graph, std::get<Untangle::Rearranged>(result), allocator);
}

// {"unchanged", "drawing"}: the drawing with its edges rerouted and every vertex where it was, or
// the drawing as sent when it is already untangled.
Answer planarity_untangle_fixed(const Request& request) {
  const Graph::t& graph = request.the_graph();
  auto& allocator = request.allocator;
  const auto embedding = Worker_api::require_planar_embedding(graph);
  const Json::Value* sent = Worker_api::member(request.document, "drawing");
  if (!sent) throw Invalid_argument("Fixed-node untangle requires a drawing");
  const auto result = Untangle_fixed_node::generate(graph, embedding, Drawing::of_json(*sent));
  return Json::Object(allocator)
      .add("unchanged", result.unchanged)
      .add("drawing", result.unchanged ? Json::copy(*sent, allocator) : Drawing::to_json(result.drawing, allocator))
      .take();
}

Answer planarity_boyer_myrvold(const Request& request) {
  return Planarity::to_json(Planarity::run(request.the_graph()), request.allocator);
}

constexpr Entry planarity_entries[] = {
    {"planarity.check", true, planarity_check},
    {"planarity.untangle-faces", true, planarity_untangle_faces},
    {"planarity.untangle", true, planarity_untangle},
    {"planarity.untangle-fixed", true, planarity_untangle_fixed},
    {"planarity.boyer-myrvold", true, planarity_boyer_myrvold},
};

}  // namespace

std::span<const Entry> planarity_operations() { return planarity_entries; }

}  // namespace Vannic::Operation_table
