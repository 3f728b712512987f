/*
 * Maps the ink cases to their text names and palette colours, and names back to cases.
 */
#include "Math/ZelvoraMathForeground.hpp"

std::string_view rawValue(ZelvoraMathForeground foreground) {
  switch (foreground) {
    case ZelvoraMathForeground::primary: return "primary";
    case ZelvoraMathForeground::secondary: return "secondary";
    case ZelvoraMathForeground::muted: return "muted";
  }
  // Reached only by a value outside the enumeration, which is treated as primary.
  return "primary";
}

std::optional<ZelvoraMathForeground> zelvoraMathForegroundFromRawValue(std::string_view raw) {
  // Compares against rawValue itself, so the names are spelled in one place; a new case must be
  // added to this list too.
  for (auto foreground : {ZelvoraMathForeground::primary, ZelvoraMathForeground::secondary, ZelvoraMathForeground::muted}) {
    if (rawValue(foreground) == raw) return foreground;
  }
  return std::nullopt;
}

ZelvoraAppearanceColor zelvoraMathForegroundInk(ZelvoraMathForeground foreground) {
  switch (foreground) {
    case ZelvoraMathForeground::primary: return ZelvoraPalette::nsInk();
    case ZelvoraMathForeground::secondary: return ZelvoraPalette::nsSecondaryInk();
    case ZelvoraMathForeground::muted: return ZelvoraPalette::nsMuted();
  }
  return ZelvoraPalette::nsInk();
}
