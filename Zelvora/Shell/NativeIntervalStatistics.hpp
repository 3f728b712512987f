#pragma once
// Statistics over the display-callback intervals of a recorded transition: the lower nearest-rank
// 50th and 95th percentiles, the maximum, and the counts above 25 and 50 milliseconds. Values that
// are not finite or are negative are dropped first.

#include <cstdint>
#include <optional>
#include <vector>

class ChainValue;

struct NativeIntervalStatistics {
  std::int64_t count = 0;
  std::optional<double> p50Ms;
  std::optional<double> p95Ms;
  std::optional<double> maximumMs;
  std::int64_t intervalsOver25Ms = 0;
  std::int64_t intervalsOver50Ms = 0;

  explicit NativeIntervalStatistics(std::vector<double> intervals = {});
  // Its JSON object; the three optional numbers are left out when there is no interval.
  ChainValue json() const;
  // The statistics as written; throws std::invalid_argument for another shape.
  static NativeIntervalStatistics fromJSON(const ChainValue& value);

  friend bool operator==(const NativeIntervalStatistics&, const NativeIntervalStatistics&) = default;
};
