/*
 * Spaces timeline ticks by a stride that doubles with the length, and turns counts, speeds, steps
 * and seeds into short labels, keeping no state between calls.
 */
#include "NativeSimulationDisplay.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "Export/ChainJavaScriptJSON.hpp"
#include "Simulation/NativeSimulationSeed.hpp"

namespace zelvora::NativeSimulationDisplay {

std::vector<TimelineTick> timelineTicks(std::int64_t length) {
  std::vector<TimelineTick> ticks;
  if (length <= 1) return ticks;
  std::int64_t stride = 1;
  while (length / stride > 11) stride *= 2;
  // Crowding runs from 0 at 8 strides to 1 at 12, where the stride doubles and the odd ticks would
  // vanish anyway. For length 160 the stride is 16 and crowding is (160 - 128) / 64 = 0.5, so
  // ticks 16 and 48 retire, 80 and 112 stay, and 144 (index 9) is left out.
  const double crowding = std::clamp((static_cast<double>(length) - 8.0 * static_cast<double>(stride)) /
                                         (4.0 * static_cast<double>(stride)),
                                     0.0, 1.0);
  // k × stride < length, written so that the product cannot overflow.
  const std::int64_t lastIndex = (length - 1) / stride;
  for (std::int64_t index = 1; index <= lastIndex; ++index) {
    const bool odd = index % 2 == 1;
    if (crowding > 0 && odd && index >= 9) continue;
    const bool retiring = crowding > 0 && odd && static_cast<double>((index - 1) / 2) < 4 * crowding;
    ticks.push_back({index * stride, retiring});
  }
  return ticks;
}

namespace {

std::string fixedOneDecimal(double value, std::string_view unit) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  if (error != std::errc()) return std::string(unit);
  return std::string(buffer, end) + std::string(unit);
}

} // namespace

std::string compactCount(std::int64_t count) {
  if (count < 1000) return std::to_string(count);
  if (count <= 999999) return fixedOneDecimal(static_cast<double>(count) / 1000.0, "k");
  return fixedOneDecimal(static_cast<double>(count) / 1000000.0, "M");
}

std::string speedTitle(double speed) {
  return ChainJavaScriptJSON::numberText(speed) + (speed == 1 ? " step/s" : " steps/s");
}

std::string stepText(std::int64_t step) { return "Step " + std::to_string(step); }

std::optional<std::string> seedLabel(const std::optional<std::string>& seed) {
  if (!seed) return std::nullopt;
  std::uint64_t value = 0;
  const char* first = seed->data();
  const char* last = first + seed->size();
  const auto [end, error] = std::from_chars(first, last, value);
  // Trailing characters, a sign or a value beyond 64 bits all fail here, so the seed is shown as
  // given and never as the hex of a partly read number.
  if (seed->empty() || error != std::errc() || end != last) return "Seed " + *seed;
  return "Seed " + NativeSimulationSeed::hexText(value);
}

} // namespace zelvora::NativeSimulationDisplay
