/*
 * Edits formulas through nested indices, covering insertion, removal, range removal, lookup and
 * refusal. The formulas are parsed from LaTeX, or in one case built from atoms, then edited and
 * written back, so an expected string rests on the builder's spacing and braces as well as on the
 * edit. at(n) is a position in a list, and in(n, branch, sub) one inside a branch of atom n.
 * Insert and Remove parse a new list for each row, so no edit reaches the next row.
 */
#include <gtest/gtest.h>

#include "Builder/MTMathListBuilder.hpp"
#include "MathList/MTMathList.hpp"
#include "MathList/MTMathListIndex.hpp"
#include "MathList/MTMathListRange.hpp"
#include "MathList/MTMathSpace.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_math_list_editing_test {
namespace {

using namespace QuorvexTest;

// gtest's fatal ASSERT macros work only in functions returning void, so a failed parse is recorded
// here and the null is still returned.
MTMathListPtr parsed(const char16_t* latex) {
  MTMathListPtr list = MTMathListBuilder::buildFromString(latex);
  EXPECT_NE(list, nullptr);
  return list;
}
std::u16string latex(const MTMathListPtr& list) { return MTMathListBuilder::mathListToString(list); }

TEST(MTMathListEditingTest, Insert) {
  struct Case {
    const char16_t* before;
    MTMathListIndexPtr index;
    std::u16string after;
  };
  // A nucleus index means a spot beside an atom that has scripts, and the new atom takes those
  // scripts whichever side it lands on: sub-position 1 in x^2 gives xq^{2}, sub-position 0 in x_1
  // gives q_{1}x. The last row descends two levels, superscript then numerator, before inserting.
  const Case cases[] = {
      {u"ab", at(2), u"abq"},
      {u"x^2", in(0, kMTSubIndexTypeSuperscript, at(0)), u"x^{q2}"},
      {u"x^2", in(0, kMTSubIndexTypeNucleus, at(1)), u"xq^{2}"},
      {u"x_1", in(0, kMTSubIndexTypeNucleus, at(0)), u"q_{1}x"},
      {u"\\frac{a}{b}", in(0, kMTSubIndexTypeDenominator, at(1)), u"\\frac{a}{bq}"},
      {u"\\sqrt[3]{x}", in(0, kMTSubIndexTypeDegree, at(0)), u"\\sqrt[q3]{x}"},
      {u"\\left(a\\right)", in(0, kMTSubIndexTypeInner, at(1)), u"\\left( aq\\right) "},
      {u"{a}", in(0, kMTSubIndexTypeInner, at(0)), u"{qa}"},
      {u"x^{\\frac{a}{b}}", in(0, kMTSubIndexTypeSuperscript, in(0, kMTSubIndexTypeNumerator, at(0))), u"x^{\\frac{qa}{b}}"},
  };
  for (const Case& c : cases) {
    const MTMathListPtr list = parsed(c.before);
    list->insertAtomAtListIndex(atom(kMTMathAtomVariable, u"q"), *c.index);
    EXPECT_EQ(latex(list), c.after) << MTUnicode::toUTF8(c.before) << " at " << MTUnicode::toUTF8(c.index->description());
  }
}

TEST(MTMathListEditingTest, Remove) {
  struct Case {
    const char16_t* before;
    MTMathListIndexPtr index;
    std::u16string after;
  };
  // Removing a nucleus leaves its scripts behind. In ax^2 they move to the a before it, giving
  // a^{2}. In a_1x^2 the a already has a script, so x is emptied and stays as {}^{2}; a lone x^2
  // has no earlier atom and ends the same way.
  const Case cases[] = {
      {u"abc", at(1), u"ac"},
      {u"ax^2", in(1, kMTSubIndexTypeNucleus, at(1)), u"a^{2}"},
      {u"a_1x^2", in(1, kMTSubIndexTypeNucleus, at(1)), u"a_{1}{}^{2}"},
      {u"x^2", in(0, kMTSubIndexTypeNucleus, at(0)), u"{}^{2}"},
      {u"x^{23}", in(0, kMTSubIndexTypeSuperscript, at(0)), u"x^{3}"},
      {u"\\frac{ab}{c}", in(0, kMTSubIndexTypeNumerator, at(1)), u"\\frac{a}{c}"},
      {u"\\sqrt{xy}", in(0, kMTSubIndexTypeRadicand, at(0)), u"\\sqrt{y}"},
  };
  for (const Case& c : cases) {
    const MTMathListPtr list = parsed(c.before);
    list->removeAtomAtListIndex(*c.index);
    EXPECT_EQ(latex(list), c.after) << MTUnicode::toUTF8(c.before) << " at " << MTUnicode::toUTF8(c.index->description());
  }

  // A space before the nucleus cannot take the scripts: the nucleus empties instead.
  const MTMathListPtr spaced = list({std::make_shared<MTMathSpace>(3), atom(kMTMathAtomVariable, u"x")});
  spaced->atoms()[1]->setSuperScript(letters(u"k"));
  spaced->removeAtomAtListIndex(*in(1, kMTSubIndexTypeNucleus, at(1)));
  EXPECT_EQ(latex(spaced), u"\\, {}^{k}");
}

TEST(MTMathListEditingTest, RemoveRangeAndLookUp) {
  const MTMathListPtr fraction = parsed(u"\\frac{abc}{d}");
  fraction->removeAtomsInListIndexRange(MTMathListRange(in(0, kMTSubIndexTypeNumerator, at(1)), 2));
  EXPECT_EQ(latex(fraction), u"\\frac{a}{d}");
  const MTMathListPtr plain = parsed(u"abcd");
  plain->removeAtomsInListIndexRange(MTMathListRange::makeRangeForRange(1, 2));
  EXPECT_EQ(latex(plain), u"ad");

  const MTMathListPtr l = parsed(u"\\frac{a}{b}x^{2}");
  struct Case {
    MTMathListIndexPtr index;
    std::optional<std::u16string> nucleus;
  };
  // The list holds the fraction at 0 and x at 1. Position 2 is the end and has no atom, so lookup
  // answers null, as it does past the end of a branch or for a branch the atom lacks, such as a
  // numerator on x.
  const Case cases[] = {
      {at(1), u"x"},
      {at(2), std::nullopt},
      {in(1, kMTSubIndexTypeNucleus, at(0)), u"x"},
      {in(0, kMTSubIndexTypeNumerator, at(0)), u"a"},
      {in(0, kMTSubIndexTypeDenominator, at(5)), std::nullopt},
      {in(1, kMTSubIndexTypeNumerator, at(0)), std::nullopt},
      {in(1, kMTSubIndexTypeSuperscript, at(0)), u"2"},
      {in(1, kMTSubIndexTypeSubscript, at(0)), std::nullopt},
      {in(0, kMTSubIndexTypeRadicand, at(0)), std::nullopt},
  };
  for (const Case& c : cases) {
    const MTMathAtomPtr found = l->atomAtListIndex(c.index.get());
    // The optional keeps a missing atom apart from one whose nucleus is an empty string.
    EXPECT_EQ(found ? std::optional(found->nucleus()) : std::nullopt, c.nucleus) << MTUnicode::toUTF8(c.index->description());
  }
  EXPECT_EQ(l->atomAtListIndex(nullptr), nullptr);
}

TEST(MTMathListEditingTest, RefusedEditsChangeNothing) {
  const MTMathListPtr l = parsed(u"ab\\frac{c}{d}");
  const std::u16string before = latex(l);
  struct Case {
    std::function<void()> edit;
    MTException::Kind kind;
    std::string message;
  };
  const auto q = atom(kMTMathAtomVariable, u"q");
  // The bounds differ by one: with three atoms, removal is refused at 3, the end position, which
  // insertion accepts, so insertion is tried at 4.
  const Case cases[] = {
      {[&] { l->removeAtomAtListIndex(*at(3)); }, MTException::Kind::range, "Index 3 is out of bounds for list of size 3"},
      {[&] { l->insertAtomAtListIndex(q, *at(4)); }, MTException::Kind::range, "Index 4 is out of bounds for list of size 3"},
      {[&] { l->insertAtomAtListIndex(q, *in(0, kMTSubIndexTypeNumerator, at(0))); },
       MTException::Kind::internalInconsistency, "No fraction found at index 0"},
      {[&] { l->removeAtomAtListIndex(*in(1, kMTSubIndexTypeDegree, at(0))); }, MTException::Kind::internalInconsistency,
       "No radical found at index 1"},
      {[&] { l->insertAtomAtListIndex(q, *in(0, kMTSubIndexTypeSuperscript, at(0))); },
       MTException::Kind::internalInconsistency, "No superscript for atom at index 0"},
      {[&] { l->insertAtomAtListIndex(q, *in(0, kMTSubIndexTypeNucleus, at(1))); }, MTException::Kind::internalInconsistency,
       "Nuclear fusion is not supported if there are no subscripts or superscripts."},
      {[&] { l->removeAtomAtListIndex(*in(0, kMTSubIndexTypeNucleus, at(0))); }, MTException::Kind::internalInconsistency,
       "Nuclear fission is not supported if there are no subscripts or superscripts."},
      {[&] { l->removeAtomsInListIndexRange(MTMathListRange(in(0, kMTSubIndexTypeNucleus, at(0)), 1)); },
       MTException::Kind::internalInconsistency, "Nuclear fission is not supported"},
      {[&] { l->removeAtomsInListIndexRange(MTMathListRange(in(1, kMTSubIndexTypeNumerator, at(0)), 1)); },
       MTException::Kind::internalInconsistency, "No fraction found at index 1"},
  };
  for (const Case& c : cases) {
    const MTException e = raised(c.edit);
    EXPECT_EQ(e.kind(), c.kind) << c.message;
    EXPECT_EQ(e.message(), c.message);
  }
  // One list serves the whole table, so this single comparison catches a partial change left by
  // any of the edits.
  EXPECT_EQ(latex(l), before);
}

}  // namespace
}  // namespace mt_math_list_editing_test
