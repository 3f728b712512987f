/*
 * Converts between the untangling types and their JSON documents. The writing functions nest:
 * untangle_json uses face_json for the outer face of a layout, and face_json uses incidence_json
 * for its steps, with one allocator passed down throughout. In the other direction outer_faces
 * calls face_of_json for the array's elements, and a malformed member is refused with
 * Invalid_argument. Reading goes by member name, so what face_json writes can be read back by
 * face_of_json.
 */
#include "worker_api/untangle_documents.hpp"

#include <string>

#include "errors.hpp"

namespace Vannic::Worker_api {

namespace {

// The key serves both the lookup and the message, as in "Untangle edgeId must be a string". An
// absent member is refused like one of the wrong type.
std::string string_member(const Json::Value& value, const char* key) {
  const auto text = Json::as_string(Json::member(value, key));
  if (!text) throw Invalid_argument(std::string("Untangle ") + key + " must be a string");
  return std::string(*text);
}

}  // namespace

Json::Value incidence_json(const Untangle_rearrange::boundary_entry& entry, Json::Allocator& allocator) {
  return Json::Object(allocator).add("edgeId", entry.edgeId).add("fromVertexId", entry.fromVertexId).take();
}

Json::Value face_json(const Untangle::face& face, Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("componentVertexId", face.componentVertexId)
      .add("boundary", Json::array_of(face.boundary, allocator, [&](const auto& entry) { return incidence_json(entry, allocator); }))
      .take();
}

Untangle::face face_of_json(const Json::Value& value) {
  const Json::Value* boundary = Json::member(value, "boundary");
  // The type has to be known before Size and GetArray below, which RapidJSON allows on arrays
  // only. An empty array passes and gives an empty boundary.
  if (boundary == nullptr || !boundary->IsArray()) throw Invalid_argument("Untangle boundary must be an array");
  Untangle::face face;
  face.boundary.reserve(boundary->Size());
  for (const auto& step : boundary->GetArray()) {
    // Read ahead of the braces on the next line, which evaluate left to right and would otherwise
    // check "edgeId" first.
    std::string from = string_member(step, "fromVertexId");
    face.boundary.push_back({string_member(step, "edgeId"), std::move(from)});
  }
  face.componentVertexId = string_member(value, "componentVertexId");
  return face;
}

std::vector<Untangle::face> outer_faces(const Json::Value& request) {
  const Json::Value* faces = Json::member(request, "outerFaces");
  if (faces == nullptr || !faces->IsArray()) throw Invalid_argument("Untangle outerFaces must be an array");
  std::vector<Untangle::face> out;
  out.reserve(faces->Size());
  // One malformed face ends the whole read, since the exception leaves the loop and the faces
  // gathered so far are dropped.
  for (const auto& face : faces->GetArray()) out.push_back(face_of_json(face));
  return out;
}

Json::Value untangle_json(const Graph::t& graph, const Untangle::Rearranged& result, Json::Allocator& allocator) {
  // The layout and position converters are lambdas so that they share the caller's allocator; the
  // finished value refers to its memory and must not outlive it.
  const auto component = [&](const Untangle::component_layout& layout) {
    const auto position = [&](const Untangle_rearrange::grid_position& p) {
      return Json::Object(allocator).add("vertexId", p.vertexId).add("x", p.x).add("y", p.y).take();
    };
    const auto& b = layout.bounds;
    return Json::Object(allocator)
        .add("componentVertexId", layout.componentVertexId)
        .add("positions", Json::array_of(layout.positions, allocator, position))
        .add("bounds", Json::Object(allocator).add("minX", b.minX).add("minY", b.minY).add("maxX", b.maxX).add("maxY", b.maxY).take())
        .add("outerFace", face_json(layout.outerFace, allocator))
        .take();
  };
  return Json::Object(allocator)
      .add("embedding", Planarity::embedding_to_json(graph, result.embedding, allocator))
      .add("components", Json::array_of(result.layouts, allocator, component))
      .take();
}

}  // namespace Vannic::Worker_api
