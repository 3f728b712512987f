/*
 * Reduces obstruction records to a small normalized form: the kind and, for two of the kinds, its
 * count. Anything unrecognized or malformed becomes a null value, which the list function then
 * drops.
 */
#include "Dynamics/ChainDynamicsMetadata.hpp"

namespace zelvora::ChainDynamicsMetadata {

namespace {

const std::string* kindOf(const EngineJSON* value) {
  // The returned pointer refers into the value, so it is usable only while that value lives.
  if (value == nullptr) return nullptr;
  const EngineJSON* kind = value->member("kind");
  return kind != nullptr ? kind->stringPayload() : nullptr;
}

// {"kind": kind, countKey: count} when the raw count is a whole number of at least 2.
EngineJSON counted(const EngineJSON& value, const std::string& kind, const char* countKey) {
  // A period of 1 or a single closed class is no obstruction: period 3 is kept, period 1 gives
  // null.
  std::optional<EngineJSON> count = integerValue(value.member(countKey), 2);
  if (!count) return EngineJSON();
  return EngineJSON(EngineJSON::Object{{"kind", EngineJSON(kind)}, {countKey, std::move(*count)}});
}

} // namespace

EngineJSON normalizedObstruction(const EngineJSON* value) {
  const std::string* kind = kindOf(value);
  if (kind == nullptr) return EngineJSON();
  if (*kind == "hypercube_parity") return EngineJSON(EngineJSON::Object{{"kind", EngineJSON(*kind)}});
  if (*kind == "periodic_closed_class") return counted(*value, *kind, "period");
  if (*kind == "multiple_closed_classes") return counted(*value, *kind, "classCount");
  return EngineJSON();
}

std::vector<EngineJSON> normalizedObstructions(const EngineJSON* value) {
  std::vector<EngineJSON> obstructions;
  if (value == nullptr || value->arrayPayload() == nullptr) return obstructions;
  for (const EngineJSON& element : *value->arrayPayload()) {
    const std::string* kind = kindOf(&element);
    // The list form leaves out hypercube_parity, which the single form accepts. Order and
    // duplicates are kept.
    if (kind == nullptr || (*kind != "multiple_closed_classes" && *kind != "periodic_closed_class")) continue;
    if (EngineJSON obstruction = normalizedObstruction(&element); !obstruction.isNull())
      obstructions.push_back(std::move(obstruction));
  }
  return obstructions;
}

} // namespace zelvora::ChainDynamicsMetadata
