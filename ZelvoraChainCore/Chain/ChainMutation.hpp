#pragma once
// One edit of a chain, decoded from an operation name and its JSON arguments.

#include <string>
#include <string_view>
#include <variant>

#include "Chain/ChainPoint.hpp"
#include "Chain/ChainValue.hpp"

struct ChainMutation {
  struct Mode { std::string mode; friend bool operator==(const Mode&, const Mode&) = default; };
  struct AddNode { ChainPoint point; friend bool operator==(const AddNode&, const AddNode&) = default; };
  struct AddEdge { std::string from, to; friend bool operator==(const AddEdge&, const AddEdge&) = default; };
  struct RenameNode { std::string id, name; friend bool operator==(const RenameNode&, const RenameNode&) = default; };
  struct Uniform { std::string id; bool uniform = false; friend bool operator==(const Uniform&, const Uniform&) = default; };
  struct DeleteNode { std::string id; friend bool operator==(const DeleteNode&, const DeleteNode&) = default; };
  struct DeleteEdge { std::string id; friend bool operator==(const DeleteEdge&, const DeleteEdge&) = default; };
  struct Weight { std::string id, weight; friend bool operator==(const Weight&, const Weight&) = default; };
  struct Routing { std::string id, routing; friend bool operator==(const Routing&, const Routing&) = default; };
  struct Endpoints { std::string id, from, to; friend bool operator==(const Endpoints&, const Endpoints&) = default; };
  struct MoveNode { std::string id; ChainPoint point; friend bool operator==(const MoveNode&, const MoveNode&) = default; };

  using Edit = std::variant<Mode, AddNode, AddEdge, RenameNode, Uniform, DeleteNode, DeleteEdge, Weight, Routing, Endpoints, MoveNode>;
  Edit edit;

  // Missing or mistyped arguments take their defaults (empty text, not-a-number, false); an
  // unknown operation name throws ChainGraphError "Unsupported native Chain edit.".
  static ChainMutation fromJSON(std::string_view operation, const ChainValue& arguments);

  friend bool operator==(const ChainMutation&, const ChainMutation&) = default;
};
