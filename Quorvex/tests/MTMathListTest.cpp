/*
 * Runs math lists through finalization and editing and compares the results as text or as raised
 * exceptions. The summary helper flattens a finalized list to strings of type, nucleus and index
 * range, so one vector comparison covers fusing, operator retyping and numbering together. Small
 * helpers put a script or a font style on a fresh atom and hand back the same pointer, which lets
 * the case table build its inputs inline. The remaining tests look at the scripts of a fused
 * number, at macro expansion and at the bounds of the editing calls.
 */
#include <gtest/gtest.h>

#include "MathList/MTMacroAtom.hpp"
#include "MathList/MTMacroParameterAtom.hpp"
#include "MathList/MTMathSpace.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_math_list_test {
namespace {

using namespace QuorvexTest;

// "Type:nucleus@location+length" for every atom of the list.
std::vector<std::u16string> summary(const MTMathListPtr& finalized) {
  // Location and length are each written as one character counted up from '0', so this format
  // holds for values 0 to 9; the longest input here has five atoms.
  std::vector<std::u16string> out;
  for (const MTMathAtomPtr& a : finalized->atoms())
    out.push_back(MTMathAtomTypeName(a->type()) + u":" + a->nucleus() + u"@" +
                  std::u16string(1, char16_t(u'0' + a->indexRange().location)) + u"+" +
                  std::u16string(1, char16_t(u'0' + a->indexRange().length)));
  return out;
}

MTMathAtomPtr withSuperscript(MTMathAtomPtr a) {
  a->setSuperScript(letters(u"s"));
  return a;
}

MTMathAtomPtr withSubscript(MTMathAtomPtr a) {
  a->setSubScript(letters(u"s"));
  return a;
}

MTMathAtomPtr bold(MTMathAtomPtr a) {
  a->setFontStyle(kMTFontStyleBold);
  return a;
}

TEST(MTMathListTest, Finalization) {
  // Neighbouring numbers fuse while their styles agree and the left one has no script. The range
  // then counts source atoms: 1 and 2 give 12@0+2, and the x after them starts at 2, not 1. A bold
  // 2 or a superscript on the 1 keeps them apart, but a subscript on the 2 does not.
  const auto n = [](const char16_t* d) { return atom(kMTMathAtomNumber, d); };
  const auto v = [](const char16_t* d) { return atom(kMTMathAtomVariable, d); };
  // A binary operator becomes unary when an operand is lacking on either side: at the start or
  // end, after an open, relation, punctuation or large operator, or before a relation or close. In
  // − − x the first turns unary, and the second then stays binary because its left neighbour is no
  // longer a binary operator.
  const auto bin = [](const char16_t* d) { return atom(kMTMathAtomBinaryOperator, d); };
  struct Case {
    MTMathListPtr input;
    std::vector<std::u16string> expected;
  };
  const Case cases[] = {
      {list({n(u"1"), n(u"2"), v(u"x")}), {u"Number:12@0+2", u"Variable:x@2+1"}},
      {list({n(u"1"), bold(n(u"2"))}), {u"Number:1@0+1", u"Number:2@1+1"}},
      {list({withSuperscript(n(u"1")), n(u"2")}), {u"Number:1@0+1", u"Number:2@1+1"}},
      {list({n(u"1"), withSubscript(n(u"2"))}), {u"Number:12@0+2"}},
      {list({bin(u"\u2212"), v(u"x")}), {u"Unary Operator:\u2212@0+1", u"Variable:x@1+1"}},
      {list({atom(kMTMathAtomOpen, u"("), bin(u"+")}), {u"Open:(@0+1", u"Unary Operator:+@1+1"}},
      {list({atom(kMTMathAtomRelation, u"="), bin(u"+"), v(u"b")}),
       {u"Relation:=@0+1", u"Unary Operator:+@1+1", u"Variable:b@2+1"}},
      {list({atom(kMTMathAtomPunctuation, u","), bin(u"+"), v(u"b")}),
       {u"Punctuation:,@0+1", u"Unary Operator:+@1+1", u"Variable:b@2+1"}},
      {list({atom(kMTMathAtomLargeOperator, u"\u2211"), bin(u"+"), v(u"b")}),
       {u"Large Operator:\u2211@0+1", u"Unary Operator:+@1+1", u"Variable:b@2+1"}},
      {list({v(u"a"), bin(u"+"), atom(kMTMathAtomRelation, u"=")}),
       {u"Variable:a@0+1", u"Unary Operator:+@1+1", u"Relation:=@2+1"}},
      {list({v(u"a"), bin(u"+"), atom(kMTMathAtomClose, u")")}),
       {u"Variable:a@0+1", u"Unary Operator:+@1+1", u"Close:)@2+1"}},
      {list({v(u"a"), bin(u"+"), v(u"b")}), {u"Variable:a@0+1", u"Binary Operator:+@1+1", u"Variable:b@2+1"}},
      {list({v(u"a"), bin(u"+")}), {u"Variable:a@0+1", u"Unary Operator:+@1+1"}},
      {list({bin(u"\u2212"), bin(u"\u2212"), v(u"x")}),
       {u"Unary Operator:\u2212@0+1", u"Binary Operator:\u2212@1+1", u"Variable:x@2+1"}},
      {list({n(u"1"), n(u"2"), n(u"3"), v(u"x"), n(u"4")}),
       {u"Number:123@0+3", u"Variable:x@3+1", u"Number:4@4+1"}},
      {list({}), {}},
  };
  for (const Case& c : cases) {
    // Taken before finalizing, so that the comparison after it can show a change made to the
    // input.
    const std::u16string before = c.input->description();
    const MTMathListPtr done = c.input->finalized();
    EXPECT_EQ(summary(done), c.expected) << MTUnicode::toUTF8(before);
    // Numbering from scratch would go wrong here: after 12@0+2 the x must stay at 2+1 and not move
    // to 1+1.
    EXPECT_EQ(summary(done->finalized()), c.expected) << "finalizing again keeps every range";
    EXPECT_EQ(c.input->description(), before) << "the receiver is unchanged";
  }
}

TEST(MTMathListTest, FusedNumberCarriesTheLastScript) {
  const MTMathListPtr input = list({atom(kMTMathAtomNumber, u"1"), withSubscript(atom(kMTMathAtomNumber, u"2"))});
  const MTMathListPtr done = input->finalized();
  ASSERT_EQ(done->atoms().size(), 1u);
  EXPECT_EQ(done->atoms()[0]->stringValue(), u"12_{s}");
  // The fused atom keeps the two numbers it was made from.
  EXPECT_EQ(done->atoms()[0]->fusedAtoms().size(), 2u);
  // The source atom still has the default range, so the numbers are assigned to other atoms than
  // those of the input.
  EXPECT_EQ(input->atoms()[0]->indexRange(), MTRange{});
}

TEST(MTMathListTest, MacrosExpandBeforeNumbering) {
  // The parameter atom numbered 1 stands for the first argument, the list holding n.
  const auto macro = std::make_shared<MTMacroAtom>(
      u"pair", std::vector<MTMathListPtr>{letters(u"n")},
      list({std::make_shared<MTMathSpace>(3), atom(kMTMathAtomOpen, u"("), std::make_shared<MTMacroParameterAtom>(1),
            atom(kMTMathAtomClose, u")")}));
  // The macro is the second atom of two, but its four expanded atoms take locations 1 to 4
  // themselves, with n in the parameter's place at 3.
  const MTMathListPtr done = list({atom(kMTMathAtomVariable, u"a"), macro})->finalized();
  EXPECT_EQ(summary(done), (std::vector<std::u16string>{u"Variable:a@0+1", u"Space:@1+1", u"Open:(@2+1",
                                                        u"Variable:n@3+1", u"Close:)@4+1"}));
}

TEST(MTMathListTest, EditingOperations) {
  const MTMathListPtr l = letters(u"abc");
  // Index 3 equals the size and so appends: abc becomes abcx, then bcx without its first atom,
  // then bx once the range {1, 1} drops the c.
  l->insertAtom(atom(kMTMathAtomVariable, u"x"), 3);
  l->removeAtomAtIndex(0);
  l->removeAtomsInRange({1, 1});
  EXPECT_EQ(l->stringValue(), u"bx");
  // With two atoms left, 2 is the last index open to insertion, and the range {1, 2} below would
  // end at 3.
  EXPECT_EQ(raised([&] { l->insertAtom(atom(kMTMathAtomVariable, u"y"), 3); }).kind(), MTException::Kind::range);
  EXPECT_EQ(raised([&] { l->removeAtomsInRange({1, 2}); }).kind(), MTException::Kind::range);
  const MTException boundary = raised([&] { l->addAtom(atom(kMTMathAtomBoundary, u"(")); });
  EXPECT_EQ(boundary.kind(), MTException::Kind::error);
  EXPECT_EQ(boundary.message(), "Cannot add atom of type Boundary in a mathlist");
  EXPECT_EQ(raised([&] { l->addAtom(nullptr); }).message(), "Invalid parameter not satisfying: atom");
  // None of the refused calls above has altered the list.
  EXPECT_EQ(l->stringValue(), u"bx");

  const auto empty = std::make_shared<MTMathList>();
  // Removing the last atom of an empty list does nothing and does not raise.
  empty->removeLastAtom();
  EXPECT_TRUE(empty->atoms().empty());
  empty->append(*l);
  // Appending shares the atom pointers instead of copying the atoms.
  EXPECT_EQ(empty->atoms()[0], l->atoms()[0]);
}

}  // namespace
}  // namespace mt_math_list_test
