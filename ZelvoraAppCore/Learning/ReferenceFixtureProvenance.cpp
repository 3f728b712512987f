/*
 * Moves the five provenance strings unchanged between a JSON object and the struct, and hashes and
 * compares them field by field.
 */
#include "Learning/ReferenceFixtureProvenance.hpp"

#include "Learning/RecordHasher.hpp"
#include "Learning/ReferenceContentNode.hpp"

namespace zelvora {

// The values fill the aggregate by position, so their order must follow the declaration order of
// the members; as all are strings, a swap would still compile.
ReferenceFixtureProvenance ReferenceFixtureProvenance::readJSON(const RecordJSON::ObjectReader& reader) {
  return ReferenceFixtureProvenance{reader.required<std::string>("referenceURL"),
                                    reader.required<std::string>("bootstrapURL"),
                                    reader.required<std::string>("capturedAt"),
                                    reader.required<std::string>("referenceSHA256"),
                                    reader.required<std::string>("renderer")};
}

void ReferenceFixtureProvenance::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("referenceURL", referenceURL);
  writer.field("bootstrapURL", bootstrapURL);
  writer.field("capturedAt", capturedAt);
  writer.field("referenceSHA256", referenceSHA256);
  writer.field("renderer", renderer);
}

// Covers the same fields as operator==, in a fixed order; a field hashed here but left out of the
// comparison would let equal values hash differently.
std::size_t ReferenceFixtureProvenance::hashValue() const {
  RecordHasher hasher;
  for (const std::string* field : {&referenceURL, &bootstrapURL, &capturedAt, &referenceSHA256, &renderer})
    hasher.add(std::string_view(*field));
  return hasher.value();
}

bool operator==(const ReferenceFixtureProvenance& lhs, const ReferenceFixtureProvenance& rhs) {
  return recordTextsEqual(lhs.referenceURL, rhs.referenceURL) && recordTextsEqual(lhs.bootstrapURL, rhs.bootstrapURL) &&
         recordTextsEqual(lhs.capturedAt, rhs.capturedAt) &&
         recordTextsEqual(lhs.referenceSHA256, rhs.referenceSHA256) && recordTextsEqual(lhs.renderer, rhs.renderer);
}

} // namespace zelvora
