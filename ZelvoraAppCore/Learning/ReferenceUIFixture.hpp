#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Learning/RecordJSON.hpp"
#include "Learning/ReferenceDocument.hpp"
#include "Learning/ReferenceFixtureProvenance.hpp"

namespace zelvora {

// A captured copy of the reference book with the record of where it came from.
struct ReferenceUIFixture {
  std::int64_t schemaVersion = 0;
  ReferenceFixtureProvenance provenance;
  ReferencePartBreaks partBreaks;
  std::vector<ReferenceChapter> chapters;

  // Decodes a fixture from JSON bytes; EngineJSON::DecodingError on failure.
  static ReferenceUIFixture decode(std::string_view bytes);

  ReferenceDocument document() const { return ReferenceDocument(partBreaks, chapters); }
  std::vector<ReferenceSection> liveSections() const { return ReferenceDocument::liveSections(chapters); }
  const ReferenceSection* section(std::string_view referenceKey) const {
    return ReferenceDocument::section(chapters, referenceKey);
  }
  const ReferenceChapter* chapterContainingSection(std::string_view sectionID) const {
    return ReferenceDocument::chapterContainingSection(chapters, sectionID);
  }

  static ReferenceUIFixture readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;

  std::size_t hashValue() const;
  friend bool operator==(const ReferenceUIFixture&, const ReferenceUIFixture&) = default;
};

} // namespace zelvora
