#include "Library/CanvasColorFromHex.hpp"

#include <charconv>
#include <cstdint>

std::optional<CanvasColor> canvasColorFromHex(std::string_view text) {
  if (text.size() != 7 || text.front() != '#') return std::nullopt;
  std::uint32_t value = 0;
  const std::string_view digits = text.substr(1);
  // from_chars would take a sign or stop early; every one of the six must be a digit.
  for (const char c : digits)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return std::nullopt;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return CanvasColor{((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0, 1};
}
