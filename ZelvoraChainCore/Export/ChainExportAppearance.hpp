#pragma once
// The colours an export is drawn in: the canvas's own, or a graph colour and a background colour
// typed on the export sheet, which must be readable colours and, unless the background is left
// transparent, contrast by at least 4.5:1.

#include <string>
#include <string_view>
#include <utility>

#include "Chain/ChainValue.hpp"

namespace ChainExportAppearance {

inline constexpr std::string_view defaultGraphColor = "#000000";
inline constexpr std::string_view defaultBackgroundColor = "#ffffff";
inline constexpr double minimumContrastRatio = 4.5;

struct Colors {
  // "#rrggbb", except the canvas graph colour as the caller gave it when custom colours are off.
  std::string graphColor;
  std::string backgroundColor;
  bool transparent = false;
  // Whether each typed colour was understood (or left empty).
  bool validGraph = true;
  bool validBackground = true;

  // {"graphColor", "backgroundColor", "transparent", "validGraph", "validBackground"}.
  std::string jsonText() const;
  // Throws ChainJSONDecodingError.
  static Colors fromJSON(const ChainValue& json);

  friend bool operator==(const Colors&, const Colors&) = default;
};

// The colour set of an export. Without custom colours the typed texts and the transparency
// request are ignored: a "jpeg" is black on opaque white, every other format takes the canvas
// graph colour on a transparent background, except that a "tikz" picture takes black when the
// canvas colour contrasts with a white page by less than 4.5:1. A "jpeg" is never transparent.
Colors resolvedColors(std::string_view format, bool custom, std::string_view graphColor, std::string_view backgroundColor,
                      bool transparent, std::string_view canvasGraphColor);

// Empty when the colours may be used; otherwise "Use a named color or six-digit hex value." or
// "Contrast must be at least 4.5:1.". Colours that are not custom always pass.
std::string validationMessage(const Colors& colors, bool custom);

// The "#rrggbb" value of a typed colour and whether it was understood: an empty (or blank) text
// gives the fallback as understood, an unreadable one the fallback as not understood.
std::pair<std::string, bool> resolveColor(std::string_view text, std::string_view fallback);

// "#" and exactly six hexadecimal digits of either case, nothing before or after.
bool isSixDigitHexColor(std::string_view text);

// The WCAG 2.0 contrast ratio (1 to 21) of two well-formed "#rrggbb" colours.
double contrastRatio(std::string_view hexColor1, std::string_view hexColor2);

// The WCAG 2.0 relative luminance (0 to 1) of a well-formed "#rrggbb" colour.
double relativeLuminance(std::string_view hexColor);

}  // namespace ChainExportAppearance
