#pragma once
// One edit of a chain, decoded from an operation name and its JSON arguments.

#include <string>
#include <tuple>
#include <string_view>
#include <variant>

#include "Chain/ChainPoint.hpp"
#include "Chain/ChainValue.hpp"

struct ChainMutation {
  // Payloads compare field by field: texts under canonical equivalence, coordinates as numbers.
  struct Mode {
    std::string mode;
    auto fields() const { return std::tie(mode); }
  };
  struct AddNode {
    ChainPoint point;
    auto fields() const { return std::tie(point); }
  };
  struct AddEdge {
    std::string from, to;
    auto fields() const { return std::tie(from, to); }
  };
  struct RenameNode {
    std::string id, name;
    auto fields() const { return std::tie(id, name); }
  };
  struct Uniform {
    std::string id; bool uniform = false;
    auto fields() const { return std::tie(id, uniform); }
  };
  struct DeleteNode {
    std::string id;
    auto fields() const { return std::tie(id); }
  };
  struct DeleteEdge {
    std::string id;
    auto fields() const { return std::tie(id); }
  };
  struct Weight {
    std::string id, weight;
    auto fields() const { return std::tie(id, weight); }
  };
  struct Routing {
    std::string id, routing;
    auto fields() const { return std::tie(id, routing); }
  };
  struct Endpoints {
    std::string id, from, to;
    auto fields() const { return std::tie(id, from, to); }
  };
  struct MoveNode {
    std::string id; ChainPoint point;
    auto fields() const { return std::tie(id, point); }
  };

  using Edit = std::variant<Mode, AddNode, AddEdge, RenameNode, Uniform, DeleteNode, DeleteEdge, Weight, Routing, Endpoints, MoveNode>;
  Edit edit;

  // Missing or mistyped arguments take their defaults (empty text, not-a-number, false); an
  // unknown operation name throws ChainGraphError "Unsupported native Chain edit.".
  static ChainMutation fromJSON(std::string_view operation, const ChainValue& arguments);

  friend bool operator==(const ChainMutation& a, const ChainMutation& b);
};
