/*
 * Converts a parameter to and from a JSON object while carrying members it does not know. fromJSON
 * takes its own members out of a copy of the object and keeps the rest in extraFields; jsonValue
 * starts from that rest and sets its own members again.
 */
#include "Chain/ChainParameter.hpp"

#include "Text/UnicodeText.hpp"

ChainParameter ChainParameter::fromJSON(const ChainValue& json) {
  const auto invalid = [] { return ChainGraphError("Invalid Chain parameter."); };
  const ChainObject* object = json.objectValue();
  if (object == nullptr) throw invalid();
  ChainObject rest = *object;
  const auto required = [&](const char* key) {
    auto text = rest.takeString(key);
    if (!text) throw invalid();
    return std::move(*text);
  };
  ChainParameter parameter;
  parameter.name = required("name");
  parameter.value = required("value");
  parameter.valueExpression = rest.takeString("valueExpression");
  parameter.extraFields = std::move(rest);
  return parameter;
}

ChainValue ChainParameter::jsonValue() const {
  ChainObject members = extraFields;
  members.set("name", ChainValue::string(name));
  members.set("value", ChainValue::string(value));
  // An absent expression leaves the member out altogether instead of writing a null.
  if (valueExpression) members.set("valueExpression", ChainValue::string(*valueExpression));
  return ChainValue::object(std::move(members));
}

// Text is compared by canonical equivalence, so a precomposed letter equals the same letter with a
// combining mark.
bool operator==(const ChainParameter& a, const ChainParameter& b) {
  using UnicodeText::canonicallyEqual;
  return canonicallyEqual(a.name, b.name) && canonicallyEqual(a.value, b.value) &&
         UnicodeText::canonicallyEqualOptional(a.valueExpression, b.valueExpression) && a.extraFields == b.extraFields;
}
