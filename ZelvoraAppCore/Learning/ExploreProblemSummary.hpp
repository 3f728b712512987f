/*
 * Carries one listed problem between JSON and memory as six strings. Identity and equality differ:
 * id() gives the uuid alone, whereas operator== and hashValue work from the whole list in
 * fields(), so two summaries with one uuid and different titles are unequal.
 */
#pragma once

#include <cstddef>
#include <string>
#include <tuple>

#include "Learning/RecordFields.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// A problem as Explore lists it (daily, trending, a topic's problems); identified by uuid.
struct ExploreProblemSummary {
  std::string uuid;
  // ExploreTopicProgressCounts::tally looks progress up by this slug, not by uuid.
  std::string slug;
  // Text for display, not a number.
  std::string problemNumber;
  std::string title;
  std::string category;
  std::string difficulty;

  const std::string& id() const { return uuid; }

  auto fields() const { return std::tie(uuid, slug, problemNumber, title, category, difficulty); }

  static ExploreProblemSummary readJSON(const RecordJSON::ObjectReader& reader) {
    // Filled by position: exchanging two entries here, or two members above, would still compile
    // and silently put a title where the slug belongs.
    return {reader.required<std::string>("uuid"),          reader.required<std::string>("slug"),
            reader.required<std::string>("problemNumber"), reader.required<std::string>("title"),
            reader.required<std::string>("category"),      reader.required<std::string>("difficulty")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const {
    writer.field("uuid", uuid);
    writer.field("slug", slug);
    writer.field("problemNumber", problemNumber);
    writer.field("title", title);
    writer.field("category", category);
    writer.field("difficulty", difficulty);
  }

  std::size_t hashValue() const { return RecordFields::hash(fields()); }
  friend bool operator==(const ExploreProblemSummary& lhs, const ExploreProblemSummary& rhs) {
    return RecordFields::equal(lhs.fields(), rhs.fields());
  }
};

} // namespace zelvora
