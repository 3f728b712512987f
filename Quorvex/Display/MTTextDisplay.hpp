/*
 * Keeps the text, its attributed form and the line shaped from it together: the constructor shapes
 * once, and a later colour change updates string and line alike.
 */
#pragma once
// A "\text" run set in a text face.

#include <string>

#include "Display/MTDisplay.hpp"
#include "Display/MTTextLine.hpp"

class MTTextDisplay : public MTDisplay {
 public:
  MTTextDisplay(const std::optional<std::u16string>& text, MTTextStyle textStyle, const MTFontFace& font, MTRange range);

  const std::u16string& text() const { return text_; }
  MTTextStyle textStyle() const { return textStyle_; }
  const MTAttributedString& attributedString() const { return attributedString_; }
  const MTTextLine& line() const { return line_; }

  // An absent colour leaves the string and the line in the colour they had.
  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;

 private:
  MTTextLine line_;
  MTAttributedString attributedString_;
  std::u16string text_;
  MTTextStyle textStyle_;
};
