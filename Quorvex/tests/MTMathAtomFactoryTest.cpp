/*
 * Pins the lookup tables behind MTMathAtomFactory from both directions: a name or character goes
 * in and an atom comes out, then an atom goes back in and one preferred name comes out. Several
 * names may lead to the same atom, so the way back often yields a different spelling from the one
 * that went in. The factory is called through static functions and keeps what is registered with
 * it, so symbols added by one test stay visible to later calls in the process. The exact counts
 * and the check for shared names describe the table before such additions, and stand ahead of the
 * test that registers symbols.
 */
#include <gtest/gtest.h>

#include <map>

#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTAccent.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTLargeOperator.hpp"
#include "MathList/MTRadical.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_math_atom_factory_test {
namespace {

using namespace QuorvexTest;
using Factory = MTMathAtomFactory;

TEST(MTMathAtomFactoryTest, SymbolTableCounts) {
  std::map<MTMathAtomType, int> counts;
  // A missing key starts at zero, so a type gets an entry only when some symbol has it. The map
  // comparison below therefore fails on a type that newly appears as well as on a changed count.
  for (const auto& [name, a] : Factory::supportedLatexSymbols()) ++counts[a->type()];
  const std::map<MTMathAtomType, int> expected = {
      {kMTMathAtomVariable, 42},       {kMTMathAtomOpen, 6},         {kMTMathAtomClose, 6},
      {kMTMathAtomRelation, 145},      {kMTMathAtomOrdinary, 58},    {kMTMathAtomBinaryOperator, 42},
      {kMTMathAtomPunctuation, 2},     {kMTMathAtomLargeOperator, 53}, {kMTMathAtomSpace, 13},
      {kMTMathAtomStyle, 4},
  };
  // The ten expected counts add up to 371, the number of names checked next, so a new symbol means
  // changing its type's count and the total together.
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(Factory::supportedLatexSymbolNames().size(), 371u);
  EXPECT_EQ(Factory::aliases().size(), 23u);
  // An alias has to lead to a name that is itself a key of the symbol table; the alias is printed
  // to identify a dangling one.
  for (const auto& [alias, target] : Factory::aliases())
    EXPECT_EQ(Factory::supportedLatexSymbols().count(target), 1u) << MTUnicode::toUTF8(alias);
}

TEST(MTMathAtomFactoryTest, ReverseNames) {
  struct Case {
    MTMathAtomType type;
    std::u16string nucleus;
    // Holds nullopt where the atom must have no name at all.
    std::optional<std::u16string> name;
  };
  // The name depends on nucleus and type together: "|" is vert as Ordinary, lvert as Open and
  // rvert as Close, while "<" is lt as a Relation and nameless as a Variable. The table counted
  // above holds no unary operators, yet a unary "±" still has to come back as pm, the name it has
  // as a binary operator.
  const Case cases[] = {
      {kMTMathAtomRelation, u"<", u"lt"},
      {kMTMathAtomOrdinary, u"\u2205", u"emptyset"},
      {kMTMathAtomUnaryOperator, u"\u00B1", u"pm"},
      {kMTMathAtomOrdinary, u"|", u"vert"},
      {kMTMathAtomOpen, u"|", u"lvert"},
      {kMTMathAtomClose, u"|", u"rvert"},
      {kMTMathAtomOrdinary, u"\u25B3", u"triangle"},
      {kMTMathAtomBinaryOperator, u"\u25B3", u"bigtriangleup"},
      {kMTMathAtomOrdinary, u"\u25BD", u"triangledown"},
      {kMTMathAtomBinaryOperator, u"\u25BD", u"bigtriangledown"},
      {kMTMathAtomLargeOperator, u"lim sup", u"limsup"},
      {kMTMathAtomOrdinary, u"\u2016", u"|"},
      {kMTMathAtomRelation, u"\u2260", u"neq"},
      {kMTMathAtomVariable, u"\u03F5", u"epsilon"},
      {kMTMathAtomOrdinary, u"\U0001D715", u"partial"},
      {kMTMathAtomBinaryOperator, u"mod", u"bmod"},
      {kMTMathAtomVariable, u"<", std::nullopt},
      {kMTMathAtomSpace, u"", std::nullopt},
      {kMTMathAtomVariable, u"x", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Factory::latexSymbolNameForAtom(*atom(c.type, c.nucleus)), c.name) << MTUnicode::toUTF8(c.nucleus);

  // Every stored nucleus and type has exactly one name; only "∅" is shared by two names.
  std::map<std::pair<std::u16string, MTMathAtomType>, int> sharing;
  // Symbols with an empty nucleus, such as quad, are left out because the nucleus cannot tell them
  // apart.
  for (const auto& [name, a] : Factory::supportedLatexSymbols())
    if (!a->nucleus().empty()) ++sharing[{a->nucleus(), a->type()}];
  std::vector<std::u16string> shared;
  for (const auto& [key, n] : sharing)
    if (n > 1) shared.push_back(key.first);
  // The key includes the type, so "△" as Ordinary and as Binary Operator does not count as shared.
  EXPECT_EQ(shared, std::vector<std::u16string>{u"\u2205"});
}

TEST(MTMathAtomFactoryTest, RegisteringASymbolKeepsTheShortestName) {
  // U+E000 lies in the Unicode private use area, which keeps this nucleus apart from those of real
  // symbols.
  const MTMathAtomPtr privateSymbol = atom(kMTMathAtomOrdinary, u"\uE000");
  Factory::addLatexSymbol(u"privatelongname", privateSymbol);
  EXPECT_EQ(Factory::latexSymbolNameForAtom(*privateSymbol), u"privatelongname");
  // The names have 15, 8 and 17 characters. The second replaces the first because it is shorter,
  // and the third must not replace the second although it is registered last.
  Factory::addLatexSymbol(u"privlong", privateSymbol);
  Factory::addLatexSymbol(u"privatelongername", privateSymbol);
  EXPECT_EQ(Factory::latexSymbolNameForAtom(*privateSymbol), u"privlong");
  // The factory must not be affected when the caller changes an atom after registering it: the
  // lookup still yields U+E000.
  privateSymbol->setNucleus(u"changed");
  EXPECT_EQ(Factory::atomForLatexSymbolName(u"privlong")->nucleus(), u"\uE000");
}

TEST(MTMathAtomFactoryTest, CharacterAtoms) {
  // Every printable ASCII character, by the type of its atom (0 for none).
  const std::u16string ascii = u"!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
  std::map<std::uint64_t, std::u16string> byType;
  for (const char16_t c : ascii) {
    const MTMathAtomPtr a = Factory::atomForCharacter(c);
    // Characters are appended in ASCII order, so the expected strings must list them in that order
    // too.
    byType[a ? std::uint64_t(a->type()) : 0] += c;
  }
  const std::map<std::uint64_t, std::u16string> expected = {
      {0, u"#$%&'\\^_{}~"},
      {kMTMathAtomOrdinary, u"\"/@`|"},
      {kMTMathAtomNumber, u".0123456789"},
      {kMTMathAtomVariable, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
      {kMTMathAtomBinaryOperator, u"*+-"},
      {kMTMathAtomRelation, u":<=>"},
      {kMTMathAtomOpen, u"(["},
      {kMTMathAtomClose, u"!)?]"},
      {kMTMathAtomPunctuation, u",;"},
  };
  EXPECT_EQ(byType, expected);
  // The nucleus may differ from the character typed: the hyphen becomes the minus sign and the
  // colon becomes the ratio sign, while the asterisk stays as it is.
  EXPECT_EQ(Factory::atomForCharacter(u'-')->nucleus(), u"\u2212");
  EXPECT_EQ(Factory::atomForCharacter(u':')->nucleus(), u"\u2236");
  EXPECT_EQ(Factory::atomForCharacter(u'*')->nucleus(), u"*");
  EXPECT_EQ(Factory::atomForCharacter(u' '), nullptr);
  // Being a Greek letter is not enough: alpha gives no atom, while U+03F5 gives a Variable.
  EXPECT_EQ(Factory::atomForCharacter(u'\u03B1'), nullptr);
  EXPECT_EQ(Factory::atomForCharacter(u'\u03F5')->description(), u"Variable: \u03F5");
  // The space has no atom and is skipped, so three characters give two atoms.
  EXPECT_EQ(Factory::mathListForCharacters(u"a b")->atoms().size(), 2u);
  EXPECT_TRUE(Factory::mathListForCharacters(u"")->atoms().empty());
}

TEST(MTMathAtomFactoryTest, SymbolLookup) {
  struct Case {
    std::u16string name;
    std::u16string description;
  };
  const Case cases[] = {
      {u"ne", u"Relation: \u2260"},     {u"Vert", u"Ordinary: \u2016"}, {u"lbrace", u"Open: {"},
      {u"square", u"Ordinary: \u25A1"}, {u"limsup", u"Large Operator: lim sup"}, {u" ", u"Ordinary:  "},
      {u"quad", u"Space: "},
  };
  for (const Case& c : cases) EXPECT_EQ(Factory::atomForLatexSymbolName(c.name)->description(), c.description);
  EXPECT_EQ(Factory::atomForLatexSymbolName(u"notasymbol"), nullptr);
  // The two operators differ in their default: sum starts with limits set, int with limits clear.
  EXPECT_TRUE(std::dynamic_pointer_cast<MTLargeOperator>(Factory::atomForLatexSymbolName(u"sum"))->limits);
  EXPECT_FALSE(std::dynamic_pointer_cast<MTLargeOperator>(Factory::atomForLatexSymbolName(u"int"))->limits);

  // Each lookup has to hand out an atom of its own. A script set on one must reach neither an atom
  // handed out earlier nor the one the next lookup returns.
  const MTMathAtomPtr first = Factory::atomForLatexSymbolName(u"alpha");
  const MTMathAtomPtr second = Factory::atomForLatexSymbolName(u"alpha");
  EXPECT_NE(first, second);
  first->setSuperScript(letters(u"2"));
  EXPECT_EQ(second->superScript(), nullptr);
  EXPECT_EQ(Factory::atomForLatexSymbolName(u"alpha")->superScript(), nullptr);
}

TEST(MTMathAtomFactoryTest, ReadyMadeAtoms) {
  EXPECT_EQ(Factory::times()->description(), u"Binary Operator: \u00D7");
  EXPECT_EQ(Factory::divide()->description(), u"Binary Operator: \u00F7");
  EXPECT_EQ(Factory::placeholder()->description(), u"Placeholder: \u25A1");
  // A square root is marked by a null degree, not by an empty list.
  EXPECT_EQ(Factory::placeholderSquareRoot()->degree, nullptr);
  EXPECT_EQ(Factory::placeholderRadical()->degree->stringValue(), u"\u25A1");
  EXPECT_EQ(Factory::placeholderFraction()->stringValue(), u"\\frac{\u25A1}{\u25A1}");
  EXPECT_EQ(Factory::fractionWithNumeratorStr(u"1", u"x y")->stringValue(), u"\\frac{1}{xy}");
}

TEST(MTMathAtomFactoryTest, AccentsDelimitersAndStyles) {
  EXPECT_EQ(Factory::accents().size(), 12u);
  EXPECT_EQ(Factory::delimiters().size(), 34u);
  EXPECT_EQ(Factory::fontStyles().size(), 16u);
  EXPECT_EQ(Factory::textStyles().size(), 6u);

  const auto hat = Factory::accentWithName(u"widehat");
  EXPECT_EQ(hat->nucleus(), u"\u0302");
  // widehat and hat share the combining character U+0302, so the way back gives the shorter name
  // and the wide form is lost.
  EXPECT_EQ(Factory::accentName(*hat), u"hat");
  EXPECT_EQ(Factory::accentName(*Factory::accentWithName(u"widetilde")), u"tilde");
  EXPECT_EQ(Factory::accentWithName(u"nope"), nullptr);

  struct Case {
    std::u16string name;
    std::u16string glyph;
    std::u16string reverse;
  };
  // Several names can stand for one glyph, and the way back settles on one: langle gives "⟨",
  // which returns as "<". The name "." is valid with an empty glyph, unlike an unknown name, which
  // gives null.
  const Case delimiters[] = {
      {u".", u"", u"."},          {u"langle", u"\u27E8", u"<"}, {u"Vert", u"\u2016", u"||"}, {u"lbrace", u"{", u"{"},
      {u"backslash", u"\\", u"\\"}, {u"vert", u"|", u"|"},     {u"rbrace", u"}", u"}"},     {u"lceil", u"\u2308", u"lceil"},
  };
  for (const Case& c : delimiters) {
    const MTMathAtomPtr boundary = Factory::boundaryAtomForDelimiterName(c.name);
    EXPECT_EQ(boundary->type(), kMTMathAtomBoundary);
    EXPECT_EQ(boundary->nucleus(), c.glyph);
    EXPECT_EQ(Factory::delimiterNameForBoundaryAtom(*boundary), c.reverse);
  }
  EXPECT_EQ(Factory::boundaryAtomForDelimiterName(u"x"), nullptr);
  // The type is checked as well as the glyph, so an Open "(" has no delimiter name.
  EXPECT_EQ(Factory::delimiterNameForBoundaryAtom(*atom(kMTMathAtomOpen, u"(")), std::nullopt);

  EXPECT_EQ(Factory::fontStyleWithName(u"bf"), kMTFontStyleBold);
  EXPECT_EQ(Factory::fontStyleWithName(u"nope"), std::nullopt);
  EXPECT_EQ(Factory::fontNameForStyle(kMTFontStyleBoldItalic), u"bm");
  EXPECT_EQ(Factory::fontNameForStyle(kMTFontStyleDefault), u"mathnormal");
  // A font style without a name of its own falls back to mathnormal, whereas an unknown text style
  // raises, as the last check shows.
  EXPECT_EQ(Factory::fontNameForStyle(MTFontStyle(10)), u"mathnormal");
  EXPECT_EQ(Factory::textStyleWithName(u"textrm"), kMTTextStyleRoman);
  EXPECT_EQ(Factory::commandNameForTextStyle(kMTTextStyleRoman), u"text");
  EXPECT_EQ(raised([] { Factory::commandNameForTextStyle(MTTextStyle(5)); }).message(), "Unknown MTTextStyle 5");
}

}  // namespace
}  // namespace mt_math_atom_factory_test
