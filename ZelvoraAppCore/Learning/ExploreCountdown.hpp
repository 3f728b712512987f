#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zelvora {

// The time left until the daily block's reset, as the Explore landing page shows it.
namespace ExploreCountdown {

// Whole hours, minutes and seconds from now until the reset instant (an internet date-time text
// with or without fractional seconds), each at least two digits, as in "01:01:01" or "100:00:00";
// a reset already passed reads "00:00:00" and a text that is not a date-time "NaN:NaN:NaN".
std::string text(std::string_view resetsAtUtc, std::chrono::system_clock::time_point now);

} // namespace ExploreCountdown

} // namespace zelvora
