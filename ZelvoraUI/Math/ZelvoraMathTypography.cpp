#include "Math/ZelvoraMathTypography.hpp"

#include <string>

#include "Fonts/MTFontManager.hpp"
#include "Support/MTException.hpp"
#include "Widgets/MTMathUILabel.hpp"

namespace ZelvoraMathTypography {

namespace {

std::shared_ptr<MTFont> managedFont(double size) {
  auto font = MTFontManager::fontManager().fontWithName(std::string(fontName), size);
  MTException::require(font != nullptr, "The math font \"newcm-math-book\" is missing from the engine's resources.");
  return font;
}

void setStyle(MTFont& font) {
  font.usesMathFontForRomanText = true;
  font.usesBoldTextFonts = false;
}

}  // namespace

std::shared_ptr<MTFont> font(double size) {
  auto copy = managedFont(size)->copyFontWithSize(size);
  setStyle(*copy);
  return copy;
}

void configure(MTMathUILabel& label, double size, bool displayMode) {
  // A copy of its own: the manager's font is shared with typesetting on the pool, so it is never
  // changed.
  label.setFont(font(size));
  label.setFontSize(size);
  label.setLabelMode(displayMode ? MTMathUILabel::kMTMathUILabelModeDisplay : MTMathUILabel::kMTMathUILabelModeText);
}

}  // namespace ZelvoraMathTypography
