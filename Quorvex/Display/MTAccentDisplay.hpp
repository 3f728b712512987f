#pragma once
// An accent glyph over its accentee; the glyph is positioned relative to the accent display.

#include "Display/MTGlyphDisplay.hpp"
#include "Display/MTMathListDisplay.hpp"

class MTAccentDisplay : public MTDisplay {
 public:
  MTAccentDisplay(std::shared_ptr<MTGlyphDisplay> accent, MTMathListDisplayPtr accentee, MTRange range);

  const MTMathListDisplayPtr& accentee() const { return accentee_; }
  const std::shared_ptr<MTGlyphDisplay>& accent() const { return accent_; }

  void updateAccenteePosition();
  double inkWidth() const override;
  void setPosition(QPointF position) override;
  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;

 private:
  MTMathListDisplayPtr accentee_;
  std::shared_ptr<MTGlyphDisplay> accent_;
};
