/*
 * Reduces a list of intervals in milliseconds to a count, two percentiles, a maximum and two
 * threshold counts, and moves that summary to and from JSON. The constructor does all the
 * computing; the JSON reader fills the fields directly and computes nothing again.
 */
#include "Shell/NativeIntervalStatistics.hpp"

#include <algorithm>
#include <cmath>

#include "Chain/ChainValue.hpp"
#include "Shell/NativePerformanceJSON.hpp"

NativeIntervalStatistics::NativeIntervalStatistics(std::vector<double> intervals) {
  // NaN must go before the sort, because it has no consistent order under < and std::sort would be
  // undefined.
  std::erase_if(intervals, [](double value) { return !std::isfinite(value) || value < 0; });
  std::sort(intervals.begin(), intervals.end());
  count = static_cast<std::int64_t>(intervals.size());
  // With no value left, the optionals stay empty and size() - 1 below can't wrap around.
  if (intervals.empty()) return;
  const double last = static_cast<double>(intervals.size() - 1);
  // For 10, 20, 30, 40 last is 3, so p50 takes index floor(1.5) = 1, which is 20, and p95 index
  // floor(2.85) = 2, which is 30.
  p50Ms = intervals[static_cast<std::size_t>(std::floor(last * 0.5))];
  p95Ms = intervals[static_cast<std::size_t>(std::floor(last * 0.95))];
  maximumMs = intervals.back();
  intervalsOver25Ms = std::count_if(intervals.begin(), intervals.end(), [](double value) { return value > 25.0; });
  intervalsOver50Ms = std::count_if(intervals.begin(), intervals.end(), [](double value) { return value > 50.0; });
}

ChainValue NativeIntervalStatistics::json() const {
  ChainObject object;
  object.set("count", NativePerformanceJSON::integer(count));
  if (p50Ms) object.set("p50Ms", NativePerformanceJSON::number(*p50Ms));
  if (p95Ms) object.set("p95Ms", NativePerformanceJSON::number(*p95Ms));
  if (maximumMs) object.set("maximumMs", NativePerformanceJSON::number(*maximumMs));
  object.set("intervalsOver25Ms", NativePerformanceJSON::integer(intervalsOver25Ms));
  object.set("intervalsOver50Ms", NativePerformanceJSON::integer(intervalsOver50Ms));
  return ChainValue::object(std::move(object));
}

NativeIntervalStatistics NativeIntervalStatistics::fromJSON(const ChainValue& value) {
  using namespace NativePerformanceJSON;
  const ChainObject& members = object(value);
  NativeIntervalStatistics statistics;
  statistics.count = integerMember(members, "count");
  statistics.p50Ms = optionalNumberMember(members, "p50Ms");
  statistics.p95Ms = optionalNumberMember(members, "p95Ms");
  statistics.maximumMs = optionalNumberMember(members, "maximumMs");
  statistics.intervalsOver25Ms = integerMember(members, "intervalsOver25Ms");
  statistics.intervalsOver50Ms = integerMember(members, "intervalsOver50Ms");
  return statistics;
}
