/*
 * Turns a resolved colour text into the swatch's fill and falls back to transparent as soon as one
 * of its checks fails.
 */
#include "Library/WorkspaceExportSwatchColor.hpp"

#include <charconv>
#include <cstdint>

QColor workspaceExportSwatchColor(bool valid, const std::optional<std::string>& resolved) {
  if (!valid || !resolved || resolved->empty()) return Qt::transparent;
  const std::string_view digits = std::string_view(*resolved).substr(1);
  if (digits.empty()) return Qt::transparent;
  for (const char c : digits)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return Qt::transparent;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // Nine significant digits overflow 32 bits and come out transparent, while "#1e90ff" passes and
  // gives red 30, green 144, blue 255.
  if (error != std::errc() || end != digits.data() + digits.size()) return Qt::transparent;
  return QColor::fromRgb(static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff), static_cast<int>(value & 0xff));
}
