/*
 * Checks how a macro atom turns its template and arguments into an ordinary list. Expansion
 * replaces each parameter atom with a copy of the matching argument, then moves scripts set on the
 * macro onto the result. The template and arguments stay with the macro, which writes itself back
 * as a command from them.
 */
#include <gtest/gtest.h>

#include "MathList/MTMacroAtom.hpp"
#include "MathList/MTMacroParameterAtom.hpp"
#include "MathList/MTMathSpace.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_macro_atom_test {
namespace {

using namespace QuorvexTest;

MTMathAtomPtr parameter(std::uint64_t n) { return std::make_shared<MTMacroParameterAtom>(n); }

// The parsed template of "\mkern8mu(\mathrm{mod}\mkern6mu#1)".
MTMathListPtr pmodTemplate() {
  const MTMathListPtr mod = letters(u"mod");
  for (const MTMathAtomPtr& a : mod->atoms()) a->setFontStyle(kMTFontStyleRoman);
  const MTMathListPtr t = list({std::make_shared<MTMathSpace>(8), atom(kMTMathAtomOpen, u"(")});
  t->append(*mod);
  t->addAtom(std::make_shared<MTMathSpace>(6));
  t->addAtom(parameter(1));
  t->addAtom(atom(kMTMathAtomClose, u")"));
  return t;
}

TEST(MTMacroAtomTest, ExpansionPutsCopiesOfTheArguments) {
  const MTMacroAtom pmod(u"pmod", {letters(u"n")}, pmodTemplate());
  const MTMathListPtr expansion = pmod.expansion();
  EXPECT_EQ(expansion->stringValue(), u"(modn)");
  expansion->atoms()[5]->setNucleus(u"m");
  EXPECT_EQ(pmod.arguments()[0]->stringValue(), u"n");
  EXPECT_EQ(pmod.stringValue(), u"\\pmod{n}");

  // One argument used twice must give two atoms; if they were shared, changing one place in the
  // expansion would change the other.
  const MTMacroAtom twice(u"twice", {letters(u"a")}, list({parameter(1), parameter(1)}));
  const MTMathListPtr both = twice.expansion();
  ASSERT_EQ(both->atoms().size(), 2u);
  EXPECT_NE(both->atoms()[0], both->atoms()[1]);

  // Construction accepts a template that asks for more arguments than were given; the mismatch is
  // raised when the macro is expanded.
  const MTMacroAtom missing(u"bad", {}, list({parameter(2)}));
  EXPECT_EQ(raised([&] { missing.expansion(); }).message(), "Macro \\bad template references #2 but 0 argument(s) were parsed.");
}

TEST(MTMacroAtomTest, ScriptsMoveOntoTheExpansion) {
  struct Case {
    MTMathListPtr templateExpression;
    bool superscript;
    std::u16string expansion;
    // Tells whether an atom was added at the end: the first case still ends in its space, the
    // other two end in a new ordinary atom.
    MTMathAtomType lastType;
  };
  const auto lastWithSuperscript = [] {
    const MTMathAtomPtr x = atom(kMTMathAtomVariable, u"x");
    x->setSuperScript(letters(u"k"));
    return list({x, std::make_shared<MTMathSpace>(3)});
  };
  const Case cases[] = {
      // The superscript skips the trailing space and lands on the last atom that takes scripts.
      {list({atom(kMTMathAtomVariable, u"x"), std::make_shared<MTMathSpace>(3)}), true, u"x^{2}", kMTMathAtomSpace},
      // That atom already has one: an empty ordinary atom carries it.
      {lastWithSuperscript(), true, u"x^{k}^{2}", kMTMathAtomOrdinary},
      // Nothing takes scripts.
      {list({}), false, u"_{2}", kMTMathAtomOrdinary},
  };
  for (const Case& c : cases) {
    MTMacroAtom macro(u"m", {}, c.templateExpression);
    if (c.superscript)
      macro.setSuperScript(letters(u"2"));
    else
      macro.setSubScript(letters(u"2"));
    const MTMathListPtr expansion = macro.expansion();
    EXPECT_EQ(expansion->stringValue(), c.expansion);
    EXPECT_EQ(expansion->atoms().back()->type(), c.lastType);
  }
}

TEST(MTMacroAtomTest, CopiesAndParameters) {
  const MTMacroAtom pmod(u"pmod", {letters(u"n")}, pmodTemplate());
  const auto copy = std::dynamic_pointer_cast<MTMacroAtom>(pmod.copy());
  ASSERT_NE(copy, nullptr);
  // The copy is deep: arguments and template are new objects, though the template still reads the
  // same.
  EXPECT_NE(copy->arguments()[0], pmod.arguments()[0]);
  EXPECT_NE(copy->templateExpression(), pmod.templateExpression());
  EXPECT_EQ(copy->templateExpression()->stringValue(), pmod.templateExpression()->stringValue());

  const auto p = std::make_shared<MTMacroParameterAtom>(3);
  EXPECT_EQ(p->nucleus(), u"#3");
  EXPECT_EQ(p->type(), kMTMathAtomOrdinary);
  EXPECT_EQ(std::dynamic_pointer_cast<MTMacroParameterAtom>(p->copy())->argumentIndex(), 3u);
  // An index is a single digit from 1 to 9, so 10 is the first value refused above the range.
  EXPECT_EQ(raised([] { MTMacroParameterAtom(10); }).message(),
            "Invalid parameter not satisfying: argumentIndex >= 1 && argumentIndex <= 9");
  EXPECT_EQ(raised([] { MTMacroAtom(u"m", {}, nullptr); }).message(), "Invalid parameter not satisfying: templateExpression");
}

}  // namespace
}  // namespace mt_macro_atom_test
