/*
 * Keeps stored live values in step with the chain's parameters. The list is rebuilt from the
 * parameters on each call, so a stored record without a parameter drops out, and a row is then
 * found in it by name. Names match under canonical equivalence, so a composed and a decomposed
 * accent name the same parameter.
 */
#include "Chain/ChainLiveRecord.hpp"

#include "Text/UnicodeText.hpp"

namespace {

std::string requiredLiveString(const ChainObject& object, std::string_view key) {
  const ChainValue* value = object.find(key);
  const std::string* text = value ? value->stringValue() : nullptr;
  if (text == nullptr) throw ChainGraphError("Invalid live parameter record.");
  return *text;
}

}  // namespace

ChainLiveRecord ChainLiveRecord::fromJSON(const ChainValue& json) {
  const ChainObject* object = json.objectValue();
  if (object == nullptr) throw ChainGraphError("Invalid live parameter record.");
  // One member that is missing or not a string rejects the whole record.
  return {requiredLiveString(*object, "name"), requiredLiveString(*object, "declaredSource"),
          requiredLiveString(*object, "liveValue"), requiredLiveString(*object, "liveExpression")};
}

ChainValue ChainLiveRecord::jsonValue() const {
  ChainObject object;
  object.set("name", ChainValue::string(name));
  object.set("declaredSource", ChainValue::string(declaredSource));
  object.set("liveValue", ChainValue::string(liveValue));
  object.set("liveExpression", ChainValue::string(liveExpression));
  return ChainValue::object(std::move(object));
}

std::vector<ChainLiveRecord> ChainLiveRecord::reconciled(const std::vector<ChainParameter>& parameters,
                                                         const std::vector<ChainLiveRecord>& records) {
  using UnicodeText::canonicallyEqual;
  std::vector<ChainLiveRecord> result;
  result.reserve(parameters.size());
  for (const ChainParameter& parameter : parameters) {
    const std::string& source = parameter.valueExpression ? *parameter.valueExpression : parameter.value;
    // This is the state without a stored match: the value "0.25" with the expression "1/4" gives
    // source "1/4", live value "0.25" and live expression "1/4".
    ChainLiveRecord record{parameter.name, source, parameter.value, source};
    // The first match wins. The declared text must match too, so changing "0.3" to "0.4" in the
    // chain discards the live value and the row shows 0.4.
    for (const ChainLiveRecord& stored : records)
      if (canonicallyEqual(stored.name, parameter.name) && canonicallyEqual(stored.declaredSource, source)) {
        record.liveValue = stored.liveValue;
        record.liveExpression = stored.liveExpression;
        break;
      }
    result.push_back(std::move(record));
  }
  return result;
}

std::optional<std::size_t> ChainLiveRecord::index(std::string_view named, const std::vector<ChainLiveRecord>& records) {
  for (std::size_t i = 0; i < records.size(); ++i)
    if (UnicodeText::canonicallyEqual(records[i].name, named)) return i;
  return std::nullopt;
}
