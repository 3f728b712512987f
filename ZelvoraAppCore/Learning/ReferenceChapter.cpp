/*
 * Converts a chapter to and from JSON and compares and hashes it, with the sections doing the same
 * for themselves.
 */
#include "Learning/ReferenceChapter.hpp"

#include "Learning/RecordHasher.hpp"

namespace zelvora {

ReferenceChapter ReferenceChapter::readJSON(const RecordJSON::ObjectReader& reader) {
  // The values fill the struct by position. Five of them are strings, so reordering the fields in
  // the header without changing this list would compile and silently swap texts.
  return ReferenceChapter{reader.required<std::string>("id"),     reader.required<std::string>("number"),
                          reader.required<std::string>("title"),  reader.required<std::string>("slug"),
                          reader.required<std::string>("status"),
                          reader.required<std::vector<ReferenceSection>>("sections")};
}

void ReferenceChapter::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("id", id);
  writer.field("number", number);
  writer.field("title", title);
  writer.field("slug", slug);
  writer.field("status", status);
  writer.field("sections", sections);
}

// Covers the same six fields as operator==. Chapters that compare equal must hash alike, so a
// field may be added here only if it is compared too.
std::size_t ReferenceChapter::hashValue() const {
  RecordHasher hasher;
  for (const std::string* field : {&id, &number, &title, &slug, &status}) hasher.add(std::string_view(*field));
  hasher.add(sections);
  return hasher.value();
}

bool operator==(const ReferenceChapter& lhs, const ReferenceChapter& rhs) {
  return recordTextsEqual(lhs.id, rhs.id) && recordTextsEqual(lhs.number, rhs.number) &&
         recordTextsEqual(lhs.title, rhs.title) && recordTextsEqual(lhs.slug, rhs.slug) &&
         recordTextsEqual(lhs.status, rhs.status) && lhs.sections == rhs.sections;
}

} // namespace zelvora
