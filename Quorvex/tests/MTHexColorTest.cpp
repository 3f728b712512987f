/*
 * Checks that colorFromHexString needs a leading # and gives an opaque colour for each listed text
 * that has one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Support/MTHexColor.hpp"

namespace mt_hex_color_test {
namespace {

TEST(MTHexColorTest, ReadsHashPrefixedHexadecimal) {
  struct Case {
    std::u16string text;
    std::optional<QColor> color;
  };
  // Eight digits keep their low 24 bits, so ff000080 gives 000080. Reading stops at the first
  // non-digit: "# 12abzz" is read as 0x12ab.
  const Case cases[] = {
      {u"#f00", QColor(255, 0, 0)},
      {u"#00FF00", QColor(0, 255, 0)},
      {u"0xff0000", std::nullopt},
      {u"", std::nullopt},
      {u"#ff000080", QColor(0, 0, 0x80)},
      {u"#", QColor(0, 0, 0)},
      {u"#zzz", QColor(0, 0, 0)},
      {u"#0x0000ff", QColor(0, 0, 255)},
      {u"# 12abzz", QColor(0, 0x12, 0xab)},
      {u"#ffffffffff", QColor(255, 255, 255)},
  };
  for (const auto& c : cases) {
    const auto color = colorFromHexString(c.text);
    EXPECT_EQ(color, c.color) << QString::fromStdU16String(c.text).toStdString();
    if (color) {
      EXPECT_EQ(color->alpha(), 255);
    }
  }
}

}  // namespace
}  // namespace mt_hex_color_test
