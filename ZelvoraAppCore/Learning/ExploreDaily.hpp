#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "Learning/ExploreProblemSummary.hpp"
#include "Learning/RecordFields.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The daily problem block of the Explore snapshot. The last three fields belong to the signed-in
// user and come only with a snapshot fetched through the account client.
struct ExploreDaily {
  std::string dateUtc;
  // The next daily reset, an internet date-time text with or without fractional seconds.
  std::string resetsAtUtc;
  std::string helperText;
  std::string source;
  // No daily problem is scheduled for the day.
  bool empty = false;
  std::optional<ExploreProblemSummary> problem;
  std::optional<bool> completedToday;
  std::optional<std::int64_t> currentStreak;
  std::optional<std::int64_t> longestStreak;

  auto fields() const {
    return std::tie(dateUtc, resetsAtUtc, helperText, source, empty, problem, completedToday, currentStreak,
                    longestStreak);
  }

  static ExploreDaily readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("dateUtc"),
            reader.required<std::string>("resetsAtUtc"),
            reader.required<std::string>("helperText"),
            reader.required<std::string>("source"),
            reader.required<bool>("empty"),
            reader.optional<ExploreProblemSummary>("problem"),
            reader.optional<bool>("completedToday"),
            reader.optional<std::int64_t>("currentStreak"),
            reader.optional<std::int64_t>("longestStreak")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const {
    writer.field("dateUtc", dateUtc);
    writer.field("resetsAtUtc", resetsAtUtc);
    writer.field("helperText", helperText);
    writer.field("source", source);
    writer.field("empty", empty);
    writer.optionalField("problem", problem);
    writer.optionalField("completedToday", completedToday);
    writer.optionalField("currentStreak", currentStreak);
    writer.optionalField("longestStreak", longestStreak);
  }

  std::size_t hashValue() const { return RecordFields::hash(fields()); }
  friend bool operator==(const ExploreDaily& lhs, const ExploreDaily& rhs) {
    return RecordFields::equal(lhs.fields(), rhs.fields());
  }
};

} // namespace zelvora
