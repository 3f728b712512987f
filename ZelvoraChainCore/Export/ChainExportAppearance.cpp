/*
 * Settles the graph colour, background and transparency of an export and judges whether they can
 * be used. resolvedColors starts from the format and either the canvas colour or the typed texts,
 * with resolveColor reading each text. The flags it stores are what validationMessage later reads,
 * together with the contrast ratio built on relativeLuminance.
 */
#include "Export/ChainExportAppearance.hpp"

#include <algorithm>
#include <cmath>

#include "Canvas/CanvasJSON.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Export/ChainNamedColors.hpp"

namespace ChainExportAppearance {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// One channel byte linearised; the threshold is WCAG 2.0's 0.03928.
double linearChannel(int byte) {
  const double c = byte / 255.0;
  // Byte 10 (0.0392) still takes the straight branch, byte 11 (0.0431) the power curve.
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

std::string Colors::jsonText() const {
  std::string out;
  CanvasJSON::ObjectWriter object(out);
  object.string("graphColor", graphColor);
  object.string("backgroundColor", backgroundColor);
  object.boolean("transparent", transparent);
  object.boolean("validGraph", validGraph);
  object.boolean("validBackground", validBackground);
  object.close();
  return out;
}

Colors Colors::fromJSON(const ChainValue& json) {
  const CanvasJSON::ObjectReader members(json, "export colors");
  // Filled by position, so the order here must follow the members of Colors; the names must match
  // those in jsonText.
  return {members.string("graphColor"), members.string("backgroundColor"), members.boolean("transparent"),
          members.boolean("validGraph"), members.boolean("validBackground")};
}

std::pair<std::string, bool> resolveColor(std::string_view text, std::string_view fallback) {
  // An empty field counts as a choice of the fallback, not as an error.
  if (trimmingWhitespace(text).empty()) return {std::string(fallback), true};
  if (std::string hex = ChainNamedColors::hexValue(text); !hex.empty()) return {std::move(hex), true};
  // The flag reports the bad text while the fallback keeps the colour usable.
  return {std::string(fallback), false};
}

Colors resolvedColors(std::string_view format, bool custom, std::string_view graphColor, std::string_view backgroundColor,
                      bool transparent, std::string_view canvasGraphColor) {
  const bool jpeg = format == "jpeg";
  if (!custom) {
    // JPEG has no alpha channel, so it gets an opaque background here and loses the transparent
    // flag below.
    if (jpeg) return {std::string(defaultGraphColor), std::string(defaultBackgroundColor), false, true, true};
    // A TikZ picture lands on a white page, whatever the canvas's appearance: a canvas colour
    // that cannot be read there (the white ink of the dark appearance) gives way to black.
    const bool unreadableOnPage = format == "tikz" && isSixDigitHexColor(canvasGraphColor) &&
                                  contrastRatio(canvasGraphColor, defaultBackgroundColor) < minimumContrastRatio;
    return {std::string(unreadableOnPage ? defaultGraphColor : canvasGraphColor), std::string(defaultBackgroundColor), true,
            true, true};
  }
  auto [graph, validGraph] = resolveColor(graphColor, defaultGraphColor);
  auto [background, validBackground] = resolveColor(backgroundColor, defaultBackgroundColor);
  return {std::move(graph), std::move(background), transparent && !jpeg, validGraph, validBackground};
}

std::string validationMessage(const Colors& colors, bool custom) {
  if (!custom) return {};
  // Comes before the contrast test: after a failed reading the stored colour is a fallback, and
  // its contrast says nothing about the typed text.
  if (!colors.validGraph || !colors.validBackground) return "Use a named color or six-digit hex value.";
  // Without a painted background there is no known colour to compare with.
  if (colors.transparent) return {};
  if (contrastRatio(colors.graphColor, colors.backgroundColor) < minimumContrastRatio) return "Contrast must be at least 4.5:1.";
  return {};
}

bool isSixDigitHexColor(std::string_view text) {
  return text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

double contrastRatio(std::string_view hexColor1, std::string_view hexColor2) {
  const double l1 = relativeLuminance(hexColor1);
  const double l2 = relativeLuminance(hexColor2);
  // Runs from 1 for equal colours to 1.05/0.05 = 21 for black on white; argument order does not
  // matter.
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

double relativeLuminance(std::string_view hexColor) {
  if (hexColor.starts_with('#')) hexColor.remove_prefix(1);
  // Too short a text counts as black; characters after the sixth are ignored.
  if (hexColor.size() < 6) return 0;
  const auto channel = [&](std::size_t at) { return linearChannel(hexDigit(hexColor[at]) * 16 + hexDigit(hexColor[at + 1])); };
  return 0.2126 * channel(0) + 0.7152 * channel(2) + 0.0722 * channel(4);
}

}  // namespace ChainExportAppearance
