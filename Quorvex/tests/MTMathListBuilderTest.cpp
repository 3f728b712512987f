/*
 * Drives MTMathListBuilder from LaTeX text to a math list and back to text. buildFromString
 * returns a list, or null with a code and message in an optional MTParseError, and
 * mathListToString prints a list in one normal spelling that need not match the input. Fixed
 * tables cover the printed form and the errors, a further test looks at fields the printed text
 * does not show, and the last two cover the nesting limit and random token sequences. The builder
 * finds its macros in MTMathAtomFactory, so a macro must be registered there before it can be
 * parsed.
 */
#include <gtest/gtest.h>

#include <random>

#include "Builder/MTMathListBuilder.hpp"
#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTLargeOperator.hpp"
#include "MathList/MTMacroAtom.hpp"
#include "MathList/MTMacroParameterAtom.hpp"
#include "MathList/MTMathBox.hpp"
#include "MathList/MTMathGroup.hpp"
#include "MathList/MTMathSpace.hpp"
#include "MathList/MTMathTable.hpp"
#include "MathList/MTTextAtom.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_math_list_builder_test {
namespace {

using namespace QuorvexTest;
using Builder = MTMathListBuilder;

std::u16string reprinted(std::u16string_view latex) {
  MTParseError error;
  const MTMathListPtr list = Builder::buildFromString(latex, &error);
  // A failed parse becomes text with its code and message, so the comparison shows why it failed
  // and the printer never receives a null list.
  if (!list) return u"error " + MTUnicode::decimal(static_cast<std::int64_t>(error.code)) + u": " + error.message;
  return Builder::mathListToString(list);
}

// Compares against the normal spelling, so many rows differ on purpose. Environments with built-in
// delimiters are taken apart: pmatrix prints as a matrix between \left( and \right), and cases as
// a left brace, a thin space and the cells. Aliases print under the preferred name, such as \neq
// for \ne. The choice can depend on content: \overset over "=" prints as \stackrel, but over "x"
// it stays \overset.
TEST(MTMathListBuilderTest, ReadsAndWritesBack) {
  struct Case {
    // The row with control characters is joined from pieces because a string built from a plain
    // literal would end at the embedded NUL. A space can change the meaning: in "\sqrt [3]{x}" the
    // bracket no longer opens a degree but is itself the one-character argument, which gives
    // "\sqrt{[}3]{x}". Non-ASCII letters pass inside \mathrm, where they become text, although a
    // bare alpha in math mode is an error.
    std::u16string latex;
    // The superscript is printed before the subscript whatever the input order, so "x_1^2" gives
    // "x^{2}_{1}". Lengths are stored in mu at 18 to the em: "-0.5em" prints as "-9.0mu", while
    // 1em prints as \quad and 3mu as "\,". A command name is followed by a space, as in "\alpha
    // ^{2}", so that a following letter cannot run into it.
    std::u16string printed;
  };
  // A second superscript does not overwrite the first: in "x^2^3" the 3 goes to a new empty atom,
  // printed as "{}^{3}". Primes do join a following superscript, so "f'^{2}" gives "f^{\prime 2}".
  // \over takes everything on its own level, so "a+b \over c" has "a+b" as numerator, and in "{a
  // \over b}c" the braces keep "c" out. A short array row is padded to the declared columns: "a"
  // under "|c|l" prints as "a&". A final "\\" is kept in a matrix but dropped in an array.
  const Case cases[] = {
      {u"x_1^2", u"x^{2}_{1}"},
      {u"\\frac{a}{b}", u"\\frac{a}{b}"},
      {u"a \\over b", u"\\frac{a}{b}"},
      {u"a+b \\over c", u"\\frac{a+b}{c}"},
      {u"{a \\over b}c", u"\\frac{a}{b}c"},
      {u"a \\atop b", u"{a \\atop b}"},
      {u"n \\choose k", u"{n \\choose k}"},
      {u"\\binom{n}{k}", u"{n \\choose k}"},
      {u"\\frac12", u"\\frac{1}{2}"},
      {u"\\frac", u"\\frac{}{}"},
      {u"\\alpha^2", u"\\alpha ^{2}"},
      {u"\\mathrm{ab}c", u"\\mathrm{ab}c"},
      {u"\\mathbfit{x}", u"\\bm{x}"},
      {u"\\mathbf x y", u"\\mathbf{x}y"},
      {u"x^{}", u"x^{}"},
      {u"x^", u"x^{}"},
      {u"x^2^3", u"x^{2}{}^{3}"},
      {u"x^{2}^{3}", u"x^{2}{}^{3}"},
      {u"^2", u"{}^{2}"},
      {u"_1", u"{}_{1}"},
      {u"f'''", u"f^{\\prime \\prime \\prime }"},
      {u"f'^{2}", u"f^{\\prime 2}"},
      {u"x^'", u"x^{\\prime }"},
      {u"''", u"{}^{\\prime \\prime }"},
      {u"{a}", u"{a}"},
      {u"x^{ab}", u"x^{ab}"},
      {u"a & b", u"a&b"},
      {u"a \\\\ b", u"a\\\\ b"},
      {u"a \\cr b", u"a\\\\ b"},
      {u"\\int\\limits_0", u"\\int \\limits _{0}"},
      {u"\\sum\\nolimits", u"\\sum \\nolimits "},
      {u"~", u"\\  "},
      {u"\u03F5", u"\\epsilon "},
      {u"a b", u"ab"},
      {std::u16string(u"a\t\n\r") + u'\0' + u"b", u"ab"},
      {u"", u""},
      {u"   ", u""},
      {u"\\operatorname{argmax}", u"\\operatorname{argmax}"},
      {u"\\operatorname*{argmax}", u"\\operatorname*{argmax}"},
      {u"\\text{a\\,b}", u"{\\text{a}\\, \\text{b}}"},
      {u"\\text{\\,}", u"{\\text{}\\, \\text{}}"},
      {u"\\text{a{b}c}", u"\\text{abc}"},
      {u"\\text{50\\%}", u"\\text{50\\%}"},
      {u"\\textbf x", u"\\textbf{x}"},
      {u"\\text\\alpha", u"\\text{\u03B1}"},
      {u"\\mathrm{\u03B1}", u"\\mathrm{\\text{\u03B1}}"},
      {u"\\mathrm{\u65E5\u672C}", u"\\mathrm{\\text{\u65E5\u672C}}"},
      {u"\\mathrm{e\u0301}", u"\\mathrm{\\text{e\u0301}}"},
      {u"\\mathrm{\\% \u0301}", u"\\mathrm{\\text{\\%\u0301}}"},
      {u"\\boxed{}", u"\\boxed{}"},
      {u"\\bigl(", u"\\bigl("},
      {u"\\Biggr\\}", u"\\Biggr\\}"},
      {u"\\big\\|", u"\\big\\|"},
      {u"\\cfrac[l]{1}{x}", u"\\frac{\\displaystyle{1}}{\\displaystyle{x}}"},
      {u"\\sqrt[3]{x}", u"\\sqrt[3]{x}"},
      {u"\\sqrt x", u"\\sqrt{x}"},
      {u"\\sqrt [3]{x}", u"\\sqrt{[}3]{x}"},
      {u"\\hat{x}", u"\\hat{x}"},
      {u"\\widetilde x", u"\\tilde{x}"},
      {u"\\overline{x}\\underline y", u"\\overline{x}\\underline{y}"},
      {u"\\left( x \\right.", u"\\left( x\\right. "},
      {u"\\left\\langle x \\right\\|", u"\\left< x\\right\\| "},
      {u"\\color{#f00}{x}", u"\\color{#f00}{x}"},
      {u"\\colorbox{#FF0000}{x}", u"\\colorbox{#FF0000}{x}"},
      {u"\\textcolor{#abc}x", u"\\color{#abc}{x}"},
      {u"\\kern1em", u"\\quad "},
      {u"\\hspace{-0.5em}", u"\\mkern-9.0mu"},
      {u"\\hspace*{2mu}", u"\\mkern2.0mu"},
      {u"\\mkern3mu", u"\\, "},
      {u"\\mskip{ +2.5 mu }", u"\\mkern2.5mu"},
      {u"\\phantom{x}", u"\\phantom{x}"},
      {u"\\mathstrut", u"\\vphantom{(}"},
      {u"\\smash[b]{y}", u"\\smash[b]{y}"},
      {u"\\smash[ t ]{y}", u"\\smash[t]{y}"},
      {u"\\smash[x]{y}", u"\\smash{y}"},
      {u"\\cancel{x}", u"\\cancel{x}"},
      {u"\\clap{x}", u"\\clap{x}"},
      {u"\\overbrace{x}", u"\\overbrace{x}"},
      {u"\\overset{a}{x}", u"\\overset{a}{x}"},
      {u"\\overset{a}{=}", u"\\stackrel{a}{=}"},
      {u"\\underset{a}{x}", u"\\underset{a}{x}"},
      {u"\\begin{matrix}a&b\\\\c&d\\end{matrix}", u"\\begin{matrix}a&b\\\\ c&d\\end{matrix}"},
      {u"\\begin{matrix}a\\\\\\end{matrix}", u"\\begin{matrix}a\\\\ \\end{matrix}"},
      {u"\\begin{pmatrix}a\\end{pmatrix}", u"\\left( \\begin{matrix}a\\end{matrix}\\right) "},
      {u"\\begin{array}{cc}a&b\\\\\\end{array}", u"\\begin{array}{cc}a&b\\end{array}"},
      {u"\\begin{array}{c|l}\\end{array}", u"\\begin{array}{c|l}\\end{array}"},
      {u"\\begin{array}{|c|l}\\hline a\\\\\\hline\\end{array}", u"\\begin{array}{|c|l}\\hline a&\\\\ \\hline \\end{array}"},
      {u"\\begin{alignedat}{2}a&=b&c&d\\end{alignedat}", u"\\begin{alignedat}{2}a&=b&c&d\\end{alignedat}"},
      {u"\\begin{alignedat}{0000000002}a&=b&c&d\\end{alignedat}", u"\\begin{alignedat}{2}a&=b&c&d\\end{alignedat}"},
      {u"\\begin{aligned}a&=b\\end{aligned}", u"\\begin{aligned}a&=b\\end{aligned}"},
      {u"\\begin{cases}a&b\\end{cases}", u"\\left\\{ \\, \\begin{cases}a&b\\end{cases}\\right. "},
      {u"\\pmod{7}", u"\\pmod{7}"},
      {u"\\implies x", u"\\implies x"},
      {u"\\pmod 7^2", u"\\pmod{7}^{2}"},
      {u"\\displaystyle x", u"\\displaystyle x"},
      {u"\\,x\\!", u"\\, x\\! "},
      {u"a:b", u"a:b"},
      {u"-x", u"-x"},
      {u"\\ne", u"\\neq "},
  };
  // Goes through reprinted, so a row that fails to parse is reported with the parser's own message
  // beside the input.
  for (const Case& c : cases) EXPECT_EQ(reprinted(c.latex), c.printed) << MTUnicode::toUTF8(c.latex);
}

// Both the code and the exact message are part of what callers get, so rewording a message means
// changing its row here. One message can belong to two codes: a missing argument gives
// kMTParseErrorCharacterExpected after \boxed but kMTParseErrorMacroArgumentMissing after \pmod,
// which is a macro.
TEST(MTMathListBuilderTest, Errors) {
  // Registration accepts a template that cannot be parsed, here one ending in "#" without a digit.
  // The failure appears when the macro is used, so this has to run before the loop reaches
  // \trailinghash.
  MTMathAtomFactory::addMacro(u"trailinghash", 0, u"a#");
  struct Case {
    // Many rows stop in the middle of a construct, because running out of input has its own
    // message at each point: "\text" lacks an argument, "\text\" ends after a backslash, and
    // "\text{ab" lacks its closing brace. "\1" reports an empty command name, since a digit is not
    // taken as part of one.
    std::u16string latex;
    // Which error wins depends on how far the parser gets. "\begin{array}{cx}a" reports the
    // missing \end, and only once the environment is closed does the same column specification
    // report the unsupported "x". An unmatched \right likewise reports the missing \left, not a
    // bad command.
    MTParseErrorCode code;
    // Unknown characters are reported by UTF-16 code unit, not by code point: U+1D465 is stored as
    // the pair D835 DC65, so the message names U+D835. The unclosed \sqrt degree names the
    // expected bracket by its number, 93, whereas \smash prints the bracket itself.
    std::u16string message;
  };
  // The alignedat rows show that the column count is never cut to an integer's range. Each
  // declared pair makes two columns, so 12345678901 gives 24691357802, and 99999999999999999999,
  // which is more than 64 bits hold, still gives the exact 199999999999999999998. Leading zeros
  // are dropped, so "00000000003" is reported as 3, and a count made of zeros is refused like a
  // missing number. The unit rows differ by command: \mkern takes mu alone, while \kern takes em
  // or mu.
  const Case cases[] = {
      {u"}", kMTParseErrorUnbalancedBraces, u"Mismatched braces."},
      {u"x^}", kMTParseErrorUnbalancedBraces, u"Mismatched braces."},
      {u"{a & b}", kMTParseErrorUnbalancedBraces, u"Mismatched braces."},
      {u"\\sqrt[3}x", kMTParseErrorUnbalancedBraces, u"Mismatched braces."},
      {u"{a", kMTParseErrorUnbalancedBraces, u"Missing closing brace"},
      {u"\\text{a\\", kMTParseErrorUnbalancedBraces, u"Trailing \\ inside \\text*"},
      {u"\\text\\", kMTParseErrorUnbalancedBraces, u"Trailing \\ after \\text*"},
      {u"\\text{ab", kMTParseErrorUnbalancedBraces, u"Unmatched { in \\text* body"},
      {u"x^\\over", kMTParseErrorBadCommand,
       u"\\over cannot be used in a one-character argument; wrap it in braces, e.g. x^{a \\over b}"},
      {u"\\middle|", kMTParseErrorBadCommand, u"Invalid command \\middle"},
      {u"x\\", kMTParseErrorBadCommand, u"Invalid command \\"},
      {u"\\1", kMTParseErrorBadCommand, u"Invalid command \\"},
      {u"\\trailinghash", kMTParseErrorBadCommand, u"Template for \\trailinghash failed to parse"},
      {u"\\color{red}{x}", kMTParseErrorBadCommand, u"Invalid color: red"},
      {u"\\color{#ff000}{x}", kMTParseErrorBadCommand, u"Invalid color: #ff000"},
      {u"\\kern-.", kMTParseErrorBadCommand, u"\\kern expects a length"},
      // A length beyond what a double holds is no length.
      {u"\\kern" + std::u16string(400, u'9') + u"mu", kMTParseErrorBadCommand, u"\\kern expects a length"},
      {u"\\mkern1em", kMTParseErrorBadCommand, u"\\mkern expects mu units"},
      {u"\\kern 3pt", kMTParseErrorBadCommand, u"\\kern expects em or mu units, got: pt"},
      {u"\\hspace{1em", kMTParseErrorBadCommand, u"\\hspace missing closing brace"},
      {u"\\cfrac[l", kMTParseErrorBadCommand, u"Unterminated optional alignment for \\cfrac"},
      {u"\\cfrac[x]{1}{2}", kMTParseErrorBadCommand, u"Invalid alignment for \\cfrac: 'x' (expected l, c, or r)"},
      {u"\\cfrac[l}", kMTParseErrorBadCommand, u"Expected ']' to close \\cfrac alignment, got '}'"},
      {u"\\text{$x$}", kMTParseErrorBadCommand, u"$ is not allowed inside \\text*"},
      {u"\\text\\foo", kMTParseErrorBadCommand, u"Unsupported command \\foo as \\text* argument"},
      {u"\\operatorname{a\\,b}", kMTParseErrorBadCommand, u"Unsupported escape \\, in \\text* body"},
      {u"\\hline", kMTParseErrorBadCommand, u"\\hline is only valid inside an array environment"},
      {u"a & \\hline b", kMTParseErrorBadCommand, u"\\hline is only valid inside an array environment"},
      {u"\\begin{alignedat}{x}a\\end{alignedat}", kMTParseErrorBadCommand,
       u"alignedat requires a numeric argument, e.g. \\begin{alignedat}{2}"},
      {u"\\begin{alignedat}{0}a\\end{alignedat}", kMTParseErrorBadCommand,
       u"alignedat requires a numeric argument, e.g. \\begin{alignedat}{2}"},
      {u"\\begin{alignedat}{0000000000000}a\\end{alignedat}", kMTParseErrorBadCommand,
       u"alignedat requires a numeric argument, e.g. \\begin{alignedat}{2}"},
      // A count of any length is a count; it only has to match the rows.
      {u"\\begin{alignedat}{12345678901}a\\end{alignedat}", kMTParseErrorColumnCount,
       u"alignedat declares {12345678901} (24691357802 columns) but a row has 1 columns"},
      {u"\\begin{alignedat}{99999999999999999999}a\\end{alignedat}", kMTParseErrorColumnCount,
       u"alignedat declares {99999999999999999999} (199999999999999999998 columns) but a row has 1 columns"},
      {u"\\begin{alignedat}{00000000003}a&b\\end{alignedat}", kMTParseErrorColumnCount,
       u"alignedat declares {3} (6 columns) but a row has 2 columns"},
      {u"\\begin{alignedat}2", kMTParseErrorBadCommand, u"alignedat requires a numeric argument, e.g. \\begin{alignedat}{2}"},
      {u"\\sqrt[3", kMTParseErrorCharacterExpected, u"Expected character not found: 93"},
      {u"\\smash[t", kMTParseErrorCharacterExpected, u"Expected character not found: ]"},
      {u"\\color #fff", kMTParseErrorCharacterExpected, u"Missing {"},
      {u"\\color{#fff", kMTParseErrorCharacterExpected, u"Missing }"},
      {u"\\begin{align*}", kMTParseErrorCharacterExpected, u"Missing }"},
      {u"\\begin matrix", kMTParseErrorCharacterExpected, u"Missing {"},
      {u"\\text", kMTParseErrorCharacterExpected, u"Missing argument for \\text*"},
      {u"\\text^", kMTParseErrorCharacterExpected, u"Missing argument for \\text*"},
      {u"\\boxed", kMTParseErrorCharacterExpected, u"Missing required argument at end of input"},
      {u"\\boxed}", kMTParseErrorCharacterExpected, u"Missing required argument before '}'"},
      {u"\\boxed\\over", kMTParseErrorCharacterExpected, u"Missing required argument before \\over"},
      {u"\\big", kMTParseErrorDelimiterMissing, u"Missing delimiter for \\big"},
      {u"\\left", kMTParseErrorDelimiterMissing, u"Missing delimiter for \\left"},
      {u"\\big x", kMTParseErrorDelimiterInvalid, u"Invalid delimiter for \\big: x"},
      {u"\\left x", kMTParseErrorDelimiterInvalid, u"Invalid delimiter for \\left: x"},
      {u"\\left( x", kMTParseErrorRightMissing, u"Missing \\right"},
      {u"\\right)", kMTParseErrorLeftMissing, u"Missing \\left"},
      {u"\\begin{matrix}a\\end{pmatrix}", kMTParseErrorEnvironmentInvalid,
       u"Begin environment name matrix does not match end name: pmatrix"},
      {u"\\begin{foo}a\\end{foo}", kMTParseErrorEnvironmentInvalid, u"Unknown environment: foo"},
      {u"\\end{matrix}", kMTParseErrorBeginMissing, u"Missing \\begin"},
      {u"\\begin{matrix}a", kMTParseErrorEndMissing, u"Missing \\end"},
      {u"\\begin{array}{cx}a", kMTParseErrorEndMissing, u"Missing \\end"},
      {u"\\begin{alignedat}{2}a&b&c\\end{alignedat}", kMTParseErrorColumnCount,
       u"alignedat declares {2} (4 columns) but a row has 3 columns"},
      {u"\\begin{split}a&b&c\\end{split}", kMTParseErrorColumnCount, u"split environment can only have 2 columns"},
      {u"\\begin{array}{cc}a&b&c\\end{array}", kMTParseErrorColumnCount,
       u"array row has 3 cells but column specification declares 2 columns"},
      {u"x\\limits", kMTParseErrorLimitsMisplaced, u"limits can only be applied to an operator."},
      {u"\\nolimits", kMTParseErrorLimitsMisplaced, u"nolimits can only be applied to an operator."},
      {std::u16string(150, u'{'), kMTParseErrorNestingTooDeep, u"LaTeX nesting too deep"},
      {u"\u03B1", kMTParseErrorUnknownCharacter,
       u"Unknown character U+03B1 is not a valid LaTeX input character in math mode. Use the corresponding LaTeX command instead."},
      {u"$", kMTParseErrorUnknownCharacter,
       u"Unknown character U+0024 is not a valid LaTeX input character in math mode. Use the corresponding LaTeX command instead."},
      {u"%", kMTParseErrorUnknownCharacter,
       u"Unknown character U+0025 is not a valid LaTeX input character in math mode. Use the corresponding LaTeX command instead."},
      {u"#1", kMTParseErrorUnknownCharacter,
       u"Unknown character U+0023 is not a valid LaTeX input character in math mode. Use the corresponding LaTeX command instead."},
      {u"\U0001D465", kMTParseErrorUnknownCharacter,
       u"Unknown character U+D835 is not a valid LaTeX input character in math mode. Use the corresponding LaTeX command instead."},
      {u"\\begin{array}cc", kMTParseErrorColumnSpecMissing, u"array environment requires a column specification"},
      {u"\\begin{array}{c", kMTParseErrorColumnSpecInvalid, u"array column specification is missing a closing brace"},
      {u"\\begin{array}{cx}a\\end{array}", kMTParseErrorColumnSpecInvalid, u"Unsupported array column specifier: x"},
      {u"\\begin{array}{ }a\\end{array}", kMTParseErrorColumnSpecInvalid, u"array environment must declare at least one column"},
      {u"\\pmod", kMTParseErrorMacroArgumentMissing, u"Missing required argument at end of input"},
      {u"\\pmod}", kMTParseErrorMacroArgumentMissing, u"Missing required argument before '}'"},
      {u"\\pmod\\right)", kMTParseErrorMacroArgumentMissing, u"Missing required argument before \\right"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that no row can pass on the error left by the row before it.
    MTParseError error;
    EXPECT_EQ(Builder::buildFromString(c.latex, &error), nullptr) << MTUnicode::toUTF8(c.latex);
    EXPECT_EQ(error, (MTParseError{c.code, c.message})) << MTUnicode::toUTF8(c.latex);
  }
  // The error pointer may be left out; a failure then shows only as a null list.
  EXPECT_EQ(Builder::buildFromString(u"}"), nullptr);
  // The template registered above as \trailinghash is also refused when it is parsed directly.
  EXPECT_EQ(Builder::buildTemplate(u"a#"), nullptr);
}

TEST(MTMathListBuilderTest, Structure) {
  const MTMathListPtr sum = Builder::buildFromString(u"\\sum\\limits_{i}");
  EXPECT_TRUE(std::dynamic_pointer_cast<MTLargeOperator>(sum->atoms()[0])->limits);
  // sum has limits by default, so the check above would hold even if \limits did nothing. int
  // starts without them, so this one shows that the command sets the flag.
  const MTMathListPtr integral = Builder::buildFromString(u"\\int\\limits");
  EXPECT_TRUE(std::dynamic_pointer_cast<MTLargeOperator>(integral->atoms()[0])->limits);

  const MTMathListPtr roman = Builder::buildFromString(u"\\mathrm{ab}");
  // \mathrm adds no group: its two letters stand directly in the list, each with the roman style.
  // Plain braces, by contrast, do create a group atom.
  ASSERT_EQ(roman->atoms().size(), 2u);
  EXPECT_EQ(roman->atoms()[1]->fontStyle(), kMTFontStyleRoman);
  EXPECT_NE(std::dynamic_pointer_cast<MTMathGroup>(Builder::buildFromString(u"{a}")->atoms()[0]), nullptr);
  // The second superscript sits on an atom of its own, hence two atoms.
  EXPECT_EQ(Builder::buildFromString(u"x^2^3")->atoms().size(), 2u);
  EXPECT_EQ(Builder::buildFromString(u"~")->atoms()[0]->description(), u"Ordinary:  ");

  // A text atom cannot hold a space command, so the text is split into "a", a space of 3 mu and
  // "b", held together by a group. The space is therefore the atom at index 1.
  const auto textGroup = std::dynamic_pointer_cast<MTMathGroup>(Builder::buildFromString(u"\\text{a\\,b}")->atoms()[0]);
  ASSERT_NE(textGroup, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<MTMathSpace>(textGroup->innerList->atoms()[1])->space(), 3);
  // Without braces the argument is the next character alone, and the result is still a text atom
  // with its style.
  EXPECT_EQ(std::dynamic_pointer_cast<MTTextAtom>(Builder::buildFromString(u"\\textbf x")->atoms()[0])->textStyle,
            kMTTextStyleBold);

  // The printed form of \cfrac is an ordinary \frac, so alignment, the continued fraction flag and
  // the style override have to be read from the atom.
  const auto cfrac = std::dynamic_pointer_cast<MTFraction>(Builder::buildFromString(u"\\cfrac[l]{1}{x}")->atoms()[0]);
  EXPECT_EQ(cfrac->numeratorAlignment, kMTNumeratorAlignmentLeft);
  EXPECT_TRUE(cfrac->isContinuedFraction);
  EXPECT_EQ(cfrac->styleOverride, 1u);
  // With a space before it, the bracket is no alignment option. The two arguments are then "[" and
  // "l", and the rest, "]{1}{2}", follows as ordinary content.
  EXPECT_EQ(Builder::buildFromString(u"\\cfrac [l]{1}{2}")->stringValue(), u"\\frac{[}{l}]{1}{2}");

  const auto smash = std::dynamic_pointer_cast<MTMathBox>(Builder::buildFromString(u"\\smash[b]{y}")->atoms()[0]);
  // The option b gives up the depth alone; width and height are kept and the content is still
  // drawn.
  EXPECT_TRUE(smash->keepWidth && smash->keepHeight && !smash->keepDepth && smash->drawChild);

  const auto array = std::dynamic_pointer_cast<MTMathTable>(
      Builder::buildFromString(u"\\begin{array}{c}\\hline\\hline a\\\\\\hline\\end{array}")->atoms()[0]);
  // Lines are counted by position: entry 0 is above the first row and holds 2, entry 1 is below it
  // and holds 1. The final "\\" is needed to place the last \hline, but it does not add a row.
  EXPECT_EQ(array->horizontalLines, (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(array->numRows(), 1u);

  // A macro stays one atom in the list and keeps its command and arguments next to its template
  // and its expansion. This is what lets the printer write "\pmod{7}" again instead of the
  // expanded text "(mod7)".
  const auto pmod = std::dynamic_pointer_cast<MTMacroAtom>(Builder::buildFromString(u"\\pmod{7}")->atoms()[0]);
  ASSERT_NE(pmod, nullptr);
  EXPECT_EQ(pmod->command(), u"pmod");
  EXPECT_EQ(pmod->arguments().size(), 1u);
  EXPECT_EQ(pmod->templateExpression()->atoms().size(), 8u);
  EXPECT_EQ(pmod->expansion()->stringValue(), u"(mod7)");
  EXPECT_TRUE(std::dynamic_pointer_cast<MTMacroAtom>(Builder::buildFromString(u"\\implies")->atoms()[0])->arguments().empty());

  // "#1" is valid in a template, although buildFromString rejects "#" as an unknown character. The
  // index counts from one, as written, and the parameter can carry a script like other atoms.
  const MTMathListPtr parameter = Builder::buildTemplate(u"#1^2");
  const auto p = std::dynamic_pointer_cast<MTMacroParameterAtom>(parameter->atoms()[0]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->argumentIndex(), 1u);
  EXPECT_EQ(p->superScript()->stringValue(), u"2");
}

TEST(MTMathListBuilderTest, NestingIsBounded) {
  // The top level and 149 braces make 150 active levels; a script argument is a level of its own.
  const std::u16string deepest = std::u16string(149, u'{') + u"x" + std::u16string(149, u'}');
  EXPECT_NE(Builder::buildFromString(deepest), nullptr);
  // Here "x^{y}" takes two levels, one for the script argument and one for its braces. With the
  // top level that makes 1 + 147 + 2 = 150, which is allowed; one more outer brace makes 151 and
  // is refused.
  EXPECT_NE(Builder::buildFromString(std::u16string(147, u'{') + u"x^{y}" + std::u16string(147, u'}')), nullptr);
  EXPECT_EQ(Builder::buildFromString(std::u16string(148, u'{') + u"x^{y}" + std::u16string(148, u'}')), nullptr);

  // Hostile depths of every nesting construct end with the nesting error, not a crash.
  const std::u16string openers[] = {u"{", u"\\left(", u"\\sqrt{", u"\\frac{", u"x^{", u"\\begin{matrix}", u"\\pmod{",
                                    u"\\overset{", u"\\mathrm{", u"\\sqrt[", u"a \\over {", u"\\text{"};
  for (const std::u16string& opener : openers) {
    std::u16string hostile;
    // 5000 repetitions go far beyond the limit of 150 levels, so the parser must stop long before
    // it reaches the end of the input.
    for (int i = 0; i < 5000; ++i) hostile += opener;
    MTParseError error;
    EXPECT_EQ(Builder::buildFromString(hostile, &error), nullptr) << MTUnicode::toUTF8(opener);
    // A text body does not nest as math does: "\text{a{b}c}" simply reads as "abc". Its input must
    // still fail, but the error need not be the nesting one.
    if (opener != u"\\text{") {
      EXPECT_EQ(error.code, kMTParseErrorNestingTooDeep) << MTUnicode::toUTF8(opener);
    }
  }
}

// Cell and row separators outside an environment start a table without one; inside a script or
// argument such a table prints as bare rows that do not read back, so the round trip leaves them
// out and takes whole environments instead.
TEST(MTMathListBuilderTest, RandomInputNeverRaisesAndWhatReadsBackReadsAgain) {
  // The mix holds complete environments as well as loose \begin and \end tokens, so both valid and
  // broken input turns up. Tokens such as the bare alpha, which math mode rejects, make parsing
  // fail at varying points.
  const std::u16string tokens[] = {
      u"x", u"1", u"+", u"-", u"=", u"^", u"_", u"{", u"}", u"\\frac", u"\\sqrt", u"[", u"]", u"\\left(", u"\\right)",
      u"\\over", u"\\begin{matrix}a&b\\\\c\\end{matrix}", u"\\begin{matrix}", u"\\end{matrix}", u"\\text{a b}", u"\\mathrm", u"\\pmod", u"\\limits",
      u"\\sum", u"'", u"\\overset", u"\\color{#f00}", u"\\kern1em", u"\\hline", u"\\begin{array}{c|l}", u"\\end{array}",
      u" ", u"\u03B1", u"\u00E9", u"\\cfrac[l]", u"\\boxed", u"\\bigl(", u"\\operatorname", u"\\%", u"\\,", u"~",
      u"\\begin{aligned}", u"\\end{aligned}", u"\\binom", u"\\hat", u"\\underbrace", u"\\phantom", u"\\smash[t]",
      u"\\begin{array}{|c|}\\hline x\\\\\\hline\\end{array}", u"\\begin{aligned}a&=b\\\\&=c\\end{aligned}"};
  // The fixed seed repeats the same run with a given standard library. The engine's sequence is
  // standardized but the distributions are not, so another library may build other strings.
  std::mt19937 random(20261217);
  // Both bounds are inclusive, hence the last index and not the size.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(tokens) - 1);
  std::uniform_int_distribution<int> length(1, 24);
  int parsed = 0;
  for (int round = 0; round < 3000; ++round) {
    std::u16string latex;
    // The length is drawn once, when the loop starts, so each input has 1 to 24 tokens.
    for (int n = length(random); n > 0; --n) latex += tokens[pick(random)];
    // Declared outside the assertion because the macro wraps its statement in a block, and the
    // list is needed afterwards.
    MTMathListPtr list;
    ASSERT_NO_THROW(list = Builder::buildFromString(latex)) << MTUnicode::toUTF8(latex);
    // Rejected input is a normal result here; what must not happen is an exception.
    if (!list) continue;
    ++parsed;
    const std::u16string printed = Builder::mathListToString(list);
    MTParseError error;
    // Asks only that the printed text parses again, not that it matches the input, since printing
    // changes the spelling. The message shows the input, the printed text and the parser's
    // complaint, which is enough to turn a failure into a fixed row in one of the tables.
    EXPECT_NE(Builder::buildFromString(printed, &error), nullptr)
        << MTUnicode::toUTF8(latex) << " printed " << MTUnicode::toUTF8(printed) << ": " << MTUnicode::toUTF8(error.message);
    // Finalizing has to cope with whatever the parser accepts, including empty arguments and atoms
    // that exist only to carry a script. The result is not looked at.
    ASSERT_NO_THROW(list->finalized());
  }
  // Keeps the test from passing with nothing checked: if nearly every input were rejected, the
  // loop would hardly reach the printing step. More than 200 of the 3000 rounds must parse.
  EXPECT_GT(parsed, 200);
}

}  // namespace
}  // namespace mt_math_list_builder_test
