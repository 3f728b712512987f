/*
 * Checks indices and ranges as plain values, with no formula behind them: stepping, climbing and
 * descending levels, comparison, hashing and union. Results are mostly compared through their
 * descriptions, where [2, 4:[0]] means position 0 in branch 4 of atom 2 and ([3], 2) means two
 * atoms from 3. Whether such a position exists in a formula plays no part here.
 */
#include <gtest/gtest.h>

#include "MathList/MTMathListIndex.hpp"
#include "MathList/MTMathListRange.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_math_list_index_test {
namespace {

using namespace QuorvexTest;

// Stepping back or down can run out and give null, which prints as nil. Being declared in this
// namespace, it is found before a text brought in by the using directive.
std::u16string text(const MTMathListIndexPtr& index) { return index ? index->description() : u"nil"; }

TEST(MTMathListIndexTest, Steps) {
  const auto numerator = kMTSubIndexTypeNumerator;
  struct Case {
    MTMathListIndexPtr index;
    std::u16string description, next, previous, levelDown;
  };
  // Stepping forward moves the innermost position, except in a nucleus, where the outer atom
  // advances: [2, 1:[1]] goes to [3, 1:[1]]. Stepping back from an inner 0 gives null and does not
  // climb out. Going down a level drops the innermost part, so [2, 4:[1, 6:[0]]] becomes [2,
  // 4:[1]].
  const Case cases[] = {
      {at(0), u"[0]", u"[1]", u"nil", u"nil"},
      {at(5), u"[5]", u"[6]", u"[4]", u"nil"},
      {in(2, numerator, at(0)), u"[2, 4:[0]]", u"[2, 4:[1]]", u"nil", u"[2]"},
      {in(2, kMTSubIndexTypeNucleus, at(0)), u"[2, 1:[0]]", u"[3, 1:[0]]", u"nil", u"[2]"},
      {in(2, kMTSubIndexTypeNucleus, at(1)), u"[2, 1:[1]]", u"[3, 1:[1]]", u"[2, 1:[0]]", u"[2]"},
      {in(2, numerator, in(1, kMTSubIndexTypeRadicand, at(0))), u"[2, 4:[1, 6:[0]]]", u"[2, 4:[1, 6:[1]]]", u"nil",
       u"[2, 4:[1]]"},
      // A branch without a position in it.
      {in(2, numerator, nullptr), u"[2]", u"[2]", u"nil", u"[2]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(c.index), c.description);
    EXPECT_EQ(text(c.index->next()), c.next) << MTUnicode::toUTF8(c.description);
    EXPECT_EQ(text(c.index->previous()), c.previous) << MTUnicode::toUTF8(c.description);
    EXPECT_EQ(text(c.index->levelDown()), c.levelDown) << MTUnicode::toUTF8(c.description);
  }
  // The new branch is attached at the innermost position, here 1 in the numerator, and not at atom
  // 2.
  EXPECT_EQ(text(in(2, numerator, at(1))->levelUpWithSubIndex(at(0), kMTSubIndexTypeRadicand)), u"[2, 4:[1, 6:[0]]]");
  EXPECT_EQ(text(at(2)->levelUpWithSubIndex(at(0), kMTSubIndexTypeRadicand)), u"[2, 6:[0]]");
}

TEST(MTMathListIndexTest, Queries) {
  const MTMathListIndexPtr deep = in(2, kMTSubIndexTypeNumerator, in(1, kMTSubIndexTypeRadicand, at(0)));
  EXPECT_EQ(deep->finalIndex(), 0u);
  EXPECT_TRUE(deep->isAtBeginningOfLine());
  EXPECT_EQ(deep->finalSubIndexType(), kMTSubIndexTypeRadicand);
  EXPECT_TRUE(deep->hasSubIndexOfType(kMTSubIndexTypeNumerator));
  EXPECT_FALSE(deep->hasSubIndexOfType(kMTSubIndexTypeDenominator));
  EXPECT_EQ(at(7)->finalSubIndexType(), kMTSubIndexTypeNone);
  EXPECT_TRUE(at(7)->hasSubIndexOfType(kMTSubIndexTypeNone));
  EXPECT_FALSE(at(7)->isAtBeginningOfLine());

  struct Same {
    MTMathListIndexPtr a, b;
    bool sameLevel;
  };
  // Level means the path to the list, not the position in it, so 1 and 5 in the same numerator
  // match. An index with a branch but no position matches nothing here, not even its equal.
  const Same levels[] = {
      {in(2, kMTSubIndexTypeNumerator, at(1)), in(2, kMTSubIndexTypeNumerator, at(5)), true},
      {in(2, kMTSubIndexTypeNumerator, at(1)), in(3, kMTSubIndexTypeNumerator, at(1)), false},
      {at(1), at(7), true},
      {at(1), in(1, kMTSubIndexTypeSuperscript, at(0)), false},
      {in(2, kMTSubIndexTypeNumerator, nullptr), in(2, kMTSubIndexTypeNumerator, nullptr), false},
  };
  for (const Same& s : levels) EXPECT_EQ(s.a->isAtSameLevel(*s.b), s.sameLevel) << MTUnicode::toUTF8(s.a->description());
}

TEST(MTMathListIndexTest, EqualityAndHash) {
  const MTMathListIndexPtr a = in(2, kMTSubIndexTypeNumerator, at(1));
  const MTMathListIndexPtr b = in(2, kMTSubIndexTypeNumerator, at(1));
  EXPECT_EQ(*a, *b);
  // Both figures fit (atom * 31 + branch) * 31 + inner hash. at(2) gives 2 * 31 * 31 = 1922; a
  // gives (2 * 31 + 4) * 31 + 961 = 3007, with 961 for the inner at(1).
  EXPECT_EQ(a->hash(), 3007u);
  EXPECT_EQ(b->hash(), 3007u);
  EXPECT_EQ(at(2)->hash(), 1922u);
  EXPECT_FALSE(*a == *in(2, kMTSubIndexTypeDenominator, at(1)));
  EXPECT_FALSE(*a == *in(2, kMTSubIndexTypeNumerator, nullptr));
  EXPECT_TRUE(*in(2, kMTSubIndexTypeNumerator, nullptr) == *in(2, kMTSubIndexTypeNumerator, nullptr));
}

TEST(MTMathListIndexTest, Ranges) {
  const MTMathListRange plain = MTMathListRange::makeRangeForRange(3, 2);
  EXPECT_EQ(plain.description(), u"([3], 2)");
  EXPECT_EQ(plain.finalRange(), (MTMathListRange::Span{3, 2}));
  EXPECT_EQ(plain.subIndexRange(), nullptr);
  EXPECT_EQ(MTMathListRange::makeRangeForIndex(4).description(), u"([4], 1)");
  EXPECT_EQ(MTMathListRange(in(2, kMTSubIndexTypeNumerator, at(1)), 2).subIndexRange()->description(), u"([1], 2)");

  const auto range = [](MTMathListIndexPtr start, std::uint64_t length) { return MTMathListRange(std::move(start), length); };
  struct Case {
    MTMathListRange a, b;
    std::u16string united;
  };
  // A union runs from the lower start to the higher end, gaps included: 1 to 3 and 4 to 5 give
  // start 1, length 4, in either order. An empty range still counts by its position, as 5 does in
  // the last row.
  const Case cases[] = {
      {range(in(2, kMTSubIndexTypeNumerator, at(1)), 2), range(in(2, kMTSubIndexTypeNumerator, at(4)), 1), u"([2, 4:[1]], 4)"},
      {range(in(2, kMTSubIndexTypeNumerator, at(4)), 1), range(in(2, kMTSubIndexTypeNumerator, at(1)), 2), u"([2, 4:[1]], 4)"},
      {range(at(5), 0), range(at(1), 1), u"([1], 4)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.unionRange(c.b).description(), c.united);
  EXPECT_EQ(MTMathListRange::unionRanges({range(at(4), 1), range(at(1), 1), range(at(7), 2)}).description(), u"([1], 8)");

  EXPECT_EQ(raised([&] { range(at(1), 1).unionRange(range(in(2, kMTSubIndexTypeNumerator, at(0)), 1)); }).message(),
            "Cannot union ranges at different levels: ([1], 1), ([2, 4:[0]], 1)");
  EXPECT_EQ(raised([] { MTMathListRange::unionRanges({}); }).message(), "Need to union at least one range");
}

}  // namespace
}  // namespace mt_math_list_index_test
