/*
 * Moves a checker row to and from JSON and builds its display label from the stored texts. Reading
 * is strict: the two helpers turn a missing or mistyped member into a decoding error, so a row is
 * either read whole or not at all.
 */
#include "Chain/ChainProbabilityRow.hpp"

#include "Chain/ChainCheckerFormatting.hpp"

namespace {

// Returns a reference into the object, which must outlive its use. Throwing here spares the
// callers a null check.
const ChainValue& member(const ChainObject& object, std::string_view key) {
  const ChainValue* value = object.find(key);
  if (value == nullptr) throw ChainJSONDecodingError("Missing probability row member.");
  return *value;
}

std::string stringMember(const ChainObject& object, std::string_view key) {
  const std::string* text = member(object, key).stringValue();
  if (text == nullptr) throw ChainJSONDecodingError("Probability row member is not a string.");
  return *text;
}

}  // namespace

ChainValue ChainProbabilityRow::jsonValue() const {
  ChainObject object;
  object.set("id", ChainValue::string(id));
  object.set("name", ChainValue::string(name));
  object.set("valid", ChainValue::boolean(valid));
  object.set("decimal", ChainValue::string(decimal));
  object.set("numerator", ChainValue::string(numerator));
  object.set("denominator", ChainValue::string(denominator));
  return ChainValue::object(std::move(object));
}

ChainProbabilityRow ChainProbabilityRow::fromJSON(const ChainValue& json) {
  const ChainObject* object = json.objectValue();
  if (object == nullptr) throw ChainJSONDecodingError("A probability row is not an object.");
  ChainProbabilityRow row;
  row.id = stringMember(*object, "id");
  row.name = stringMember(*object, "name");
  // The optional is tested for presence, not for its value, so a row whose sum is not 1 (false)
  // still reads correctly.
  const auto valid = member(*object, "valid").boolValue();
  if (!valid) throw ChainJSONDecodingError("Probability row member is not a boolean.");
  row.valid = *valid;
  row.decimal = stringMember(*object, "decimal");
  row.numerator = stringMember(*object, "numerator");
  row.denominator = stringMember(*object, "denominator");
  return row;
}

std::string ChainProbabilityRow::probabilityLabel(std::string_view mode) const {
  return ChainCheckerFormatting::probabilityLabel(mode, decimal, numerator, denominator);
}
