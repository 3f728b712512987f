/*
 * Checks how the atoms of a math list write themselves back as LaTeX, and as text for debugging.
 * The builders at the top fill in fractions, operators, boxes and tables field by field, without
 * the parser, so each case fixes exactly the state to be written. The results are compared as
 * whole strings, including the space that ends a bare command name.
 */
#include <gtest/gtest.h>

#include "Builder/MTMathListBuilder.hpp"
#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTAccent.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTLargeDelimiter.hpp"
#include "MathList/MTLargeOperator.hpp"
#include "MathList/MTMacroAtom.hpp"
#include "MathList/MTMathBox.hpp"
#include "MathList/MTMathColor.hpp"
#include "MathList/MTMathGroup.hpp"
#include "MathList/MTMathSpace.hpp"
#include "MathList/MTMathStack.hpp"
#include "MathList/MTMathStyle.hpp"
#include "MathList/MTMathTable.hpp"
#include "MathList/MTRadical.hpp"
#include "MathList/MTTextAtom.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_atom_latex_form_test {
namespace {

using namespace QuorvexTest;

std::u16string latexOf(const MTMathAtom& a) {
  std::u16string out;
  a.appendLaTeXToString(out);
  return out;
}

// An absent delimiter differs from a given one: with none and no rule the fraction is written with
// \atop. Style 0 adds no style command, while 2 wraps both parts in \textstyle.
std::shared_ptr<MTFraction> fraction(bool rule, std::optional<std::u16string> left, std::optional<std::u16string> right,
                                     std::uint64_t style = 0) {
  auto f = std::make_shared<MTFraction>(rule);
  f->numerator = letters(u"n");
  f->denominator = letters(u"d");
  f->leftDelimiter = std::move(left);
  f->rightDelimiter = std::move(right);
  f->styleOverride = style;
  return f;
}

std::shared_ptr<MTLargeOperator> op(const char16_t* name, bool limits) {
  return std::make_shared<MTLargeOperator>(name, limits);
}

// The flags together choose the command. An undrawn child gives the phantoms: width alone is
// \hphantom, all three sizes \phantom. A drawn child without its width gives \clap, \llap or \rlap
// by alignment; with its width but missing height or depth it gives a form of \smash.
std::shared_ptr<MTMathBox> box(bool child, bool w, bool h, bool d, MTBoxHAlign align = kMTBoxHAlignLeft) {
  auto b = std::make_shared<MTMathBox>();
  b->drawChild = child;
  b->keepWidth = w;
  b->keepHeight = h;
  b->keepDepth = d;
  b->hAlign = align;
  b->innerList = letters(u"x");
  return b;
}

// Without an environment name the rows are written bare, with no \begin and \end around them.
std::shared_ptr<MTMathTable> table(std::optional<std::u16string> environment, std::vector<std::vector<MTMathListPtr>> rows) {
  auto t = std::make_shared<MTMathTable>(std::move(environment));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) t->setCell(rows[r][c], std::int64_t(r), std::int64_t(c));
  return t;
}

