/*
 * Turns plain letters, digits and Greek into the Unicode mathematical characters of a font style.
 * changeFont checks the style, then maps each UTF-16 unit through styled, which adds the
 * character's offset to the start of its class, after trying a list of exceptions where the style
 * has one. What a style lacks goes to the default style or stays as it is.
 */
#include "Typesetter/MTStyledLetters.hpp"

#include <optional>

#include "Support/MTException.hpp"

namespace MTStyledLetters {

namespace {

// ϵ ϑ ϰ ϕ ϱ ϖ: the Greek symbol variants, in the order of their styled forms.
constexpr char16_t greekSymbols[] = {u'\u03F5', u'\u03D1', u'\u03F0', u'\u03D5', u'\u03F1', u'\u03D6'};

bool isUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool isLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isGreekUpper(char16_t c) { return c >= u'\u0391' && c <= u'\u03A9'; }
bool isGreekLower(char16_t c) { return c >= u'\u03B1' && c <= u'\u03C9'; }
std::optional<char32_t> greekSymbolIndex(char16_t c) {
  for (char32_t i = 0; i < std::size(greekSymbols); ++i)
    if (greekSymbols[i] == c) return i;
  return std::nullopt;
}

// Where each class starts in a style; 0 for a class the style leaves to its fallback.
struct Starts {
  char32_t upper = 0, lower = 0, greekUpper = 0, greekLower = 0, symbols = 0, digits = 0;
};

// A zero start makes its test fail, so the result is absent and the caller picks the fallback.
// With upper at 0x1D400, C has offset 2 and gives 0x1D402.
std::optional<char32_t> mapped(char16_t c, const Starts& s) {
  if (isUpper(c) && s.upper) return s.upper + (c - u'A');
  if (isLower(c) && s.lower) return s.lower + (c - u'a');
  if (isGreekUpper(c) && s.greekUpper) return s.greekUpper + (c - u'\u0391');
  if (isGreekLower(c) && s.greekLower) return s.greekLower + (c - u'\u03B1');
  if (isDigit(c) && s.digits) return s.digits + (c - u'0');
  if (const auto i = greekSymbolIndex(c); i && s.symbols) return s.symbols + *i;
  return std::nullopt;
}

// The two strings run in parallel, so they must keep the same order and length: position i in the
// first picks the code point at position i in the second.
std::optional<char32_t> letterlike(char16_t c, std::u16string_view letters, std::u32string_view characters) {
  const std::size_t i = letters.find(c);
  if (i == std::u16string_view::npos) return std::nullopt;
  return characters[i];
}

char32_t italic(char16_t c) {
  // The computed place, 0x1D44E + 7 = 0x1D455, is reserved in Unicode; the italic h is the Planck
  // constant, U+210E.
  if (c == u'h') return U'\u210E';
  return mapped(c, {0x1D434, 0x1D44E, 0x1D6E2, 0x1D6FC, 0x1D716, 0}).value_or(c);
}

// Digits and upper-case Greek stay upright here, while Latin, lower-case Greek and the symbol
// variants become italic.
char32_t defaultStyle(char16_t c) {
  if (isUpper(c) || isLower(c) || isGreekLower(c) || greekSymbolIndex(c)) return italic(c);
  return c;
}

char32_t withFallback(char16_t c, std::optional<char32_t> styled) { return styled ? *styled : defaultStyle(c); }

char32_t styled(char16_t c, MTFontStyle style) {
  switch (style) {
    case kMTFontStyleDefault: return defaultStyle(c);
    case kMTFontStyleRoman: return c;
    case kMTFontStyleBold: return mapped(c, {0x1D400, 0x1D41A, 0x1D6A8, 0x1D6C2, 0x1D6DC, 0x1D7CE}).value_or(c);
    // Unicode has no bold italic digits, so the bold ones are used.
    case kMTFontStyleBoldItalic: return mapped(c, {0x1D468, 0x1D482, 0x1D71C, 0x1D736, 0x1D750, 0x1D7CE}).value_or(c);
    case kMTFontStyleCaligraphic: {
      // Tried before mapped because these letters live outside the block and their places in it
      // are reserved. B gives U+212C, A gives 0x1D49C, and a, found in neither, becomes italic.
      auto letter = letterlike(c, u"BEFHILMRego", U"\u212C\u2130\u2131\u210B\u2110\u2112\u2133\u211B\u212F\u210A\u2134");
      return withFallback(c, letter ? letter : mapped(c, {.upper = 0x1D49C}));
    }
    case kMTFontStyleTypewriter: return withFallback(c, mapped(c, {.upper = 0x1D670, .lower = 0x1D68A, .digits = 0x1D7F6}));
    case kMTFontStyleSansSerif: return withFallback(c, mapped(c, {.upper = 0x1D5A0, .lower = 0x1D5BA, .digits = 0x1D7E2}));
    case kMTFontStyleFraktur: {
      auto letter = letterlike(c, u"CHIRZ", U"\u212D\u210C\u2111\u211C\u2128");
      return withFallback(c, letter ? letter : mapped(c, {.upper = 0x1D504, .lower = 0x1D51E}));
    }
    case kMTFontStyleBlackboard: {
      auto letter = letterlike(c, u"CHNPQRZ", U"\u2102\u210D\u2115\u2119\u211A\u211D\u2124");
      return withFallback(c, letter ? letter : mapped(c, {.upper = 0x1D538, .lower = 0x1D552, .digits = 0x1D7D8}));
    }
    case kMTFontStyleItalic:
      // Such runs are set in the text-italic companion face.
      if (isUpper(c) || isLower(c) || isDigit(c) || isGreekUpper(c)) return c;
      return italic(c);
  }
  return c;  // other styles are refused before any character is read
}

}  // namespace

std::u16string changeFont(std::u16string_view text, MTFontStyle style) {
  if (style > kMTFontStyleBoldItalic)
    throw MTException(MTException::Kind::invalidStyle, "Unknown style " + std::to_string(style) + " for font.");
  std::u16string out;
  out.reserve(text.size());
  // A surrogate half matches no class and passes through unchanged, so pairs already in the text
  // survive.
  for (const char16_t c : text) {
    const char32_t s = styled(c, style);
    if (s <= 0xFFFF) {
      out += static_cast<char16_t>(s);
    } else {
      // For 0x1D400 the difference is 0xD400: its upper bits, 0x35, give 0xD835 and its lower ten,
      // 0, give 0xDC00.
      out += static_cast<char16_t>(0xD800 + ((s - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((s - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace MTStyledLetters
