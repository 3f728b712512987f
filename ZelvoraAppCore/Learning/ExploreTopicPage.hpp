/*
 * Joins one topic with its reference block and its problems, and moves the three through JSON as
 * nested records. ExploreTopicProgressCounts::tally takes a list of the type held in problems.
 */
#pragma once

#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "Learning/ExploreProblemSummary.hpp"
#include "Learning/ExploreTopicReference.hpp"
#include "Learning/ExploreTopicSummary.hpp"
#include "Learning/RecordFields.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The answer of "/api/topics/" and a slug: the topic, its related reference sections and its
// problems; identified by the topic's slug.
struct ExploreTopicPage {
  ExploreTopicSummary topic;
  ExploreTopicReference reference;
  std::vector<ExploreProblemSummary> problems;

  // The page stores no key of its own: this is a reference to the slug inside topic, valid as long
  // as the page.
  const std::string& id() const { return topic.slug; }

  auto fields() const { return std::tie(topic, reference, problems); }

  static ExploreTopicPage readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<ExploreTopicSummary>("topic"), reader.required<ExploreTopicReference>("reference"),
            reader.required<std::vector<ExploreProblemSummary>>("problems")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const {
    writer.field("topic", topic);
    writer.field("reference", reference);
    writer.field("problems", problems);
  }

  std::size_t hashValue() const { return RecordFields::hash(fields()); }
  // Compares the members in declaration order; two pages with the same problems in a different
  // order are unequal.
  friend bool operator==(const ExploreTopicPage&, const ExploreTopicPage&) = default;
};

} // namespace zelvora