TEST(MTAtomLaTeXFormTest, AtomForms) {
  auto framed = box(true, true, true, true);
  // This box has a frame and a strike; the frame decides the command, and \boxed is written.
  framed->drawFrame = true;
  framed->strikeStyle = kMTStrikeStyleCancel;
  auto struck = box(true, true, true, true);
  struck->strikeStyle = kMTStrikeStyleXCancel;
  auto inner = std::make_shared<MTInner>();
  inner->innerList = letters(u"x");
  // Only one side gets a boundary here, and only the other side in the next atom. The side left
  // out is written as a dot, as in \right. for this one.
  inner->setLeftBoundary(MTMathAtomFactory::boundaryAtomForDelimiterName(u"langle"));
  auto halfOpen = std::make_shared<MTInner>();
  halfOpen->innerList = letters(u"x");
  halfOpen->setRightBoundary(MTMathAtomFactory::boundaryAtomForDelimiterName(u"||"));
  auto radical = std::make_shared<MTRadical>();
  radical->degree = letters(u"n");
  radical->radicand = letters(u"x");
  // Made from the name widehat, but written as \hat.
  auto accent = MTMathAtomFactory::accentWithName(u"widehat");
  accent->innerList = letters(u"x");
  auto color = std::make_shared<MTMathColor>();
  color->colorString = u"#f00";
  color->innerList = letters(u"x");

  struct Case {
    MTMathAtomPtr atom;
    std::u16string latex;
  };
  // Commands are picked from the atom's state. Without a rule, round delimiters give \choose,
  // braces \brace and an unmatched pair \atopwithdelims. Limits are written only where they differ
  // from the operator's habit: \lim gets \nolimits, \sin gets \limits. Names with no command of
  // their own become \operatorname, starred when they take limits. Spaces of 18 and -3 have short
  // commands; 7 becomes \mkern7.0mu, with a decimal place even for whole numbers.
  const Case cases[] = {
      {fraction(false, u"(", u")"), u"{n \\choose d}"},
      {fraction(false, u"[", u")"), u"{n \\atopwithdelims[) d}"},
      {fraction(false, std::nullopt, std::nullopt), u"{n \\atop d}"},
      {fraction(false, u"{", u"}"), u"{n \\brace d}"},
      {fraction(true, std::nullopt, std::nullopt, 2), u"\\frac{\\textstyle{n}}{\\textstyle{d}}"},
      {op(u"lim", true), u"\\lim "},
      {op(u"lim", false), u"\\lim \\nolimits "},
      {op(u"\u2211", false), u"\\sum \\nolimits "},
      {op(u"sin", true), u"\\sin \\limits "},
      {op(u"a_b", false), u"\\operatorname{a\\_b}"},
      {op(u"argmax", true), u"\\operatorname*{argmax}"},
      {std::make_shared<MTTextAtom>(u"50% & more", kMTTextStyleBold), u"\\textbf{50\\% \\& more}"},
      {std::make_shared<MTTextAtom>(u"a", kMTTextStyleRoman), u"\\text{a}"},
      {atom(kMTMathAtomOrdinary, u""), u"{}"},
      {atom(kMTMathAtomRelation, u"\u2236"), u":"},
      {atom(kMTMathAtomBinaryOperator, u"\u2212"), u"-"},
      {atom(kMTMathAtomRelation, u"<"), u"\\lt "},
      {atom(kMTMathAtomVariable, u"x"), u"x"},
      {std::make_shared<MTMathSpace>(18), u"\\quad "},
      {std::make_shared<MTMathSpace>(-3), u"\\! "},
      {std::make_shared<MTMathSpace>(7), u"\\mkern7.0mu"},
      {std::make_shared<MTMathSpace>(2.5), u"\\mkern2.5mu"},
      {std::make_shared<MTMathSpace>(9), u"\\mkern9.0mu"},
      {std::make_shared<MTMathStyle>(kMTLineStyleScript), u"\\scriptstyle "},
      {box(false, false, false, false), u"\\vphantom{x}"},
      {box(false, true, false, false), u"\\hphantom{x}"},
      {box(false, true, true, true), u"\\phantom{x}"},
      {box(true, true, false, false), u"\\smash{x}"},
      {box(true, true, false, true), u"\\smash[t]{x}"},
      {box(true, true, true, true), u"\\smash[b]{x}"},
      {box(true, false, false, false, kMTBoxHAlignCenter), u"\\clap{x}"},
      {box(true, false, true, true, kMTBoxHAlignRight), u"\\llap{x}"},
      {box(true, false, true, true), u"\\rlap{x}"},
      {framed, u"\\boxed{x}"},
      {struck, u"\\xcancel{x}"},
      {std::make_shared<MTMathGroup>(), u"{}"},
      {inner, u"\\left< x\\right. "},
      {halfOpen, u"\\left. x\\right\\| "},
      {radical, u"\\sqrt[n]{x}"},
      {accent, u"\\hat{x}"},
      {color, u"\\color{#f00}{x}"},
      {std::make_shared<MTLargeDelimiter>(u"(", kMTMathAtomOpen, 1), u"\\bigl("},
      {std::make_shared<MTLargeDelimiter>(u"}", kMTMathAtomClose, 4), u"\\Biggr\\}"},
      {std::make_shared<MTLargeDelimiter>(u"|", kMTMathAtomRelation, 2), u"\\Bigm|"},
      {std::make_shared<MTLargeDelimiter>(u"\\", kMTMathAtomOrdinary, 3), u"\\bigg\\\\"},
      {std::make_shared<MTMacroAtom>(u"implies", std::vector<MTMathListPtr>{}, list({})), u"\\implies "},
      {std::make_shared<MTMacroAtom>(u"pmod", std::vector<MTMathListPtr>{letters(u"n")}, list({})), u"\\pmod{n}"},
  };
  // The atom's description goes into the failure text, since the table rows have no names.
  for (const Case& c : cases) EXPECT_EQ(latexOf(*c.atom), c.latex) << MTUnicode::toUTF8(c.atom->description());

  auto badStrike = box(true, true, true, true);
  // 5 is none of the known strikes, so asking for the command raises an exception that names the
  // value.
  badStrike->strikeStyle = MTStrikeStyle(5);
  EXPECT_EQ(raised([&] { badStrike->latexCommand(); }).message(), "Unknown MTStrikeStyle 5");
}

