/*
 * Converts a group of edge ids to two JSON objects that differ only in the key's spelling, and
 * reads the "edgeIDs" form back.
 */
#include "Chain/ChainZeroProbabilityEdgeGroup.hpp"

#include <algorithm>

namespace {

ChainValue withIDs(const char* key, const std::vector<std::string>& ids) {
  ChainValue::Array list;
  for (const std::string& id : ids) list.push_back(ChainValue::string(id));
  ChainObject object;
  object.set(key, ChainValue::array(std::move(list)));
  return ChainValue::object(std::move(object));
}

}  // namespace

ChainValue ChainZeroProbabilityEdgeGroup::jsonValue() const { return withIDs("edgeIds", edgeIDs); }

ChainValue ChainZeroProbabilityEdgeGroup::codedValue() const { return withIDs("edgeIDs", edgeIDs); }

ChainZeroProbabilityEdgeGroup ChainZeroProbabilityEdgeGroup::fromCodedValue(const ChainValue& value) {
  const ChainObject* object = value.objectValue();
  // A value that is not an object ends as a null list, just like a missing member.
  const ChainValue* ids = object ? object->find("edgeIDs") : nullptr;
  const ChainValue::Array* list = ids ? ids->arrayValue() : nullptr;
  // Checked before stringElements, which would silently drop other kinds. An empty list passes and
  // gives an empty group.
  if (list == nullptr || !std::ranges::all_of(*list, [](const ChainValue& id) { return id.stringValue() != nullptr; }))
    throw ChainJSONDecodingError("A zero-probability edge group needs the edge id list \"edgeIDs\".");
  return {ChainValue::stringElements(*list)};
}
