/*
 * Decodes a whole fixture from JSON bytes, writes it back and hashes it, handing each nested
 * record to its own type. The entry point is decode, which goes through RecordJSON to build the
 * value with readJSON.
 */
#include "Learning/ReferenceUIFixture.hpp"

#include "Learning/RecordHasher.hpp"

namespace zelvora {

ReferenceUIFixture ReferenceUIFixture::decode(std::string_view bytes) {
  return RecordJSON::decode<ReferenceUIFixture>(bytes);
}

ReferenceUIFixture ReferenceUIFixture::readJSON(const RecordJSON::ObjectReader& reader) {
  // All four members are required, and the schema version is read without being compared to
  // anything. The partBreaks object must be present, though either number inside it may be absent.
  return ReferenceUIFixture{reader.required<std::int64_t>("schemaVersion"),
                            reader.required<ReferenceFixtureProvenance>("provenance"),
                            reader.required<ReferencePartBreaks>("partBreaks"),
                            reader.required<std::vector<ReferenceChapter>>("chapters")};
}

void ReferenceUIFixture::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("schemaVersion", schemaVersion);
  writer.field("provenance", provenance);
  writer.field("partBreaks", partBreaks);
  writer.field("chapters", chapters);
}

std::size_t ReferenceUIFixture::hashValue() const {
  RecordHasher hasher;
  hasher.add(schemaVersion);
  hasher.add(provenance);
  hasher.add(partBreaks);
  hasher.add(chapters);
  return hasher.value();
}

} // namespace zelvora
