#pragma once
// One piece of a glyph assembly that stretches a delimiter, radical, accent or arrow.

#include <cstdint>

struct MTGlyphPart {
  bool isExtender = false;  // the part may be repeated
  std::uint16_t glyph = 0;
  double fullAdvance = 0;  // points
  double startConnectorLength = 0;
  double endConnectorLength = 0;
};
