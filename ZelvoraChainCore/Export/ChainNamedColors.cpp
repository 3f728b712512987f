/*
 * Turns typed colour text into a canonical name or a hex value by looking it up in two maps built
 * from the constant arrays below. Each public function first brings the text to one form with
 * normalized, and canonicalOfNormalized then tries the canonical names and after them the aliases.
 * normalizedColor adds bare hex digits as a second kind of input, and hexValue builds on it by
 * exchanging a name for its value. The maps are created on first use, so no set-up call is needed,
 * and an empty string is passed along as the sign of a text that was not understood.
 */
#include "Export/ChainNamedColors.hpp"

#include <initializer_list>
#include <utility>

#include "ExactValues/TextWhitespace.hpp"
#include "Text/UnicodeText.hpp"

namespace ChainNamedColors {
namespace {

using Entry = std::pair<const char*, const char*>;

// Named colours of CSS Color 4 with their CSS values (a subset: several long or rarely typed
// names are left out, and the "grey" spellings of the compound greys are aliases).
constexpr Entry cssColors[] = {
    {"aliceblue", "#f0f8ff"},      {"antiquewhite", "#faebd7"},   {"aqua", "#00ffff"},
    {"aquamarine", "#7fffd4"},     {"azure", "#f0ffff"},          {"beige", "#f5f5dc"},
    {"bisque", "#ffe4c4"},         {"black", "#000000"},          {"blue", "#0000ff"},
    {"blueviolet", "#8a2be2"},     {"brown", "#a52a2a"},          {"cadetblue", "#5f9ea0"},
    {"chartreuse", "#7fff00"},     {"chocolate", "#d2691e"},      {"coral", "#ff7f50"},
    {"cornflowerblue", "#6495ed"}, {"cornsilk", "#fff8dc"},       {"crimson", "#dc143c"},
    {"cyan", "#00ffff"},           {"darkblue", "#00008b"},       {"darkcyan", "#008b8b"},
    {"darkgoldenrod", "#b8860b"},  {"darkgray", "#a9a9a9"},       {"darkgreen", "#006400"},
    {"darkkhaki", "#bdb76b"},      {"darkmagenta", "#8b008b"},    {"darkorange", "#ff8c00"},
    {"darkorchid", "#9932cc"},     {"darkred", "#8b0000"},        {"darksalmon", "#e9967a"},
    {"darkturquoise", "#00ced1"},  {"darkviolet", "#9400d3"},     {"deeppink", "#ff1493"},
    {"deepskyblue", "#00bfff"},    {"dimgray", "#696969"},        {"dodgerblue", "#1e90ff"},
    {"firebrick", "#b22222"},      {"floralwhite", "#fffaf0"},    {"forestgreen", "#228b22"},
    {"fuchsia", "#ff00ff"},        {"gainsboro", "#dcdcdc"},      {"ghostwhite", "#f8f8ff"},
    {"gold", "#ffd700"},           {"goldenrod", "#daa520"},      {"gray", "#808080"},
    {"green", "#008000"},          {"greenyellow", "#adff2f"},    {"grey", "#808080"},
    {"honeydew", "#f0fff0"},       {"hotpink", "#ff69b4"},        {"indigo", "#4b0082"},
    {"ivory", "#fffff0"},          {"khaki", "#f0e68c"},          {"lavender", "#e6e6fa"},
    {"lavenderblush", "#fff0f5"},  {"lemonchiffon", "#fffacd"},   {"lightblue", "#add8e6"},
    {"lightcoral", "#f08080"},     {"lightgray", "#d3d3d3"},      {"lightgreen", "#90ee90"},
    {"lightpink", "#ffb6c1"},      {"lightsalmon", "#ffa07a"},    {"lightskyblue", "#87cefa"},
    {"lightsteelblue", "#b0c4de"}, {"lime", "#00ff00"},           {"limegreen", "#32cd32"},
    {"magenta", "#ff00ff"},        {"maroon", "#800000"},         {"mediumblue", "#0000cd"},
    {"midnightblue", "#191970"},   {"mintcream", "#f5fffa"},      {"mistyrose", "#ffe4e1"},
    {"moccasin", "#ffe4b5"},       {"navajowhite", "#ffdead"},    {"navy", "#000080"},
    {"oldlace", "#fdf5e6"},        {"olive", "#808000"},          {"olivedrab", "#6b8e23"},
    {"orange", "#ffa500"},         {"orangered", "#ff4500"},      {"orchid", "#da70d6"},
    {"palegreen", "#98fb98"},      {"paleturquoise", "#afeeee"},  {"papayawhip", "#ffefd5"},
    {"peachpuff", "#ffdab9"},      {"peru", "#cd853f"},           {"pink", "#ffc0cb"},
    {"plum", "#dda0dd"},           {"powderblue", "#b0e0e6"},     {"purple", "#800080"},
    {"rebeccapurple", "#663399"},  {"red", "#ff0000"},            {"rosybrown", "#bc8f8f"},
    {"royalblue", "#4169e1"},      {"saddlebrown", "#8b4513"},    {"salmon", "#fa8072"},
    {"sandybrown", "#f4a460"},     {"seagreen", "#2e8b57"},       {"seashell", "#fff5ee"},
    {"sienna", "#a0522d"},         {"silver", "#c0c0c0"},         {"skyblue", "#87ceeb"},
    {"slateblue", "#6a5acd"},      {"slategray", "#708090"},      {"snow", "#fffafa"},
    {"springgreen", "#00ff7f"},    {"steelblue", "#4682b4"},      {"tan", "#d2b48c"},
    {"teal", "#008080"},           {"thistle", "#d8bfd8"},        {"tomato", "#ff6347"},
    {"turquoise", "#40e0d0"},      {"violet", "#ee82ee"},         {"wheat", "#f5deb3"},
    {"white", "#ffffff"},          {"whitesmoke", "#f5f5f5"},     {"yellow", "#ffff00"},
    {"yellowgreen", "#9acd32"},
};

// Everyday colour names outside CSS.
constexpr Entry everydayColors[] = {
    {"amber", "#ffbf00"},        {"amethyst", "#9966cc"},    {"apricot", "#fbceb1"},
    {"armygreen", "#4b5320"},    {"auburn", "#9a3001"},      {"avocado", "#90b134"},
    {"babyblue", "#89cff0"},     {"blush", "#de5d83"},       {"bordeaux", "#7b002c"},
    {"brick", "#cb4154"},        {"bronze", "#cd7f32"},      {"bubblegum", "#ff6cb5"},
    {"burgundy", "#800020"},     {"burntorange", "#cc5500"}, {"butter", "#ffff81"},
    {"butterscotch", "#fdb147"}, {"camel", "#c19a6b"},       {"canary", "#fdff63"},
    {"carmine", "#9d0216"},      {"carnation", "#fd798f"},   {"celadon", "#ace1af"},
    {"cerise", "#de0c62"},       {"cerulean", "#007ba7"},    {"champagne", "#f7e7ce"},
    {"charcoal", "#36454f"},     {"cherry", "#de3163"},      {"cinnamon", "#ac4f06"},
    {"cobalt", "#0047ab"},       {"cocoa", "#875f42"},       {"coffee", "#6f4e37"},
    {"copper", "#b87333"},       {"cranberry", "#9e003a"},   {"cream", "#fffdd0"},
    {"custard", "#fffd78"},      {"dandelion", "#fedf08"},   {"denim", "#1560bd"},
    {"dustyrose", "#c9a9a6"},    {"ecru", "#c2b280"},        {"eggplant", "#614051"},
    {"eggshell", "#f0ead6"},     {"emerald", "#50c878"},     {"garnet", "#733635"},
    {"grape", "#6f2da8"},        {"grapefruit", "#fd5956"},  {"gunmetal", "#2a3439"},
    {"hazel", "#8e7618"},        {"heather", "#a484ac"},     {"huntergreen", "#355e3b"},
    {"jade", "#00a86b"},         {"lemon", "#fff44f"},       {"lilac", "#c8a2c8"},
    {"mahogany", "#c04000"},     {"mango", "#ffa62b"},       {"marigold", "#fcc006"},
    {"mauve", "#e0b0ff"},        {"melon", "#ff7855"},       {"mint", "#3eb489"},
    {"mocha", "#967969"},        {"moss", "#8a9a5b"},        {"mulberry", "#920a4e"},
    {"mushroom", "#ba9e88"},     {"mustard", "#ffdb58"},     {"ochre", "#cc7722"},
    {"offwhite", "#faf9f6"},     {"parchment", "#fefcaf"},   {"pear", "#cbf85f"},
    {"periwinkle", "#ccccff"},   {"petrol", "#005f6a"},      {"pine", "#2b5d34"},
    {"pistachio", "#93c572"},    {"pumpkin", "#ff7518"},     {"raspberry", "#e30b5c"},
    {"rose", "#ff007f"},         {"ruby", "#e0115f"},        {"russet", "#a13905"},
    {"rust", "#b7410e"},         {"saffron", "#feb209"},     {"sage", "#9caf88"},
    {"sand", "#c2b280"},         {"sapphire", "#0f52ba"},    {"scarlet", "#ff2400"},
    {"seafoam", "#93e9be"},      {"sepia", "#985e2b"},       {"shamrock", "#01b44c"},
    {"spearmint", "#1ef876"},    {"stone", "#928e85"},       {"straw", "#fcf679"},
    {"strawberry", "#fb2943"},   {"sunflower", "#ffc512"},   {"tangerine", "#f28500"},
    {"taupe", "#483c32"},        {"terracotta", "#e2725b"},  {"umber", "#635147"},
    {"velvet", "#750851"},       {"vermilion", "#e34234"},   {"viridian", "#1e9167"},
    {"watermelon", "#fc6c85"},   {"wine", "#722f37"},        {"wisteria", "#a87dc2"},
};

// Canonical names written as separate words; each stands for the same letters run together.
constexpr const char* spacedNames[] = {
    "alice blue",     "antique white",   "army green",     "baby blue",        "blue violet",
    "burnt orange",   "cadet blue",      "corn silk",      "cornflower blue",  "dark blue",
    "dark cyan",      "dark golden rod", "dark goldenrod", "dark gray",        "dark green",
    "dark khaki",     "dark magenta",    "dark orange",    "dark orchid",      "dark red",
    "dark salmon",    "dark turquoise",  "dark violet",    "deep pink",        "deep sky blue",
    "dim gray",       "dodger blue",     "dusty rose",     "egg plant",        "egg shell",
    "fire brick",     "floral white",    "ghost white",    "golden rod",       "green yellow",
    "gun metal",      "honey dew",       "hot pink",       "hunter green",     "lavender blush",
    "lemon chiffon",  "light blue",      "light coral",    "light gray",       "light green",
    "light pink",     "light salmon",    "light sky blue", "light steel blue", "lime green",
    "medium blue",    "midnight blue",   "mint cream",     "misty rose",       "navajo white",
    "off white",      "old lace",        "olive drab",     "orange red",       "pale green",
    "pale turquoise", "papaya whip",     "peach puff",     "powder blue",      "rebecca purple",
    "rosy brown",     "royal blue",      "saddle brown",   "sandy brown",      "sea foam",
    "sea green",      "sea shell",       "sky blue",       "slate blue",       "slate gray",
    "spring green",   "steel blue",      "white smoke",    "yellow green",
};

// Other spellings and short forms.
constexpr Entry otherAliases[] = {
    {"cornflower", "cornflowerblue"}, {"dark grey", "darkgray"},  {"darkgrey", "darkgray"},
    {"dim grey", "dimgray"},          {"forest", "forestgreen"},  {"light grey", "lightgray"},
    {"lightgrey", "lightgray"},       {"midnight", "midnightblue"}, {"navy blue", "navy"},
    {"peach", "peachpuff"},           {"red orange", "orangered"}, {"redorange", "orangered"},
    {"sea", "seagreen"},              {"slate", "slategray"},     {"slate grey", "slategray"},
    {"slategrey", "slategray"},       {"steel", "steelblue"},
};

// Keys must be lower case and without outer spaces, because lookups are made with normalised text
// and would miss other spellings. The values are returned as they stand, so they should keep the
// "#" and lower-case digits that normalizedColor gives for typed digits. emplace leaves an
// existing entry alone, so a name standing in both arrays would keep its CSS value.
Table buildHexByName() {
  Table table;
  for (const auto& [name, hex] : cssColors) table.emplace(name, hex);
  for (const auto& [name, hex] : everydayColors) table.emplace(name, hex);
  return table;
}

// Maps each alternative form straight to a canonical name. Every target has to be a key of
// hexByName: nothing checks this here, and for a target without an entry hexValue would hand back
// the name instead of a hex value. Adding a colour of two words thus takes an entry in a colour
// array and, for the spaced form, one in spacedNames.
Table buildCanonicalByAlias() {
  Table table;
  for (const char* spaced : spacedNames) {
    // Holds the name without its spaces, so "light steel blue" leads to "lightsteelblue". Two
    // spellings may share a target: "dark golden rod" and "dark goldenrod" both give
    // "darkgoldenrod".
    std::string joined;
    for (const char* c = spaced; *c != '\0'; ++c)
      if (*c != ' ') joined += *c;
    // Only the spaced form becomes a key. The joined form needs no alias, since it is found
    // directly among the canonical names.
    table.emplace(spaced, std::move(joined));
  }
  // Targets here are written out because dropping the spaces would not give a canonical name:
  // "slate grey" would become "slategrey", which is itself an alias. Aliases are followed for one
  // step only, so a target must not be another alias.
  for (const auto& [alias, name] : otherAliases) table.emplace(alias, name);
  return table;
}

// "  Light Blue " becomes "light blue". Inner spaces are not collapsed, so "light  blue" with two
// spaces matches no key and is not a colour.
std::string normalized(std::string_view text) { return UnicodeText::lowercased(trimmingWhitespace(text)); }

// The canonical name of an already normalised text.
std::string canonicalOfNormalized(const std::string& text) {
  // A canonical name stands for itself. This includes "grey", which has its own entry beside
  // "gray" and is not rewritten, whereas "dark grey" goes through the aliases to "darkgray".
  if (hexByName().contains(text)) return text;
  // The two calls return the same map, so the iterator and the end it is compared with belong
  // together. "navy blue" gives "navy"; a text in neither map, the empty one included, falls
  // through to the empty result.
  if (const auto alias = canonicalByAlias().find(text); alias != canonicalByAlias().end()) return alias->second;
  return {};
}

// Capitals need no case of their own because the text has been lower-cased by now. Plain range
// tests do not depend on the locale, and a byte of a non-ASCII character fails both of them.
bool isLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

// The local static is initialised once, even when several threads make the first call together,
// and the reference stays valid until the program's static objects are destroyed.
const Table& hexByName() {
  static const Table table = buildHexByName();
  return table;
}

// Built separately from hexByName; neither builder calls the other, so it does not matter which
// table is asked for first.
const Table& canonicalByAlias() {
  static const Table table = buildCanonicalByAlias();
  return table;
}

// Knows names only: "Navy Blue" gives "navy", while "#000080" gives the empty string although it
// is the same colour.
std::string canonicalName(std::string_view text) { return canonicalOfNormalized(normalized(text)); }

// The result keeps the kind of the input: "Red" gives "red" and "FF0000" gives "#ff0000". Two
// results can therefore differ as text and still mean one colour; hexValue gives a form that can
// be compared.
std::string normalizedColor(std::string_view text) {
  const std::string n = normalized(text);
  if (std::string name = canonicalOfNormalized(n); !name.empty()) return name;
  // A view into n, which is why the normalised text is kept in a local variable for the rest of
  // the function.
  std::string_view digits = n;
  // Removes one "#" at most. "##abcdef" still has seven characters afterwards and is refused by
  // the length test, as is "# ff0000" with its inner space.
  if (digits.starts_with('#')) digits.remove_prefix(1);
  if (digits.size() != 6) return {};
  for (char c : digits)
    if (!isLowerHexDigit(c)) return {};
  // The "#" is put back whether or not it was typed, so "ff8000" and "#FF8000" give the same text.
  return "#" + std::string(digits);
}

// "Light Grey" is lower-cased, becomes "lightgray" through the aliases and ends as "#d3d3d3".
std::string hexValue(std::string_view text) {
  std::string n = normalizedColor(text);
  // Only names are keys of this map. A value that already starts with "#" is not found and is
  // returned unchanged, and so is the empty string, which lets callers test for it.
  if (const auto entry = hexByName().find(n); entry != hexByName().end()) return entry->second;
  return n;
}

}  // namespace ChainNamedColors
