#include "Math/ZelvoraMathTypography.hpp"

#include <string>

#include "Fonts/MTFontManager.hpp"
#include "Support/MTException.hpp"
#include "Widgets/MTMathUILabel.hpp"

namespace ZelvoraMathTypography {

void configure(MTMathUILabel& label, double size, bool displayMode) {
  const auto font = MTFontManager::fontManager().fontWithName(std::string(fontName), size);
  MTException::require(font != nullptr, "The math font \"newcm-math-book\" is missing from the engine's resources.");
  label.setFont(font);
  font->usesMathFontForRomanText = true;
  font->usesBoldTextFonts = false;
  label.setFontSize(size);
  label.setLabelMode(displayMode ? MTMathUILabel::kMTMathUILabelModeDisplay : MTMathUILabel::kMTMathUILabelModeText);
}

}  // namespace ZelvoraMathTypography
