#pragma once
// Colours written as "#rgb" or "#rrggbb" ("\color{#f00}{x}").

#include <optional>
#include <string_view>

#include <QColor>

// Absent for an empty string or one that does not start with "#". Three digits are doubled
// ("#abc" reads as "#aabbcc"); the rest is read as one unsigned 32-bit hexadecimal number
// (leading white space skipped, an optional "0x" accepted, reading stops at the first non-digit,
// an overflow gives the largest value, no digits give 0) whose low 24 bits are red, green and
// blue. The colour is opaque: the top byte of eight digits is dropped, and "#" alone is black.
std::optional<QColor> colorFromHexString(std::u16string_view string);
