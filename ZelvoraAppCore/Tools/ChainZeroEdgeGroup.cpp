/*
 * Derives a group's identity from its edge ids and converts the group to and from JSON, where the
 * identity is not written.
 */
#include "Tools/ChainZeroEdgeGroup.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

std::string ChainZeroEdgeGroup::id() const {
  std::string joined;
  for (std::size_t index = 0; index < edgeIDs.size(); ++index) {
    // The separator keeps the lists "ab", "c" and "a", "bc" apart; the order of the ids counts
    // too.
    if (index > 0) joined.push_back('\0');
    joined += edgeIDs[index];
  }
  return joined;
}

EngineJSON ChainZeroEdgeGroup::jsonValue() const {
  EngineJSON::Array ids(edgeIDs.begin(), edgeIDs.end());
  return EngineJSON(EngineJSON::Object{{"edgeIDs", EngineJSON(std::move(ids))}, {"label", EngineJSON(label)}});
}

ChainZeroEdgeGroup ChainZeroEdgeGroup::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  return ChainZeroEdgeGroup{record.strings("edgeIDs"), record.string("label")};
}

} // namespace zelvora
