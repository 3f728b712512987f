#pragma once
// One canvas or inspector edit of a graphs-workspace graph.

#include <string>
#include <string_view>
#include <variant>

#include "Chain/ChainPoint.hpp"
#include "Chain/ChainValue.hpp"

struct GraphsMutation {
  struct Mode {
    std::string mode;
    friend bool operator==(const Mode&, const Mode&) = default;
  };
  struct AddNode {
    ChainPoint point;
    friend bool operator==(const AddNode&, const AddNode&) = default;
  };
  struct AddEdge {
    std::string from, to;
    friend bool operator==(const AddEdge&, const AddEdge&) = default;
  };
  struct RenameNode {
    std::string id, name;
    friend bool operator==(const RenameNode&, const RenameNode&) = default;
  };
  struct DeleteNode {
    std::string id;
    friend bool operator==(const DeleteNode&, const DeleteNode&) = default;
  };
  struct DeleteEdge {
    std::string id;
    friend bool operator==(const DeleteEdge&, const DeleteEdge&) = default;
  };
  struct Weight {
    std::string id, weight;
    friend bool operator==(const Weight&, const Weight&) = default;
  };
  struct Routing {
    std::string id, routing;
    friend bool operator==(const Routing&, const Routing&) = default;
  };
  struct Endpoints {
    std::string id, from, to;
    friend bool operator==(const Endpoints&, const Endpoints&) = default;
  };
  struct MoveNode {
    std::string id;
    ChainPoint point;
    friend bool operator==(const MoveNode&, const MoveNode&) = default;
  };

  using Edit = std::variant<Mode, AddNode, AddEdge, RenameNode, DeleteNode, DeleteEdge, Weight, Routing, Endpoints, MoveNode>;
  Edit edit;

  // A payload that is not an object counts as empty; missing or mistyped texts read as empty and
  // coordinates as not-a-number. An unknown kind throws ChainGraphError "Unsupported Graphs edit.".
  static GraphsMutation fromJSON(std::string_view kind, const ChainValue& payload);

  friend bool operator==(const GraphsMutation&, const GraphsMutation&) = default;
};
