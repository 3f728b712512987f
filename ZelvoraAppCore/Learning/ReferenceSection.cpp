/*
 * Converts a section to and from JSON and defines its hash and equality. Reading and writing use
 * the same eight keys, and only the lede is optional. Status and type pass through as plain text
 * without being checked against known values. The content nodes are handled by their own reading,
 * writing, hashing and comparison.
 */
#include "Learning/ReferenceSection.hpp"

#include "Learning/RecordHasher.hpp"

namespace zelvora {

ReferenceSection ReferenceSection::readJSON(const RecordJSON::ObjectReader& reader) {
  // The values fill the members by position, so this order must match the declaration; swapping
  // two strings would still compile.
  return ReferenceSection{reader.required<std::string>("id"),
                          reader.required<std::string>("number"),
                          reader.required<std::string>("title"),
                          reader.required<std::string>("referenceKey"),
                          reader.required<std::string>("status"),
                          reader.required<std::string>("type"),
                          reader.optional<std::string>("lede"),
                          reader.required<std::vector<ReferenceContentNode>>("content")};
}

void ReferenceSection::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("id", id);
  writer.field("number", number);
  writer.field("title", title);
  writer.field("referenceKey", referenceKey);
  writer.field("status", status);
  writer.field("type", type);
  writer.optionalField("lede", lede);
  writer.field("content", content);
}

// Each field hashed here also takes part in operator==. Hashing one that equality ignores would
// let equal sections hash differently.
std::size_t ReferenceSection::hashValue() const {
  RecordHasher hasher;
  for (const std::string* field : {&id, &number, &title, &referenceKey, &status, &type})
    hasher.add(std::string_view(*field));
  hasher.add(lede);
  hasher.add(content);
  return hasher.value();
}

bool operator==(const ReferenceSection& lhs, const ReferenceSection& rhs) {
  return recordTextsEqual(lhs.id, rhs.id) && recordTextsEqual(lhs.number, rhs.number) &&
         recordTextsEqual(lhs.title, rhs.title) && recordTextsEqual(lhs.referenceKey, rhs.referenceKey) &&
         recordTextsEqual(lhs.status, rhs.status) && recordTextsEqual(lhs.type, rhs.type) &&
         recordTextsEqual(lhs.lede, rhs.lede) && lhs.content == rhs.content;
}

} // namespace zelvora
