/*
 * Checks how the colour texts and flags of an export become resolved colours, and which message
 * those colours earn, if any. The work runs in two steps: resolvedColors turns the format, the
 * typed texts and the canvas colour into a Colors value, and validationMessage judges that value
 * without seeing the format. A flag passed to both steps tells custom colours from canvas colours.
 * Luminance and the JSON form are tested directly.
 */
#include <gtest/gtest.h>

#include "Chain/ChainValue.hpp"
#include "Export/ChainExportAppearance.hpp"

namespace chain_export_appearance_test {
namespace {

using ChainExportAppearance::Colors;

constexpr const char* unreadable = "Use a named color or six-digit hex value.";
constexpr const char* lowContrast = "Contrast must be at least 4.5:1.";

// Blank text gives black or white and counts as valid; unreadable text falls back to the same
// colours with its valid flag off, so only the flag tells the two apart. On white, #777777 reaches
// about 4.48:1 and fails, while #767676 reaches about 4.54:1 and passes. Format names are
// case-sensitive: "JPEG" stays transparent, so white on white draws no message.
TEST(ChainExportAppearance, CustomColoursResolveAndAreChecked) {
  struct Case {
    const char* format;
    const char* graph;
    const char* background;
    bool transparent;
    Colors expected;
    const char* message;
  } cases[] = {
      {"png", "", "  ", false, {"#000000", "#ffffff", false, true, true}, ""},
      {"svg", "Navy Blue", "#ABCDEF", false, {"#000080", "#abcdef", false, true, true}, ""},
      {"png", "purplish", "", true, {"#000000", "#ffffff", true, false, true}, unreadable},
      {"png", "black", "#fff", false, {"#000000", "#ffffff", false, true, false}, unreadable},
      {"png", "#777777", "#ffffff", false, {"#777777", "#ffffff", false, true, true}, lowContrast},
      {"png", "#767676", "white", false, {"#767676", "#ffffff", false, true, true}, ""},
      {"tikz", "#777777", "#ffffff", true, {"#777777", "#ffffff", true, true, true}, ""},
      // A JPEG has no transparency, so the contrast check applies.
      {"jpeg", "#777777", "#ffffff", true, {"#777777", "#ffffff", false, true, true}, lowContrast},
      {"JPEG", "white", "white", true, {"#ffffff", "#ffffff", true, true, true}, ""},
  };
  for (const Case& c : cases) {
    const Colors colors = ChainExportAppearance::resolvedColors(c.format, true, c.graph, c.background, c.transparent, "#123456");
    EXPECT_EQ(colors, c.expected) << c.graph << " on " << c.background;
    EXPECT_EQ(ChainExportAppearance::validationMessage(colors, true), c.message) << c.graph << " on " << c.background;
  }
}

TEST(ChainExportAppearance, CanvasColoursIgnoreTypedTexts) {
  for (const char* format : {"png", "svg", "tikz", ""}) {
    // The transparency argument is ignored as well: false goes in and true comes out. The canvas
    // text is kept as it is, although it is neither a named colour nor hex.
    const Colors colors = ChainExportAppearance::resolvedColors(format, false, "purplish", "#777777", false, "rgb(1,2,3)");
    EXPECT_EQ(colors, (Colors{"rgb(1,2,3)", "#ffffff", true, true, true})) << format;
    EXPECT_EQ(ChainExportAppearance::validationMessage(colors, false), "");
  }
  // A TikZ picture lands on a white page: the dark appearance's white ink gives way to black,
  // a readable canvas colour stays, and other formats keep the canvas colour as it is.
  struct Case {
    const char* format;
    const char* canvas;
    const char* graph;
  } canvasCases[] = {
      {"tikz", "#ffffff", "#000000"}, {"tikz", "#F2F2F7", "#000000"}, {"tikz", "#1c1c1e", "#1c1c1e"},
      {"tikz", "#767676", "#767676"}, {"svg", "#ffffff", "#ffffff"},  {"png", "#ffffff", "#ffffff"},
  };
  for (const Case& c : canvasCases) {
    const Colors colors = ChainExportAppearance::resolvedColors(c.format, false, "", "", false, c.canvas);
    EXPECT_EQ(colors, (Colors{c.graph, "#ffffff", true, true, true})) << c.format << " " << c.canvas;
  }
  // JPEG output is opaque on white, so white canvas ink turns black here too.
  const Colors jpeg = ChainExportAppearance::resolvedColors("jpeg", false, "white", "black", true, "#ffffff");
  EXPECT_EQ(jpeg, (Colors{"#000000", "#ffffff", false, true, true}));
  // Invalid flags only count for custom colours.
  EXPECT_EQ(ChainExportAppearance::validationMessage(Colors{"x", "y", false, false, false}, false), "");
}

TEST(ChainExportAppearance, LuminanceFollowsWcag20) {
  EXPECT_DOUBLE_EQ(ChainExportAppearance::relativeLuminance("#ffffff"), 1.0);
  EXPECT_DOUBLE_EQ(ChainExportAppearance::relativeLuminance("#000000"), 0.0);
  // 10/255 = 0.0392 lies below the 0.03928 threshold, so it is divided by 12.92.
  EXPECT_DOUBLE_EQ(ChainExportAppearance::relativeLuminance("#0a0a0a"), 10.0 / 255.0 / 12.92);
  // Pure red leaves just the red coefficient, and the uppercase digits must be read like lowercase
  // ones.
  EXPECT_NEAR(ChainExportAppearance::relativeLuminance("#FF0000"), 0.2126, 1e-12);
}

TEST(ChainExportAppearance, ColorsRoundTripThroughJSON) {
  const Colors colors{"#000080", "#ffffff", true, false, true};
  // Comparing the whole text pins the key names, their order and the absence of spaces.
  EXPECT_EQ(colors.jsonText(),
            R"({"graphColor":"#000080","backgroundColor":"#ffffff","transparent":true,"validGraph":false,"validBackground":true})");
  EXPECT_EQ(Colors::fromJSON(ChainValue::parse(colors.jsonText())), colors);
}

}  // namespace
}  // namespace chain_export_appearance_test
