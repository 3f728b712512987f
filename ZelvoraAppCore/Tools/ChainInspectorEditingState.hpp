#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"

namespace zelvora {

// The texts being typed into the inspector: the node name field and one weight field per edge.
// They follow the document except in the field that has keyboard focus, and a committed field
// becomes an edit of the chain.
struct ChainInspectorEditingState {
  // The identity of a field, used as the identity of the focused one.
  struct Field {
    enum class Kind { name, weight };
    Kind kind = Kind::name;
    // The node of a name field, the edge of a weight field.
    std::string id;

    static Field name(std::string nodeID) { return {Kind::name, std::move(nodeID)}; }
    static Field weight(std::string edgeID) { return {Kind::weight, std::move(edgeID)}; }
    friend bool operator==(const Field&, const Field&) = default;
  };

  // An edit for the chain model: "renameNode" {id, name} or "weight" {id, weight}.
  struct Mutation {
    std::string operation;
    EngineJSON arguments;
    friend bool operator==(const Mutation&, const Mutation&) = default;
  };

  std::string name;
  // Edge id -> text of its weight field.
  std::map<std::string, std::string> weights;

  // Takes the selected node's name (unless its name field has focus) and every edge's weight
  // (except the focused weight field's text) from the document.
  void synchronize(const ::ChainCanvasSnapshot& snapshot, const std::optional<std::string>& selectedNodeID,
                   const std::optional<Field>& focused);

  // The edit a committed field asks for; nothing when its text is unchanged, blank (a name) or
  // names no edge or node.
  std::optional<Mutation> mutation(const Field& field, const ::ChainCanvasSnapshot& snapshot) const;

  friend bool operator==(const ChainInspectorEditingState&, const ChainInspectorEditingState&) = default;
};

} // namespace zelvora

template <> struct std::hash<zelvora::ChainInspectorEditingState::Field> {
  std::size_t operator()(const zelvora::ChainInspectorEditingState::Field& field) const noexcept {
    return std::hash<std::string>{}(field.id) * 2 + (field.kind == zelvora::ChainInspectorEditingState::Field::Kind::weight);
  }
};
