/*
 * Checks how single atoms behave when they are created by type, given scripts, copied, fused and
 * finalized. The atoms are built by hand and not parsed, so index ranges and scripts are set
 * explicitly where a test depends on them. Most tests change one object and then look at another,
 * to show which state is shared and which is separate. Refused operations are run through raised,
 * which hands back the thrown MTException so that its kind and message can be compared.
 */
#include <gtest/gtest.h>

#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTLargeDelimiter.hpp"
#include "MathList/MTLargeOperator.hpp"
#include "MathList/MTMathSpace.hpp"
#include "MathList/MTMathTable.hpp"
#include "MathList/MTRadical.hpp"
#include "MathList/MTTextAtom.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_math_atom_test {
namespace {

using namespace QuorvexTest;

TEST(MTMathAtomTest, CreationByType) {
  struct Case {
    MTMathAtomType type;
    std::optional<std::u16string> value;
    std::u16string description;
    bool scriptsAllowed;
  };
  // A given value is not always used: a Placeholder shows "□" instead of "x", and a Space drops
  // its text. The numbers 0 and 23 fall back to Ordinary and keep the nucleus "q".
  const Case cases[] = {
      {kMTMathAtomPlaceholder, u"x", u"Placeholder: \u25A1", true},
      {kMTMathAtomText, std::nullopt, u"Text: ", true},
      {kMTMathAtomStyle, std::nullopt, u"Style: ", false},
      {kMTMathAtomTable, std::nullopt, u"Table: ", false},
      {MTMathAtomType(0), u"q", u"Ordinary: q", true},
      {MTMathAtomType(23), u"q", u"Ordinary: q", true},
      {kMTMathAtomLargeOperator, u"sum", u"Large Operator: sum", true},
      {kMTMathAtomSpace, u"ignored", u"Space: ", false},
  };
  for (const Case& c : cases) {
    const MTMathAtomPtr made = MTMathAtom::atomWithType(c.type, c.value);
    EXPECT_EQ(made->description(), c.description);
    EXPECT_EQ(made->scriptsAllowed(), c.scriptsAllowed) << c.type;
  }
  // The generic creator also has to set up the subclass: limits are on for this operator, a
  // fraction gets its rule, and a space gets width 0.
  EXPECT_TRUE(std::dynamic_pointer_cast<MTLargeOperator>(MTMathAtom::atomWithType(kMTMathAtomLargeOperator, u"lim"))->limits);
  EXPECT_TRUE(std::dynamic_pointer_cast<MTFraction>(MTMathAtom::atomWithType(kMTMathAtomFraction))->hasRule());
  EXPECT_EQ(std::dynamic_pointer_cast<MTMathSpace>(MTMathAtom::atomWithType(kMTMathAtomSpace))->space(), 0);

  // A macro atom cannot be made from a type alone, so the request raises instead of falling back
  // to Ordinary.
  const MTException macro = raised([] { MTMathAtom::atomWithType(kMTMathAtomMacro); });
  EXPECT_EQ(macro.kind(), MTException::Kind::invalidMethod);
  EXPECT_STREQ(macro.name(), "InvalidMethod");
}

TEST(MTMathAtomTest, ScriptsOnlyWhereAllowed) {
  const auto space = std::make_shared<MTMathSpace>(3);
  const MTException sub = raised([&] { space->setSubScript(letters(u"x")); });
  EXPECT_EQ(sub.kind(), MTException::Kind::error);
  EXPECT_EQ(sub.message(), "Subscripts not allowed for atom of type Space");
  // Clearing a script with null is accepted even by an atom that may not carry one; only a real
  // list is refused.
  EXPECT_NO_THROW(space->setSubScript(nullptr));

  const auto table = std::make_shared<MTMathTable>();
  EXPECT_EQ(raised([&] { table->setSuperScript(letters(u"x")); }).message(), "Superscripts not allowed for atom of type Table");
  // The refusal comes before the assignment, so the table keeps its null superscript.
  EXPECT_EQ(table->superScript(), nullptr);
}

TEST(MTMathAtomTest, CopiesAreDeepAndUnfused) {
  const MTMathAtomPtr x = atom(kMTMathAtomVariable, u"x");
  x->setSuperScript(letters(u"ab"));
  x->setFontStyle(kMTFontStyleBold);
  x->setIndexRange({4, 1});
  const MTMathAtomPtr copy = x->copy();
  EXPECT_EQ(copy->stringValue(), u"x^{ab}");
  EXPECT_EQ(copy->fontStyle(), kMTFontStyleBold);
  EXPECT_EQ(copy->indexRange(), (MTRange{4, 1}));
  // Both the script list and the atoms inside it must be new objects; a copied list that still
  // pointed at the old atoms would pass the first check and fail the second.
  EXPECT_NE(copy->superScript(), x->superScript());
  EXPECT_NE(copy->superScript()->atoms()[0], x->superScript()->atoms()[0]);
  copy->superScript()->removeLastAtom();
  EXPECT_EQ(x->stringValue(), u"x^{ab}");

  // Copying through the base class has to keep the subclass and its own fields, here the missing
  // rule and the left delimiter.
  const auto fraction = std::make_shared<MTFraction>(false);
  fraction->numerator = letters(u"n");
  fraction->leftDelimiter = u"(";
  const auto fractionCopy = std::dynamic_pointer_cast<MTFraction>(fraction->copy());
  ASSERT_NE(fractionCopy, nullptr);
  EXPECT_FALSE(fractionCopy->hasRule());
  EXPECT_EQ(fractionCopy->leftDelimiter, u"(");
  EXPECT_NE(fractionCopy->numerator, fraction->numerator);

  const MTMathAtomPtr one = atom(kMTMathAtomNumber, u"1");
  one->fuse(atom(kMTMathAtomNumber, u"2"));
  // A copy does not carry over the record of the atoms that were fused into its source.
  EXPECT_TRUE(one->copy()->fusedAtoms().empty());
}

TEST(MTMathAtomTest, Fusion) {
  const MTMathAtomPtr one = atom(kMTMathAtomNumber, u"1");
  one->setIndexRange({0, 1});
  const MTMathAtomPtr two = atom(kMTMathAtomNumber, u"2");
  two->setIndexRange({1, 1});
  two->setSubScript(letters(u"i"));
  // Fusing joins nuclei and ranges, {0, 1} and {1, 1} giving {0, 2}, and takes over the subscript
  // of the second atom.
  one->fuse(two);
  EXPECT_EQ(one->nucleus(), u"12");
  EXPECT_EQ(one->indexRange(), (MTRange{0, 2}));
  ASSERT_EQ(one->fusedAtoms().size(), 2u);
  // The first entry is a separate record of the atom as it was, still "1", because the atom itself
  // now reads "12". The second entry is the very atom passed in.
  EXPECT_EQ(one->fusedAtoms()[0]->nucleus(), u"1");
  EXPECT_EQ(one->fusedAtoms()[1], two);
  EXPECT_EQ(one->subScript(), two->subScript());

  // The subscript taken over from the second atom would block the next fusion, so it is cleared
  // first.
  one->setSubScript(nullptr);
  const MTMathAtomPtr three = atom(kMTMathAtomNumber, u"3");
  three->setIndexRange({2, 1});
  one->fuse(three);
  EXPECT_EQ(one->nucleus(), u"123");
  EXPECT_EQ(one->indexRange(), (MTRange{0, 3}));
  // The record stays flat: three single digits, not the pair "12" followed by "3".
  EXPECT_EQ(one->fusedAtoms().size(), 3u);

  const MTMathAtomPtr scripted = atom(kMTMathAtomNumber, u"4");
  scripted->setSubScript(letters(u"k"));
  EXPECT_EQ(raised([&] { scripted->fuse(atom(kMTMathAtomNumber, u"5")); }).message(),
            "Cannot fuse into an atom which has a subscript: Number: 4_{k}");
  EXPECT_EQ(raised([&] { three->fuse(atom(kMTMathAtomVariable, u"x")); }).message(),
            "Only atoms of the same type can be fused. Number: 3, Variable: x");
  // A refused fusion leaves the nucleus untouched.
  EXPECT_EQ(scripted->nucleus(), u"4");
}

TEST(MTMathAtomTest, RefusedConstructions) {
  // Each constructor checks its own arguments. Size 5 is just past the largest allowed value of 4,
  // and the text style is checked against the last one, typewriter.
  EXPECT_EQ(raised([] { MTLargeDelimiter(u"(", kMTMathAtomBinaryOperator, 1); }).message(),
            "Large delimiter math class must be Ordinary, Open, Close, or Relation");
  EXPECT_EQ(raised([] { MTLargeDelimiter(u"(", kMTMathAtomOpen, 5); }).message(),
            "Large delimiter size must be in the range 1\u20264");
  EXPECT_EQ(raised([] { MTTextAtom(u"a", MTTextStyle(5)); }).message(),
            "Invalid parameter not satisfying: style <= kMTTextStyleTypewriter");
  MTInner inner;
  const MTException boundary = raised([&] { inner.setLeftBoundary(atom(kMTMathAtomOpen, u"(")); });
  EXPECT_EQ(boundary.kind(), MTException::Kind::error);
  EXPECT_EQ(boundary.message(), "Left boundary must be of type kMTMathAtomBoundary");
  // The wrong type is detected before the boundary is stored, so it stays null.
  EXPECT_EQ(inner.leftBoundary(), nullptr);
}

TEST(MTMathAtomTest, FinalizingAnAtomFinalizesItsListsOnly) {
  const auto radical = std::make_shared<MTRadical>();
  radical->radicand = list({atom(kMTMathAtomNumber, u"1"), atom(kMTMathAtomNumber, u"2")});
  // Finalizing returns a new radical in which the digits 1 and 2 have fused into "12". The source
  // radical still holds two atoms, and a null degree stays null.
  const auto done = std::dynamic_pointer_cast<MTRadical>(radical->finalized());
  ASSERT_EQ(done->radicand->atoms().size(), 1u);
  EXPECT_EQ(done->radicand->atoms()[0]->nucleus(), u"12");
  EXPECT_EQ(done->degree, nullptr);
  EXPECT_EQ(radical->radicand->atoms().size(), 2u);
}

}  // namespace
}  // namespace mt_math_atom_test
