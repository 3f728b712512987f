#pragma once
// A UTF-16 text whose units carry the attributes a math text line is drawn with: the face, a
// foreground colour, extra space after the character (kerning) and the editor's numeral marks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>

#include "Fonts/MTFontFace.hpp"
#include "MathList/MTMathAtomType.hpp"

struct MTTextAttributes {
  std::optional<MTFontFace> font;
  std::optional<QColor> foregroundColor;
  std::optional<double> kern;  // points after the character
  bool editorNumeralRun = false;
  std::optional<double> editorDigitMargin;  // points kept on each side of an editor digit
  // 1 or 2: the face's alternate glyph drawn for script or scriptscript size (OpenType ssty);
  // 0: the face's own glyph.
  std::uint8_t scriptAlternate = 0;
};

class MTAttributedString {
 public:
  MTAttributedString() = default;
  explicit MTAttributedString(std::u16string_view text, const MTTextAttributes& attributes = {});

  const std::u16string& string() const { return text_; }
  std::size_t length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

  void append(std::u16string_view text, const MTTextAttributes& attributes = {});
  // The attributes of the unit at the index (below the length).
  const MTTextAttributes& attributesAt(std::size_t index) const { return attributes_.at(index); }
  MTTextAttributes& attributesAt(std::size_t index) { return attributes_.at(index); }

  // Whether every unit has the same foreground colour (or none).
  bool hasOneColour() const;
  void setFont(MTRange range, const MTFontFace& font);
  void setForegroundColor(MTRange range, const QColor& color);
  // Kerning accumulates: the old value, read in single precision, plus the addition.
  void addKern(std::size_t index, double addition);

 private:
  std::u16string text_;
  std::vector<MTTextAttributes> attributes_;
};
