/*
 * Converts one edge between JSON and a typed record without losing members it does not know:
 * reading takes the known members out of a copy and keeps the rest in extraFields, and writing
 * starts from that rest.
 */
#include "Chain/ChainEdge.hpp"

#include "Text/UnicodeText.hpp"

ChainEdge ChainEdge::fromJSON(const ChainValue& json) {
  const auto invalid = [] { return ChainGraphError("Invalid Chain edge."); };
  const ChainObject* object = json.objectValue();
  if (object == nullptr) throw invalid();
  ChainObject rest = *object;
  // A missing id or endpoint fails the whole edge, while the optional members below may be absent.
  const auto required = [&](const char* key) {
    auto text = rest.takeString(key);
    if (!text) throw invalid();
    return std::move(*text);
  };
  ChainEdge edge;
  edge.id = required("id");
  edge.from = required("from");
  edge.to = required("to");
  edge.weight = rest.takeString("weight");
  edge.weightExpression = rest.takeString("weightExpression");
  edge.routing = rest.takeString("routing");
  const auto generated = rest.take("generatedByUndirectedMode");
  if (generated) edge.generatedByUndirectedMode = generated->boolValue();
  edge.extraFields = std::move(rest);
  return edge;
}

ChainValue ChainEdge::jsonValue() const {
  // Known fields are set after the extra ones, so they win if both hold the same key.
  ChainObject members = extraFields;
  members.set("id", ChainValue::string(id));
  members.set("from", ChainValue::string(from));
  members.set("to", ChainValue::string(to));
  // An absent weight is written as an explicit null, whereas the other optional members are left
  // out.
  members.set("weight", weight ? ChainValue::string(*weight) : ChainValue::null());
  if (weightExpression) members.set("weightExpression", ChainValue::string(*weightExpression));
  if (routing) members.set("routing", ChainValue::string(*routing));
  if (generatedByUndirectedMode) members.set("generatedByUndirectedMode", ChainValue::boolean(*generatedByUndirectedMode));
  return ChainValue::object(std::move(members));
}

bool operator==(const ChainEdge& a, const ChainEdge& b) {
  using UnicodeText::canonicallyEqual;
  // Weights compare as text, not as numbers, so 1/2 and 0.5 make two edges unequal.
  return canonicallyEqual(a.id, b.id) && canonicallyEqual(a.from, b.from) && canonicallyEqual(a.to, b.to) &&
         UnicodeText::canonicallyEqualOptional(a.weight, b.weight) && UnicodeText::canonicallyEqualOptional(a.weightExpression, b.weightExpression) &&
         UnicodeText::canonicallyEqualOptional(a.routing, b.routing) && a.generatedByUndirectedMode == b.generatedByUndirectedMode &&
         a.extraFields == b.extraFields;
}
