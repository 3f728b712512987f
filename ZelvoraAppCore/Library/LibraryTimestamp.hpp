#pragma once

#include <string>
#include <string_view>

namespace zelvora {

// The timestamps of library records: ISO 8601 internet date and time with fractional seconds,
// written in UTC with milliseconds (2025-01-31T09:15:02.417Z).
namespace LibraryTimestamp {

// The current time.
std::string now();

// True when the text is a full date and time with fractional seconds and a zone ("Z" or
// "+hh:mm"), and names a real calendar day.
bool isReadable(std::string_view text);

} // namespace LibraryTimestamp

} // namespace zelvora