TEST(MTAtomLaTeXFormTest, DebuggingTexts) {
  const MTMathAtomPtr twelve = atom(kMTMathAtomNumber, u"12");
  twelve->setSuperScript(letters(u"2"));
  auto radical = std::make_shared<MTRadical>();
  radical->degree = list({atom(kMTMathAtomNumber, u"3")});
  radical->radicand = letters(u"x");
  auto inner = std::make_shared<MTInner>();
  inner->innerList = letters(u"x");
  inner->setLeftBoundary(MTMathAtomFactory::boundaryAtomForDelimiterName(u"("));
  auto group = std::make_shared<MTMathGroup>();
  group->innerList = list({atom(kMTMathAtomRelation, u"<")});
  // description() puts the kind of atom before the text and includes the scripts; stringValue(),
  // used for most of the others, gives the text alone.
  EXPECT_EQ(twelve->description(), u"Number: 12^{2}");
  EXPECT_EQ(radical->description(), u"Radical: \\sqrt[3]{x}");
  // The debugging text shows the delimiters in brackets, where the LaTeX form of the same fraction
  // is {n \choose d}.
  EXPECT_EQ(fraction(false, u"(", u")")->stringValue(), u"\\atop[(][)]{n}{d}");
  // Only the left boundary was set, so only one bracketed delimiter is printed, with no dot for
  // the right side.
  EXPECT_EQ(inner->stringValue(), u"\\inner[(]{x}");
  EXPECT_EQ(group->stringValue(), u"{\\lt }");
  EXPECT_EQ(box(false, true, true, true)->stringValue(), u"\\phantom{x}");
  EXPECT_EQ(std::make_shared<MTMathSpace>(3)->description(), u"Space: ");
}

TEST(MTAtomLaTeXFormTest, Tables) {
  const auto array = table(u"array", {{letters(u"a"), letters(u"b")}, {letters(u"c"), letters(u"d")}});
  array->setAlignment(kMTColumnAlignmentLeft, 0);
  array->setAlignment(kMTColumnAlignmentCenter, 1);
  // Entries count the lines before the first column, between the columns and after the last, so 1,
  // 0, 1 gives |lc|. The horizontal lines work the same way for rows. The \hline after the last
  // row needs a row end before it, which is why c&d is followed by one here but not in the tables
  // without such a line.
  array->verticalLines = {1, 0, 1};
  array->horizontalLines = {1, 0, 1};
  EXPECT_EQ(latexOf(*array), u"\\begin{array}{|lc|}\\hline a&b\\\\ c&d\\\\ \\hline \\end{array}");

  // An empty ordinary atom at the start of every second cell in the aligned environments. It
  // belongs to the table's own cells and is left out of the LaTeX.
  const auto spacer = [] { return atom(kMTMathAtomOrdinary, u""); };
  const auto alignedat = table(u"alignedat", {{letters(u"a"), list({spacer(), atom(kMTMathAtomRelation, u"=")}),
                                               letters(u"c"), list({spacer(), letters(u"d")->atoms()[0]})}});
  // The argument counts pairs of columns, so four columns give 2.
  EXPECT_EQ(latexOf(*alignedat), u"\\begin{alignedat}{2}a&=&c&d\\end{alignedat}");
  const auto aligned = table(u"aligned", {{letters(u"a"), list({spacer(), atom(kMTMathAtomRelation, u"=")})}});
  EXPECT_EQ(latexOf(*aligned), u"\\begin{aligned}a&=\\end{aligned}");
  // The serialized cell holds just the relation, while the table's own cell still has both atoms:
  // leaving out the spacer must not change the table.
  EXPECT_EQ(aligned->serializedCellAtRow(0, 1)->atoms().size(), 1u);
  EXPECT_EQ(aligned->cells[0][1]->atoms().size(), 2u);
  // In a matrix the same empty atom is ordinary content and is written as {}.
  const auto matrix = table(u"matrix", {{list({spacer()}), letters(u"b")}});
  EXPECT_EQ(latexOf(*matrix), u"\\begin{matrix}{}&b\\end{matrix}");
  EXPECT_EQ(latexOf(*table(std::nullopt, {{letters(u"a")}, {letters(u"b")}})), u"a\\\\ b");
}

TEST(MTAtomLaTeXFormTest, Stacks) {
  auto overbrace = std::make_shared<MTMathStack>();
  overbrace->innerList = letters(u"x");
  overbrace->over = MTMathStackConstruction::extensibleWithGlyph(u"\u23DE");
  EXPECT_EQ(latexOf(*overbrace), u"\\overbrace{x}");
  // As a relation the stack no longer matches \overbrace, and only its inner list is written.
  overbrace->displayClass = kMTMathAtomRelation;
  EXPECT_EQ(latexOf(*overbrace), u"x");

  auto both = std::make_shared<MTMathStack>();
  both->innerList = letters(u"x");
  both->over = MTMathStackConstruction::mathListWithList(letters(u"a"));
  both->under = MTMathStackConstruction::mathListWithList(letters(u"b"));
  both->displayClass = kMTMathAtomRelation;
  // The upper list is written closest to the base and the lower one around it.
  EXPECT_EQ(latexOf(*both), u"\\underset{b}{\\overset{a}{x}}");

  auto stackrel = std::make_shared<MTMathStack>();
  // A base that is a single relation, with a list above and none below, is written as \stackrel;
  // the letter x above got \overset.
  stackrel->innerList = list({atom(kMTMathAtomRelation, u"=")});
  stackrel->over = MTMathStackConstruction::mathListWithList(letters(u"a"));
  stackrel->displayClass = kMTMathAtomRelation;
  EXPECT_EQ(latexOf(*stackrel), u"\\stackrel{a}{=}");
}

}  // namespace
}  // namespace mt_atom_latex_form_test
