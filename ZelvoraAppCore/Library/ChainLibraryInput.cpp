/*
 * Converts a save request to and from JSON. The text, display choice and node count are carried as
 * given; no limits are checked here.
 */
#include "Library/ChainLibraryInput.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

EngineJSON ChainLibraryInput::jsonValue() const {
  EngineJSON::Object members{
      {"name", EngineJSON(name)},
      {"nameKey", EngineJSON(nameKey)},
      {"text", EngineJSON(text)},
      {"probabilityDisplay", EngineJSON(probabilityDisplay)},
      {"nodeCount", EngineJSON(nodeCount)},
  };
  // An absent value adds no key at all, unlike ChainLibraryEntry::jsonValue, which writes null. An
  // optional that holds a JSON null is still engaged, so its key is written.
  if (dynamicsMetadata) members.emplace("dynamicsMetadata", *dynamicsMetadata);
  if (graphCoupling) members.emplace("graphCoupling", *graphCoupling);
  return EngineJSON(std::move(members));
}

ChainLibraryInput ChainLibraryInput::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  return ChainLibraryInput{
      .name = record.string("name"),
      .nameKey = record.string("nameKey"),
      .text = record.string("text"),
      .probabilityDisplay = record.string("probabilityDisplay"),
      .nodeCount = record.integer("nodeCount"),
      .dynamicsMetadata = record.optionalValue("dynamicsMetadata"),
      .graphCoupling = record.optionalValue("graphCoupling"),
  };
}

} // namespace zelvora
