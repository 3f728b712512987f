#pragma once
// The browser's count of the entries its search and sort leave, out of the source's entries, as
// in "3 of 12 visible".

#include <cstdint>
#include <string>

inline std::string libraryCountLine(std::int64_t visible, std::int64_t total) {
  return std::to_string(visible) + " of " + std::to_string(total) + " visible";
}
