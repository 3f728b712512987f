/*
 * Derives intervals and their statistics from callback offsets, and converts the result to and
 * from JSON. The constructor computes every derived field from the offsets, while fromJSON starts
 * from an empty value and overwrites the fields with what the report holds, without recomputing
 * them.
 */
#include "Shell/NativeFrameMeasurements.hpp"

#include <stdexcept>

#include "Chain/ChainValue.hpp"
#include "Shell/NativePerformanceJSON.hpp"

namespace {

// Subtracts the preceding offset from each one, starting from 0: offsets 16, 33, 49 give intervals
// 16, 17, 16.
std::vector<double> intervalsOf(const std::vector<double>& offsets) {
  std::vector<double> intervals;
  intervals.reserve(offsets.size());
  double previous = 0;
  for (double offset : offsets) {
    intervals.push_back(offset - previous);
    previous = offset;
  }
  return intervals;
}

ChainValue numbers(const std::vector<double>& values) {
  ChainValue::Array array;
  array.reserve(values.size());
  for (double value : values) array.push_back(NativePerformanceJSON::number(value));
  return ChainValue::array(std::move(array));
}

}  // namespace

// Initialisers run in the order the header declares the fields, which must keep offsets before
// intervals and intervals before both statistics. For intervals 16, 17, 16 afterFirst covers 17
// and 16; for one or none it gets an empty list, so begin() + 1 is never formed on an empty
// vector.
NativeFrameMeasurements::NativeFrameMeasurements(std::vector<double> offsetsMs, std::int64_t rejected)
    : callbackOffsetsMs(std::move(offsetsMs)),
      intervalsIncludingFirstMs(intervalsOf(callbackOffsetsMs)),
      rejectedSamples(rejected),
      includingFirst(intervalsIncludingFirstMs),
      afterFirst(intervalsIncludingFirstMs.size() > 1
                     ? std::vector<double>(intervalsIncludingFirstMs.begin() + 1, intervalsIncludingFirstMs.end())
                     : std::vector<double>()) {
  const std::size_t n = callbackOffsetsMs.size();
  // A single callback has only the interval from the beginning, none between two callbacks, hence
  // its own status.
  sampleStatus = n == 0 ? "noSamples" : n == 1 ? "firstCallbackOnly" : "intervalSamples";
  if (n >= 1) firstCallbackMs = callbackOffsetsMs.front();
}

ChainValue NativeFrameMeasurements::json() const {
  ChainObject object;
  object.set("sampleStatus", NativePerformanceJSON::text(sampleStatus));
  object.set("callbackOffsetsMs", numbers(callbackOffsetsMs));
  object.set("intervalsIncludingFirstMs", numbers(intervalsIncludingFirstMs));
  // Without callbacks the key is left out, and fromJSON reads it as optional.
  if (firstCallbackMs) object.set("firstCallbackMs", NativePerformanceJSON::number(*firstCallbackMs));
  object.set("rejectedSamples", NativePerformanceJSON::integer(rejectedSamples));
  object.set("includingFirst", includingFirst.json());
  object.set("afterFirst", afterFirst.json());
  return ChainValue::object(std::move(object));
}

NativeFrameMeasurements NativeFrameMeasurements::fromJSON(const ChainValue& value) {
  using namespace NativePerformanceJSON;
  const ChainObject& members = object(value);
  const auto numbersOf = [&](std::string_view key) {
    std::vector<double> values;
    for (const ChainValue& element : arrayMember(members, key)) {
      const auto number = element.doubleValue();
      // One element that is not a number rejects the whole report.
      if (!number) throw std::invalid_argument("The performance report is invalid.");
      values.push_back(*number);
    }
    return values;
  };
  // There is no default constructor, so an empty measurement is built first and each of its fields
  // is replaced below.
  NativeFrameMeasurements measurements({}, 0);
  measurements.sampleStatus = textMember(members, "sampleStatus");
  measurements.callbackOffsetsMs = numbersOf("callbackOffsetsMs");
  measurements.intervalsIncludingFirstMs = numbersOf("intervalsIncludingFirstMs");
  measurements.firstCallbackMs = optionalNumberMember(members, "firstCallbackMs");
  measurements.rejectedSamples = integerMember(members, "rejectedSamples");
  measurements.includingFirst = NativeIntervalStatistics::fromJSON(member(members, "includingFirst"));
  measurements.afterFirst = NativeIntervalStatistics::fromJSON(member(members, "afterFirst"));
  return measurements;
}
