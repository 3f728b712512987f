/*
 * Pairs a reference key with a title and moves both through JSON; ExploreTopicReference holds
 * these records in its sections.
 */
#pragma once

#include <cstddef>
#include <string>
#include <tuple>

#include "Learning/RecordFields.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// A reference section linked from a topic page; identified by its key in the reference book.
struct ExploreReferenceSection {
  std::string referenceKey;
  std::string title;

  // A reference into this record, so the caller must not keep it longer than the record.
  const std::string& id() const { return referenceKey; }

  auto fields() const { return std::tie(referenceKey, title); }

  static ExploreReferenceSection readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("referenceKey"), reader.required<std::string>("title")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const {
    writer.field("referenceKey", referenceKey);
    writer.field("title", title);
  }

  std::size_t hashValue() const { return RecordFields::hash(fields()); }
  // Compares the title too: the same key under another title is a different value.
  friend bool operator==(const ExploreReferenceSection& lhs, const ExploreReferenceSection& rhs) {
    return RecordFields::equal(lhs.fields(), rhs.fields());
  }
};

} // namespace zelvora
