#pragma once
// The largest integer that a document's numbers (doubles) hold exactly together with every integer
// below it: 2^53 - 1.

#include <cstdint>

inline constexpr std::int64_t maxSafeInteger = 9007199254740991;
inline constexpr double maxSafeIntegerAsDouble = 9007199254740991.0;
