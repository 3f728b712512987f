// The factory's accents, delimiters, font styles and text styles.
#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTAccent.hpp"
#include "Support/MTException.hpp"

namespace {

// Turns a name-to-value table round. Several names may share a value, and reverseNamePrefers picks
// among them, so the result doesn't depend on the iteration order of the unordered map.
MTMathAtomFactory::Names reversed(const MTMathAtomFactory::Names& forward) {
  MTMathAtomFactory::Names reverse;
  reverse.reserve(forward.size());
  for (const auto& [name, value] : forward) {
    const auto stored = reverse.find(value);
    // Null tells the rule that no name is stored for this value yet.
    if (MTMathAtomFactory::reverseNamePrefers(name, stored == reverse.end() ? nullptr : &stored->second))
      reverse[value] = name;
  }
  return reverse;
}

}  // namespace

// The values are combining characters. hat and widehat share U+0302, and tilde and widetilde share
// U+0303, so the value alone doesn't tell the wide form from the narrow one.
const MTMathAtomFactory::Names& MTMathAtomFactory::accents() {
  static const Names table = {
      {u"grave", u"\u0300"}, {u"acute", u"\u0301"}, {u"hat", u"\u0302"},      {u"tilde", u"\u0303"},
      {u"bar", u"\u0304"},   {u"breve", u"\u0306"}, {u"dot", u"\u0307"},      {u"ddot", u"\u0308"},
      {u"check", u"\u030C"}, {u"vec", u"\u20D7"},   {u"widehat", u"\u0302"}, {u"widetilde", u"\u0303"},
  };
  return table;
}

const MTMathAtomFactory::Names& MTMathAtomFactory::accentValueToName() {
  // Calling accents() here makes sure the forward table is built before it is reversed. The result
  // is kept, so rows must be in the forward table from the start.
  static const Names table = reversed(accents());
  return table;
}

// Many delimiters have several spellings. Going back, the shortest is chosen: "|" over vert, lvert
// and rvert, "||" over Vert, and ">" over rangle. Adding a shorter synonym therefore changes the
// name that delimiterNameForBoundaryAtom reports.
const MTMathAtomFactory::Names& MTMathAtomFactory::delimiters() {
  static const Names table = {
      {u".", u""},            {u"(", u"("},           {u")", u")"},           {u"[", u"["},
      {u"]", u"]"},           {u"<", u"\u27E8"},      {u">", u"\u27E9"},      {u"/", u"/"},
      {u"\\", u"\\"},         {u"|", u"|"},           {u"lgroup", u"\u27EE"}, {u"rgroup", u"\u27EF"},
      {u"||", u"\u2016"},     {u"Vert", u"\u2016"},   {u"vert", u"|"},        {u"lvert", u"|"},
      {u"rvert", u"|"},       {u"uparrow", u"\u2191"}, {u"downarrow", u"\u2193"}, {u"updownarrow", u"\u2195"},
      {u"Uparrow", u"\u21D1"}, {u"Downarrow", u"\u21D3"}, {u"Updownarrow", u"\u21D5"}, {u"backslash", u"\\"},
      {u"rangle", u"\u27E9"}, {u"langle", u"\u27E8"}, {u"rbrace", u"}"},      {u"}", u"}"},
      {u"{", u"{"},           {u"lbrace", u"{"},      {u"lceil", u"\u2308"},  {u"rceil", u"\u2309"},
      {u"lfloor", u"\u230A"}, {u"rfloor", u"\u230B"},
  };
  return table;
}

const MTMathAtomFactory::Names& MTMathAtomFactory::delimValueToName() {
  static const Names table = reversed(delimiters());
  return table;
}

// Short and long names lead to the same style, as rm and mathrm do. The way back is not derived
// from this table but written out in fontNameForStyle, so a new style needs a case there too.
const std::unordered_map<std::u16string, MTFontStyle>& MTMathAtomFactory::fontStyles() {
  static const std::unordered_map<std::u16string, MTFontStyle> table = {
      {u"mathnormal", kMTFontStyleDefault}, {u"mathrm", kMTFontStyleRoman},     {u"rm", kMTFontStyleRoman},
      {u"mathbf", kMTFontStyleBold},        {u"bf", kMTFontStyleBold},          {u"mathcal", kMTFontStyleCaligraphic},
      {u"cal", kMTFontStyleCaligraphic},    {u"mathtt", kMTFontStyleTypewriter}, {u"mathit", kMTFontStyleItalic},
      {u"mit", kMTFontStyleItalic},         {u"mathsf", kMTFontStyleSansSerif}, {u"mathfrak", kMTFontStyleFraktur},
      {u"frak", kMTFontStyleFraktur},       {u"mathbb", kMTFontStyleBlackboard}, {u"mathbfit", kMTFontStyleBoldItalic},
      {u"bm", kMTFontStyleBoldItalic},
  };
  return table;
}

