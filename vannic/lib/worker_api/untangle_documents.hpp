#pragma once
// The documents of the untangling operations: boundary steps and faces (written, and read back
// from a client's choice of outer faces) and the grid layouts of the straight-line untangling.

#include <vector>

#include "graph.hpp"
#include "json.hpp"
#include "planarity/untangle.hpp"

namespace Vannic::Worker_api {

// {"edgeId", "fromVertexId"}
Json::Value incidence_json(const Untangle_rearrange::boundary_entry& entry, Json::Allocator& allocator);
// {"componentVertexId", "boundary": [incidence, ...]}
Json::Value face_json(const Untangle::face& face, Json::Allocator& allocator);

// Reads a face: "boundary" first, each step's "fromVertexId" before its "edgeId", then
// "componentVertexId" ("Untangle boundary must be an array", "Untangle <member> must be a string").
Untangle::face face_of_json(const Json::Value& value);

// The request's "outerFaces", in array order ("Untangle outerFaces must be an array").
std::vector<Untangle::face> outer_faces(const Json::Value& request);

// {"embedding", "components": [{"componentVertexId", "positions", "bounds", "outerFace"}, ...]}
Json::Value untangle_json(const Graph::t& graph, const Untangle::Rearranged& result, Json::Allocator& allocator);

}  // namespace Vannic::Worker_api
