/*
 * Carries four values of the Explore answer between JSON and memory. readJSON and writeJSON use
 * the same four keys, and hashing and equality share the member list from fields().
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "Learning/RecordFields.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The metadata of the Explore snapshot, kept as sent.
struct ExploreMeta {
  std::string todayUtc;
  std::string dailyProblemUuid;
  std::int64_t historyCount = 0;
  std::string trendingMode;

  // A tuple of references, valid only while this record lives. It stands above hashValue and
  // operator== because their bodies need its deduced return type.
  auto fields() const { return std::tie(todayUtc, dailyProblemUuid, historyCount, trendingMode); }

  static ExploreMeta readJSON(const RecordJSON::ObjectReader& reader) {
    // The braces fill the members by position, so this order must follow the declarations.
    return {reader.required<std::string>("todayUtc"), reader.required<std::string>("dailyProblemUuid"),
            reader.required<std::int64_t>("historyCount"), reader.required<std::string>("trendingMode")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const {
    writer.field("todayUtc", todayUtc);
    writer.field("dailyProblemUuid", dailyProblemUuid);
    writer.field("historyCount", historyCount);
    writer.field("trendingMode", trendingMode);
  }

  std::size_t hashValue() const { return RecordFields::hash(fields()); }
  friend bool operator==(const ExploreMeta& lhs, const ExploreMeta& rhs) {
    return RecordFields::equal(lhs.fields(), rhs.fields());
  }
};

} // namespace zelvora
