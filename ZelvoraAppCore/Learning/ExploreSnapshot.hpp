/*
 * Gathers the parts of the Explore answer into one value. Reading and writing work on whole nested
 * records, under the keys daily, trending, topics and meta. ExploreUIFixture embeds this record
 * under its own key explore.
 */
#pragma once

#include <cstddef>
#include <tuple>
#include <vector>

#include "Learning/ExploreDaily.hpp"
#include "Learning/ExploreMeta.hpp"
#include "Learning/ExploreProblemSummary.hpp"
#include "Learning/ExploreTopicSummary.hpp"
#include "Learning/RecordFields.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The answer of "/api/explore": the daily problem, the trending problems, the topics and metadata.
struct ExploreSnapshot {
  ExploreDaily daily;
  std::vector<ExploreProblemSummary> trending;
  std::vector<ExploreTopicSummary> topics;
  ExploreMeta meta;

  auto fields() const { return std::tie(daily, trending, topics, meta); }

  static ExploreSnapshot readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<ExploreDaily>("daily"), reader.required<std::vector<ExploreProblemSummary>>("trending"),
            reader.required<std::vector<ExploreTopicSummary>>("topics"), reader.required<ExploreMeta>("meta")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const {
    writer.field("daily", daily);
    writer.field("trending", trending);
    writer.field("topics", topics);
    writer.field("meta", meta);
  }

  // Hashes only what fields() lists, while the defaulted equality below takes in the members as
  // declared. A member left out of fields() would therefore count for equality but not for the
  // hash.
  std::size_t hashValue() const { return RecordFields::hash(fields()); }
  friend bool operator==(const ExploreSnapshot& lhs, const ExploreSnapshot& rhs) = default;
};

} // namespace zelvora
