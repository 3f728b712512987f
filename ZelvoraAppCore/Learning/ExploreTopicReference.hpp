#pragma once

#include <cstddef>
#include <vector>

#include "Learning/ExploreReferenceSection.hpp"
#include "Learning/RecordHasher.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The reference block of a topic page: its related sections in the order sent.
struct ExploreTopicReference {
  std::vector<ExploreReferenceSection> sections;

  static ExploreTopicReference readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::vector<ExploreReferenceSection>>("sections")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const { writer.field("sections", sections); }

  std::size_t hashValue() const {
    RecordHasher hasher;
    hasher.add(sections);
    return hasher.value();
  }
  friend bool operator==(const ExploreTopicReference&, const ExploreTopicReference&) = default;
};

} // namespace zelvora
