#pragma once
// The display callbacks of a recorded transition: their accepted offsets from the transition's
// beginning, one interval each (the first measured from the beginning), the rejected count, and
// the interval statistics with and without the first interval.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Shell/NativeIntervalStatistics.hpp"

struct NativeFrameMeasurements {
  std::string sampleStatus;  // "noSamples", "firstCallbackOnly" or "intervalSamples"
  std::vector<double> callbackOffsetsMs;
  std::vector<double> intervalsIncludingFirstMs;
  std::optional<double> firstCallbackMs;
  std::int64_t rejectedSamples = 0;
  NativeIntervalStatistics includingFirst;
  NativeIntervalStatistics afterFirst;

  // From the accepted offsets (strictly increasing, in milliseconds) and the rejected count.
  NativeFrameMeasurements(std::vector<double> offsetsMs, std::int64_t rejectedSamples);
  ChainValue json() const;
  // The measurements as written; throws std::invalid_argument for another shape.
  static NativeFrameMeasurements fromJSON(const ChainValue& value);

  friend bool operator==(const NativeFrameMeasurements&, const NativeFrameMeasurements&) = default;
};
