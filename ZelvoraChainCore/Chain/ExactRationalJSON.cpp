/*
 * Carries an exact rational to and from an object of two decimal strings, so no digit passes
 * through a floating-point number. decode checks only the shape of the object and leaves the
 * syntax of the numbers to ExactRational::fromTexts.
 */
#include "Chain/ExactRationalJSON.hpp"

namespace ExactRationalJSON {

ChainValue encode(const ExactRational& value) {
  ChainObject members;
  members.set("numerator", ChainValue::string(value.numerator().get_str()));
  members.set("denominator", ChainValue::string(value.denominator().get_str()));
  return ChainValue::object(std::move(members));
}

ExactRational decode(const ChainValue& json) {
  const ChainObject* members = json.objectValue();
  if (members == nullptr) throw ChainJSONDecodingError("Expected an object for an exact rational.");
  const auto text = [&](const char* key) -> const std::string& {
    const ChainValue* member = members->find(key);
    if (member == nullptr) throw ChainJSONDecodingError(std::string("Missing member \"") + key + "\".");
    const std::string* s = member->stringValue();
    if (s == nullptr) throw ChainJSONDecodingError(std::string("Member \"") + key + "\" is not a string.");
    return *s;
  };
  // The numerator is looked up first, so when both members are missing the error names the
  // numerator.
  const std::string& numerator = text("numerator");
  const std::string& denominator = text("denominator");
  return ExactRational::fromTexts(numerator, denominator);
}

}  // namespace ExactRationalJSON
