/*
 * Checks the color tables and the lookups that turn typed text into a name or a hex value. The
 * first test holds the tables to the shapes that keep names, aliases and bare hex digits apart.
 * The second sends each typed text through all three lookups, where an empty result means the text
 * has no answer of that kind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Export/ChainNamedColors.hpp"

namespace chain_named_colors_test {
namespace {

// Upper-case digits fail here, which holds the table's hex values to lower case.
bool isSixHexDigits(const std::string& text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

TEST(ChainNamedColors, TablesHoldTheirShapes) {
  const auto& names = ChainNamedColors::hexByName();
  const auto& aliases = ChainNamedColors::canonicalByAlias();
  // The sizes are exact, so adding or removing an entry means changing these numbers too.
  EXPECT_EQ(names.size(), 217u);
  EXPECT_EQ(aliases.size(), 96u);
  for (const auto& [name, hex] : names) {
    EXPECT_TRUE(name.size() >= 3 && name.size() <= 14) << name;
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << name;
    // Six hex digits typed without # are read as a color, so a name of that form would have two
    // meanings.
    EXPECT_FALSE(isSixHexDigits(name)) << name;
    EXPECT_TRUE(hex.size() == 7 && hex[0] == '#' && isSixHexDigits(hex.substr(1))) << name << " " << hex;
  }
  for (const auto& [alias, name] : aliases) {
    // An alias leads straight to a real name and is never a name itself, so one step resolves it
    // and no chain of aliases can form.
    EXPECT_TRUE(names.contains(name)) << alias << " -> " << name;
    EXPECT_FALSE(names.contains(alias)) << alias;
    EXPECT_EQ(alias.find("  "), std::string::npos) << alias;
    EXPECT_FALSE(isSixHexDigits(alias)) << alias;
  }
  // Shared values and a few entries from each source.
  EXPECT_EQ(names.at("aqua"), names.at("cyan"));
  EXPECT_EQ(names.at("fuchsia"), names.at("magenta"));
  EXPECT_EQ(names.at("ecru"), names.at("sand"));
  EXPECT_EQ(names.at("rebeccapurple"), "#663399");
  EXPECT_EQ(names.at("wisteria"), "#a87dc2");
  EXPECT_EQ(aliases.at("dark golden rod"), "darkgoldenrod");
  for (const char* leftOut : {"blanchedalmond", "linen", "mediumpurple", "darkslategray", "lightyellow"})
    EXPECT_EQ(ChainNamedColors::normalizedColor(leftOut), "") << leftOut;
}

// Hex input has no canonical name but still normalises: " abcdef" with a newline gives "#abcdef".
// Spaces inside a text count, so "dim grey" is known while "dimgrey" and "alice  blue" with two
// spaces are not.
TEST(ChainNamedColors, TypedTextsNormalise) {
  struct Case {
    const char* text;
    const char* canonical;
    const char* normalized;
    const char* hex;
  } cases[] = {
      {"  Alice Blue  ", "aliceblue", "aliceblue", "#f0f8ff"},
      {"DARKGREY", "darkgray", "darkgray", "#a9a9a9"},
      {"dark grey", "darkgray", "darkgray", "#a9a9a9"},
      {"dimgrey", "", "", ""},
      {"dim grey", "dimgray", "dimgray", "#696969"},
      {"Navy Blue", "navy", "navy", "#000080"},
      {"sea", "seagreen", "seagreen", "#2e8b57"},
      {"grey", "grey", "grey", "#808080"},
      {"gray", "gray", "gray", "#808080"},
      {"\xE3\x80\x80Wine\xEF\xBB\xBF", "wine", "wine", "#722f37"},  // U+3000 and U+FEFF trimmed
      {"#ABCDEF", "", "#abcdef", "#abcdef"},
      {" abcdef\n", "", "#abcdef", "#abcdef"},
      {"#fff", "", "", ""},
      {"##abcdef", "", "", ""},
      {"#abcdeg", "", "", ""},
      {"#abcdef00", "", "", ""},
      {"alice  blue", "", "", ""},
      {"", "", "", ""},
      {"\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3\xEF\xBC\xA4\xEF\xBC\xA5\xEF\xBC\xA6", "", "", ""},  // full-width ABCDEF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChainNamedColors::canonicalName(c.text), c.canonical) << c.text;
    EXPECT_EQ(ChainNamedColors::normalizedColor(c.text), c.normalized) << c.text;
    EXPECT_EQ(ChainNamedColors::hexValue(c.text), c.hex) << c.text;
  }
}

}  // namespace
}  // namespace chain_named_colors_test
