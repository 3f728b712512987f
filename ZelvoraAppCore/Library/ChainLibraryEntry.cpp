/*
 * Converts a library entry to and from its JSON object and compares entries. Both directions use
 * the same ten keys, and the two optional JSON values are carried whole without being interpreted.
 * Values such as the display choice and the timestamps are read as plain strings, with no check of
 * their content.
 */
#include "Library/ChainLibraryEntry.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

namespace {

// A default EngineJSON stands in for an absent value, so the key is still written.
EngineJSON orNull(const std::optional<EngineJSON>& value) { return value ? *value : EngineJSON(); }

} // namespace

EngineJSON ChainLibraryEntry::jsonValue() const {
  return EngineJSON(EngineJSON::Object{
      {"createdAt", EngineJSON(createdAt)},
      {"dynamicsMetadata", orNull(dynamicsMetadata)},
      {"graphCoupling", orNull(graphCoupling)},
      {"id", EngineJSON(id)},
      {"name", EngineJSON(name)},
      {"nameKey", EngineJSON(nameKey)},
      {"probabilityDisplay", EngineJSON(probabilityDisplay)},
      {"revision", EngineJSON(revision)},
      {"text", EngineJSON(text)},
      {"updatedAt", EngineJSON(updatedAt)},
  });
}

ChainLibraryEntry ChainLibraryEntry::fromJSON(const EngineJSON& value, const std::string& path) {
  // The path goes to the record reader so that a decoding error can name where the entry sits in a
  // larger document.
  const JSONRecordReader record(value, path);
  return ChainLibraryEntry{
      .id = record.string("id"),
      .name = record.string("name"),
      .nameKey = record.string("nameKey"),
      .text = record.string("text"),
      .probabilityDisplay = record.string("probabilityDisplay"),
      .dynamicsMetadata = record.optionalValue("dynamicsMetadata"),
      .graphCoupling = record.optionalValue("graphCoupling"),
      .revision = record.integer("revision"),
      .createdAt = record.string("createdAt"),
      .updatedAt = record.string("updatedAt"),
  };
}

// Under canonical equivalence, "é" as one code point equals "e" with a combining accent, so
// entries with different bytes can be equal. The two metadata values use EngineJSON's own
// equality, and the revision must match exactly.
bool operator==(const ChainLibraryEntry& lhs, const ChainLibraryEntry& rhs) {
  return canonicallyEquivalent(lhs.id, rhs.id) && canonicallyEquivalent(lhs.name, rhs.name) &&
         canonicallyEquivalent(lhs.nameKey, rhs.nameKey) && canonicallyEquivalent(lhs.text, rhs.text) &&
         canonicallyEquivalent(lhs.probabilityDisplay, rhs.probabilityDisplay) &&
         lhs.dynamicsMetadata == rhs.dynamicsMetadata && lhs.graphCoupling == rhs.graphCoupling &&
         lhs.revision == rhs.revision && canonicallyEquivalent(lhs.createdAt, rhs.createdAt) &&
         canonicallyEquivalent(lhs.updatedAt, rhs.updatedAt);
}

} // namespace zelvora
