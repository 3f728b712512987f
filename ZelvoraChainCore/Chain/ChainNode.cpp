/*
 * Converts a node to and from JSON while keeping members it does not know: reading takes the known
 * ones out and stores the remainder, and writing starts from that remainder.
 */
#include "Chain/ChainNode.hpp"

ChainNode ChainNode::fromJSON(const ChainValue& json) {
  const auto invalid = [] { return ChainGraphError("Invalid Chain node."); };
  const ChainObject* object = json.objectValue();
  if (object == nullptr) throw invalid();
  ChainObject rest = *object;
  ChainNode node;
  const auto text = [&](const char* key) {
    auto text = rest.takeString(key);
    if (!text) throw invalid();
    return std::move(*text);
  };
  const auto coordinate = [&](const char* key) {
    const auto value = rest.take(key);
    const auto number = value ? value->doubleValue() : std::nullopt;
    if (!number) throw invalid();
    return *number;
  };
  node.id = text("id");
  node.name = text("name");
  node.x = coordinate("x");
  node.y = coordinate("y");
  const auto uniform = rest.take("uniform");
  // Unlike the other four members, this one is optional: when absent or not a boolean it reads as
  // false.
  node.uniform = uniform && uniform->boolValue().value_or(false);
  // This must follow every take, or known members would be stored among the extra fields.
  node.extraFields = std::move(rest);
  return node;
}

ChainValue ChainNode::jsonValue() const {
  ChainObject members = extraFields;
  members.set("id", ChainValue::string(id));
  members.set("name", ChainValue::string(name));
  members.set("x", ChainValue::number(ChainValue::numberText(x)));
  members.set("y", ChainValue::number(ChainValue::numberText(y)));
  members.set("uniform", ChainValue::boolean(uniform));
  return ChainValue::object(std::move(members));
}
