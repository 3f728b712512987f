/*
 * Formats the time left until a reset as hours, minutes and seconds, without wrapping the hours
 * into days.
 */
#include "Learning/ExploreCountdown.hpp"

#include <cstdint>

#include "Web/InternetDateTime.hpp"

namespace zelvora::ExploreCountdown {

namespace {

std::string twoDigits(std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

} // namespace

std::string text(std::string_view resetsAtUtc, std::chrono::system_clock::time_point now) {
  const auto reset = InternetDateTime::parse(resetsAtUtc);
  if (!reset) return "NaN:NaN:NaN";
  // Rounds down, so 1.9 seconds left reads as 1, and half a second past gives -1, which the next
  // line raises to 0.
  const auto remaining = std::chrono::floor<std::chrono::seconds>(*reset - now);
  const std::int64_t seconds = remaining.count() < 0 ? 0 : remaining.count();
  // For 90061 seconds: 25 hours, then 61 left over make 1 minute and 1 second, "25:01:01".
  return twoDigits(seconds / 3600) + ":" + twoDigits(seconds % 3600 / 60) + ":" + twoDigits(seconds % 60);
}

} // namespace zelvora::ExploreCountdown
