#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zelvora {

// The internet date-time texts of the web services (RFC 3339): a full date with dashes, the
// letter T, a time with colons and seconds, optional fractional seconds, then Z or an offset
// with a colon, as in 2026-01-05T00:00:00Z or 2026-01-05T01:30:00.250+01:30.
namespace InternetDateTime {

// The instant the text names, or nothing when it is not exactly of that form: a date alone, a
// space in place of the T, a missing zone, an impossible day or time all give nothing. Fractional
// seconds count to the nanosecond; further digits are read and dropped.
std::optional<std::chrono::system_clock::time_point> parse(std::string_view text);

// The instant in UTC with whole seconds (a fraction is dropped) and the zone Z, as in
// 2025-03-04T05:06:07Z; parse reads it back.
std::string format(std::chrono::system_clock::time_point instant);
// The same with whole milliseconds, as in 2025-03-04T05:06:07.250Z, over the wider span of a
// millisecond count.
std::string formatMilliseconds(std::chrono::sys_time<std::chrono::milliseconds> instant);

} // namespace InternetDateTime

} // namespace zelvora
