/*
 * Reads, writes and hashes the two optional chapter numbers under the same keys in both
 * directions. Their order and range are not checked here; ReferencePartPlan::parts tests them
 * before use.
 */
#include "Learning/ReferencePartBreaks.hpp"

#include "Learning/RecordHasher.hpp"

namespace zelvora {

ReferencePartBreaks ReferencePartBreaks::readJSON(const RecordJSON::ObjectReader& reader) {
  return ReferencePartBreaks{reader.optional<std::int64_t>("endPart1"), reader.optional<std::int64_t>("endPart2")};
}

void ReferencePartBreaks::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.optionalField("endPart1", endPart1);
  writer.optionalField("endPart2", endPart2);
}

std::size_t ReferencePartBreaks::hashValue() const {
  RecordHasher hasher;
  hasher.add(endPart1);
  hasher.add(endPart2);
  return hasher.value();
}

} // namespace zelvora
