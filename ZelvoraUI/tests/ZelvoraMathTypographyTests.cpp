/*
 * Checks how a math label is set up (size, fonts, line style) and how foreground names map to
 * values, back again, and to an ink for each appearance. The expected names and colours are
 * written out by hand, so changing one means changing it here too.
 */
#include <gtest/gtest.h>

#include "Math/ZelvoraMathForeground.hpp"
#include "Math/ZelvoraMathTypography.hpp"
#include "Widgets/MTMathUILabel.hpp"

namespace zelvora_math_typography_tests {
namespace {

TEST(ZelvoraMathTypographyTest, SetsTheLabelInTheMathFont) {
  for (const bool displayMode : {true, false}) {
    MTMathUILabel label;
    ZelvoraMathTypography::configure(label, 24.2, displayMode);
    EXPECT_EQ(label.fontSize(), 24.2);
    EXPECT_EQ(label.font()->fontSize(), 24.2);
    EXPECT_TRUE(label.font()->usesMathFontForRomanText);
    EXPECT_FALSE(label.font()->usesBoldTextFonts);
    EXPECT_EQ(label.currentStyle(), displayMode ? kMTLineStyleDisplay : kMTLineStyleText);
  }
  const auto identity = ZelvoraMathTypography::fontIdentity;
  // Two digests of 64 hex digits and two colons take 130 characters, which leaves 15 for the font
  // name.
  EXPECT_EQ(identity.size(), 145u);
  EXPECT_EQ(std::string(identity), std::string(ZelvoraMathTypography::fontName) + ":" +
                                       std::string(ZelvoraMathTypography::fontFileSHA256) + ":" +
                                       std::string(ZelvoraMathTypography::mathTableSHA256));
}

TEST(ZelvoraMathForegroundTest, RawValuesAndInks) {
  struct Case {
    ZelvoraMathForeground foreground;
    const char* raw;
    QColor light, dark;
  };
  const Case cases[] = {
      {ZelvoraMathForeground::primary, "primary", QColor(5, 5, 5), QColor(235, 235, 235)},
      {ZelvoraMathForeground::secondary, "secondary", QColor(79, 79, 74), QColor(214, 214, 209)},
      {ZelvoraMathForeground::muted, "muted", QColor(139, 139, 133), QColor(139, 139, 133)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rawValue(c.foreground), c.raw);
    EXPECT_EQ(zelvoraMathForegroundFromRawValue(c.raw), c.foreground);
    // toRgb() matters because QColor's equality also compares the colour spec, not just the
    // channels.
    EXPECT_EQ(zelvoraMathForegroundInk(c.foreground).resolve(false).toRgb(), c.light);
    EXPECT_EQ(zelvoraMathForegroundInk(c.foreground).resolve(true).toRgb(), c.dark);
  }
  // Matching is exact: a different case, an empty string or a trailing space gives nullopt, not a
  // default.
  for (const char* raw : {"Primary", "", "primary "}) EXPECT_EQ(zelvoraMathForegroundFromRawValue(raw), std::nullopt);
}

}  // namespace
}  // namespace zelvora_math_typography_tests
