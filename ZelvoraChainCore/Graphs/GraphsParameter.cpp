/*
 * Reads a parameter from JSON and writes it back, carrying members it does not know through
 * extraFields.
 */
#include "Graphs/GraphsParameter.hpp"

GraphsParameter GraphsParameter::fromJSON(const ChainValue& json) {
  const ChainObject* object = json.objectValue();
  if (!object) throw ChainGraphError("Invalid Graphs parameter.");
  // A copy, because the members left after the three reads become extraFields.
  ChainObject members = *object;
  auto name = members.takeString("name");
  if (!name) throw ChainGraphError("Invalid Graphs parameter.");
  auto value = members.takeString("value");
  if (!value) throw ChainGraphError("Invalid Graphs parameter.");
  auto valueSource = members.takeString("valueSource");
  return {std::move(*name), std::move(*value), valueSource.value_or(""), std::move(members)};
}

ChainValue GraphsParameter::jsonValue() const {
  // Starts from the extras, so the named fields are set last.
  ChainObject members = extraFields;
  members.set("name", ChainValue::string(name));
  members.set("value", ChainValue::string(value));
  members.set("valueSource", ChainValue::string(valueSource));
  return ChainValue::object(std::move(members));
}
