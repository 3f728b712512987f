/*
 * Reads an edge by taking the known members out of a copy of its JSON object and keeping the rest
 * as extra fields, which writing uses as its base before setting the known members again.
 */
#include "Graphs/GraphsEdge.hpp"

GraphsEdge GraphsEdge::fromJSON(const ChainValue& json) {
  const ChainObject* object = json.objectValue();
  if (!object) throw ChainGraphError("Invalid Graphs edge.");
  ChainObject members = *object;
  const auto required = [&members](std::string_view key) {
    auto text = members.takeString(key);
    if (!text) throw ChainGraphError("Invalid Graphs edge.");
    return std::move(*text);
  };
  GraphsEdge edge;
  edge.id = required("id");
  edge.from = required("from");
  edge.to = required("to");
  // Only the id and both endpoints are required; a missing weight counts as "1".
  edge.weight = members.takeString("weight").value_or("1");
  edge.weightSource = members.takeString("weightSource").value_or("");
  edge.routing = members.takeString("routing");
  edge.extraFields = std::move(members);
  return edge;
}

ChainValue GraphsEdge::jsonValue() const {
  ChainObject members = extraFields;
  members.set("id", ChainValue::string(id));
  members.set("from", ChainValue::string(from));
  members.set("to", ChainValue::string(to));
  members.set("weight", ChainValue::string(weight));
  members.set("weightSource", ChainValue::string(weightSource));
  if (routing) members.set("routing", ChainValue::string(*routing));
  else members.erase("routing");
  return ChainValue::object(std::move(members));
}
