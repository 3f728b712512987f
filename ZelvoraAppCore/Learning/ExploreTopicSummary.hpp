/*
 * Carries a topic's slug, name and problem count between JSON and memory. It serves both as an
 * entry of ExploreSnapshot::topics and as ExploreTopicPage::topic, so changing a key affects both
 * answers.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "Learning/RecordFields.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// A topic of the Explore topic list, and the head of its topic page; identified by slug.
struct ExploreTopicSummary {
  std::string slug;
  std::string name;
  // Taken as sent; nothing here ties it to the length of ExploreTopicPage::problems.
  std::int64_t liveProblemCount = 0;

  const std::string& id() const { return slug; }

  auto fields() const { return std::tie(slug, name, liveProblemCount); }

  static ExploreTopicSummary readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("slug"), reader.required<std::string>("name"),
            reader.required<std::int64_t>("liveProblemCount")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const {
    writer.field("slug", slug);
    writer.field("name", name);
    writer.field("liveProblemCount", liveProblemCount);
  }

  std::size_t hashValue() const { return RecordFields::hash(fields()); }
  // The count matters here: a topic going from 4 to 5 problems is unequal to its earlier value,
  // though id() is the same.
  friend bool operator==(const ExploreTopicSummary& lhs, const ExploreTopicSummary& rhs) {
    return RecordFields::equal(lhs.fields(), rhs.fields());
  }
};

} // namespace zelvora
