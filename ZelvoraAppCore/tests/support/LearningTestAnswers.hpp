/*
 * Builds JSON replies by splicing the arguments straight into raw string literals. Nothing is
 * escaped, so an argument holding a quote or backslash would break the JSON.
 */
#pragma once

#include <string>

#include <QByteArray>

namespace zelvora::testing {

// Small answers of the learning web service.
inline QByteArray exploreSnapshotAnswer(const std::string& dateUtc = "2026-01-04",
                                        const std::string& resetsAtUtc = "2026-01-05T00:00:00Z") {
  // The date goes in twice, as the daily entry's dateUtc and as todayUtc in meta, so the two agree
  // for any argument.
  return QByteArray::fromStdString(
      R"({"daily":{"dateUtc":")" + dateUtc + R"(","resetsAtUtc":")" + resetsAtUtc +
      R"(","helperText":"","source":"schedule","empty":true},"trending":[],)"
      R"("topics":[{"slug":"walks","name":"Walks","liveProblemCount":4}],)"
      R"("meta":{"todayUtc":")" + dateUtc + R"(","dailyProblemUuid":"u1","historyCount":1,"trendingMode":"views"}})");
}

inline QByteArray exploreTopicPageAnswer(const std::string& slug) {
  return QByteArray::fromStdString(R"({"topic":{"slug":")" + slug + R"(","name":"Walks","liveProblemCount":1},)"
                                   R"("reference":{"sections":[]},"problems":[]})");
}

} // namespace zelvora::testing
