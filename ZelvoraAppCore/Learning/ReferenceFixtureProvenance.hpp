#pragma once

#include <cstddef>
#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// Where a captured copy of the reference book came from. Kept as written; nothing parses it.
struct ReferenceFixtureProvenance {
  std::string referenceURL;
  std::string bootstrapURL;
  std::string capturedAt;
  std::string referenceSHA256;
  std::string renderer;

  static ReferenceFixtureProvenance readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;

  std::size_t hashValue() const;
  friend bool operator==(const ReferenceFixtureProvenance& lhs, const ReferenceFixtureProvenance& rhs);
};

} // namespace zelvora