// text and textrm both mean Roman; commandNameForTextStyle writes that style back as text.
const std::unordered_map<std::u16string, MTTextStyle>& MTMathAtomFactory::textStyles() {
  static const std::unordered_map<std::u16string, MTTextStyle> table = {
      {u"text", kMTTextStyleRoman},    {u"textrm", kMTTextStyleRoman},     {u"textbf", kMTTextStyleBold},
      {u"textit", kMTTextStyleItalic}, {u"textsf", kMTTextStyleSansSerif}, {u"texttt", kMTTextStyleTypewriter},
  };
  return table;
}

// Makes a new accent on each call, carrying just the combining character; an unknown name gives
// null.
std::shared_ptr<MTAccent> MTMathAtomFactory::accentWithName(const std::u16string& name) {
  const auto found = accents().find(name);
  return found == accents().end() ? nullptr : std::make_shared<MTAccent>(found->second);
}

// Looks at the nucleus only, so an accent made from widehat is reported as hat.
std::optional<std::u16string> MTMathAtomFactory::accentName(const MTAccent& accent) {
  const auto found = accentValueToName().find(accent.nucleus());
  if (found == accentValueToName().end()) return std::nullopt;
  return found->second;
}

MTMathAtomPtr MTMathAtomFactory::boundaryAtomForDelimiterName(const std::u16string& name) {
  const auto found = delimiters().find(name);
  return found == delimiters().end() ? nullptr : std::make_shared<MTMathAtom>(kMTMathAtomBoundary, found->second);
}

std::optional<std::u16string> MTMathAtomFactory::delimiterNameForBoundaryAtom(const MTMathAtom& boundary) {
  // The type is tested first because an ordinary "(" has the same nucleus as a boundary "(" and
  // would otherwise be given a delimiter name.
  if (boundary.type() != kMTMathAtomBoundary) return std::nullopt;
  const auto found = delimValueToName().find(boundary.nucleus());
  if (found == delimValueToName().end()) return std::nullopt;
  return found->second;
}

// An empty optional means an unknown name, which keeps it distinct from mathnormal, a known name
// for the default style.
std::optional<MTFontStyle> MTMathAtomFactory::fontStyleWithName(const std::u16string& name) {
  const auto found = fontStyles().find(name);
  if (found == fontStyles().end()) return std::nullopt;
  return found->second;
}

std::u16string MTMathAtomFactory::fontNameForStyle(MTFontStyle style) {
  switch (style) {
    case kMTFontStyleRoman: return u"mathrm";
    case kMTFontStyleBold: return u"mathbf";
    case kMTFontStyleCaligraphic: return u"mathcal";
    case kMTFontStyleTypewriter: return u"mathtt";
    case kMTFontStyleItalic: return u"mathit";
    case kMTFontStyleSansSerif: return u"mathsf";
    case kMTFontStyleFraktur: return u"mathfrak";
    case kMTFontStyleBlackboard: return u"mathbb";
    case kMTFontStyleBoldItalic: return u"bm";
    // Covers the default style and also any value without a case, so a style left out above would
    // silently be written as mathnormal.
    default: return u"mathnormal";
  }
}

std::optional<MTTextStyle> MTMathAtomFactory::textStyleWithName(const std::u16string& name) {
  const auto found = textStyles().find(name);
  if (found == textStyles().end()) return std::nullopt;
  return found->second;
}

// Unlike fontNameForStyle, this has no fallback name: a value without a case leaves the switch and
// reaches the throw.
std::u16string MTMathAtomFactory::commandNameForTextStyle(MTTextStyle style) {
  switch (style) {
    case kMTTextStyleRoman: return u"text";
    case kMTTextStyleBold: return u"textbf";
    case kMTTextStyleItalic: return u"textit";
    case kMTTextStyleSansSerif: return u"textsf";
    case kMTTextStyleTypewriter: return u"texttt";
  }
  throw MTException(MTException::Kind::internalInconsistency, "Unknown MTTextStyle " + std::to_string(style));
}
