/*
 * Turns an edit's kind and JSON payload into the matching alternative of the mutation variant. It
 * checks only the kind; whether ids exist or texts make sense is left to the code that applies the
 * edit.
 */
#include "Graphs/GraphsMutation.hpp"

#include <limits>

GraphsMutation GraphsMutation::fromJSON(std::string_view kind, const ChainValue& payload) {
  // Static, so the reference below stays valid when the payload is not an object.
  static const ChainObject none;
  const ChainObject& members = payload.objectValue() ? *payload.objectValue() : none;
  const auto text = [&](const char* key) {
    const ChainValue* value = members.find(key);
    return value && value->stringValue() ? *value->stringValue() : std::string();
  };
  const auto number = [&](const char* key) {
    const ChainValue* value = members.find(key);
    return (value ? value->doubleValue() : std::nullopt).value_or(std::numeric_limits<double>::quiet_NaN());
  };
  // Coordinates sit beside the id and not in a nested object: {"id": "n1", "x": 2, "y": 3} moves
  // n1 to (2, 3).
  const auto point = [&] { return ChainPoint{number("x"), number("y")}; };
  if (kind == "mode") return {Mode{text("mode")}};
  if (kind == "addNode") return {AddNode{point()}};
  if (kind == "addEdge") return {AddEdge{text("from"), text("to")}};
  if (kind == "renameNode") return {RenameNode{text("id"), text("name")}};
  if (kind == "deleteNode") return {DeleteNode{text("id")}};
  if (kind == "deleteEdge") return {DeleteEdge{text("id")}};
  if (kind == "weight") return {Weight{text("id"), text("weight")}};
  if (kind == "routing") return {Routing{text("id"), text("routing")}};
  if (kind == "endpoints") return {Endpoints{text("id"), text("from"), text("to")}};
  if (kind == "moveNode") return {MoveNode{text("id"), point()}};
  throw ChainGraphError("Unsupported Graphs edit.");
}
