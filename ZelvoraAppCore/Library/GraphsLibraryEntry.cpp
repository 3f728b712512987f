/*
 * Converts a saved graph to and from JSON in two forms, one for library records and one for
 * documents and drafts. Both forms write their shared keys through members() and differ in how
 * they treat the builder. They also fail differently: the record reader answers every bad member
 * with one fixed error, while the document reader hands the path to JSONRecordReader so that the
 * error can name the member. Equality treats texts that differ only in Unicode composition as the
 * same.
 */
#include "Library/GraphsLibraryEntry.hpp"

#include "Engine/JSONRecordReader.hpp"
#include "Library/GraphLibraryError.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora {

namespace {

// Leaves "builder" out because the two callers disagree on it: recordValue writes null for an
// absent one, jsonValue drops the key.
EngineJSON::Object members(const GraphsLibraryEntry& entry) {
  return EngineJSON::Object{
      {"createdAt", EngineJSON(entry.createdAt)}, {"id", EngineJSON(entry.id)},
      {"name", EngineJSON(entry.name)},           {"nameKey", EngineJSON(entry.nameKey)},
      {"revision", EngineJSON(entry.revision)},   {"text", EngineJSON(entry.text)},
      {"updatedAt", EngineJSON(entry.updatedAt)}, {"weighted", EngineJSON(entry.weighted)},
  };
}

} // namespace

GraphsLibraryEntry GraphsLibraryEntry::fromRecord(const EngineJSON& value) {
  const GraphLibraryError invalid("invalid_graph", "Local graph entry is invalid.");
  const auto* record = value.objectPayload();
  if (record == nullptr) throw invalid;
  // Returns a reference into value, so it must not outlive it; the entry's fields copy the text. A
  // missing member and one of the wrong type fail alike.
  const auto text = [&](std::string_view key) -> const std::string& {
    const EngineJSON* member = value.member(key);
    const std::string* payload = member ? member->stringPayload() : nullptr;
    if (payload == nullptr) throw invalid;
    return *payload;
  };
  const EngineJSON* weighted = value.member("weighted");
  const EngineJSON* revision = value.member("revision");
  if (weighted == nullptr || weighted->boolPayload() == nullptr) throw invalid;
  // The null tests come first so that the dereference is valid. Revision 0 throws, 1 passes.
  if (revision == nullptr || revision->integerPayload() == nullptr || *revision->integerPayload() < 1) throw invalid;
  GraphsLibraryEntry entry{
      .id = text("id"),
      .name = text("name"),
      .nameKey = "",
      .text = text("text"),
      .weighted = *weighted->boolPayload(),
      .builder = std::nullopt,
      .revision = *revision->integerPayload(),
      .createdAt = text("createdAt"),
      .updatedAt = text("updatedAt"),
  };
  const EngineJSON* nameKey = value.member("nameKey");
  // Runs after the entry is built because the fallback needs entry.name. A key that is present but
  // not a string also falls back: the name "Ring A" gives "ring a".
  entry.nameKey = nameKey && nameKey->stringPayload() ? *nameKey->stringPayload() : UnicodeText::lowercased(entry.name);
  if (const EngineJSON* builder = value.member("builder"); builder && !builder->isNull()) entry.builder = *builder;
  return entry;
}

EngineJSON GraphsLibraryEntry::recordValue() const {
  EngineJSON::Object record = members(*this);
  record.emplace("builder", builder ? *builder : EngineJSON());
  return EngineJSON(std::move(record));
}

GraphsLibraryEntry GraphsLibraryEntry::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  // Braced initializers run in the order written, so when several members are bad the first one
  // listed here decides the error.
  return GraphsLibraryEntry{
      .id = record.string("id"),
      .name = record.string("name"),
      .nameKey = record.string("nameKey"),
      .text = record.string("text"),
      .weighted = record.boolean("weighted"),
      .builder = record.optionalValue("builder"),
      .revision = record.integer("revision"),
      .createdAt = record.string("createdAt"),
      .updatedAt = record.string("updatedAt"),
  };
}

EngineJSON GraphsLibraryEntry::jsonValue() const {
  EngineJSON::Object record = members(*this);
  if (builder) record.emplace("builder", *builder);
  return EngineJSON(std::move(record));
}

bool operator==(const GraphsLibraryEntry& lhs, const GraphsLibraryEntry& rhs) {
  return canonicallyEquivalent(lhs.id, rhs.id) && canonicallyEquivalent(lhs.name, rhs.name) &&
         canonicallyEquivalent(lhs.nameKey, rhs.nameKey) && canonicallyEquivalent(lhs.text, rhs.text) &&
         lhs.weighted == rhs.weighted && lhs.builder == rhs.builder && lhs.revision == rhs.revision &&
         canonicallyEquivalent(lhs.createdAt, rhs.createdAt) && canonicallyEquivalent(lhs.updatedAt, rhs.updatedAt);
}

} // namespace zelvora
