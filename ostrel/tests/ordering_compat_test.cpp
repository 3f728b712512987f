/*
 * Checks the English collation comparisons directly, and the state name comparison through the
 * shared call helper, whose text result is matched against a table. Names settle the order first,
 * and the index difference breaks a tie. One last case invokes the ordering module without the
 * dispatcher, so that the module's own error for an unknown operation is seen.
 */
#include "compatibility/ordering_compat.hpp"

#include <gtest/gtest.h>

#include "collation/english_collation.hpp"
#include "support.hpp"

namespace ordering_compat_test {
namespace {

using namespace test_support;

t state(t name, t index) { return Obj({{"name", name}, {"index", index}}); }

// Digits compare as numbers at the primary level, so 2 comes before 10, while the default order
// compares the characters 2 and 1. Case and accents count in the default order alone.
TEST(EnglishCollation, PrimaryNumericAgainstDefaultOrder) {
  struct Case { std::string a, b; int primary, full; };
  for (const auto& c : std::vector<Case>{
           {"state 2", "state 10", -1, 1},
           {"a", "A", 0, -1},
           {"caf\xC3\xA9", "cafe", 0, 1},
           {"same", "same", 0, 0},
           {"b", "a", 1, 1},
           {std::string("a\0b", 3), std::string("a\0c", 3), -1, -1},
       }) {
    EXPECT_EQ(English_collation::compare_primary_numeric_en(c.a, c.b), c.primary) << c.a << " " << c.b;
    EXPECT_EQ(English_collation::compare_default_en(c.a, c.b), c.full) << c.a << " " << c.b;
  }
}

// When the numeric primary comparison ties, the default order is tried before the indexes: Alpha
// against alpha gives 1, not 0 - 1. Equal names give the index difference, 3 - 1 = 2, and an index
// of 1.5 or NaN leads to 0. The array name reads as "a,,2", its null becoming an empty piece.
TEST(OrderingCompat, CompareStateNames) {
  struct Case { std::vector<t> args; std::string expected; };
  for (const auto& c : std::vector<Case>{
           {{state(S("state 2"), Num("0")), state(S("state 10"), Num("1"))}, "#-1"},
           {{state(S("x"), Num("3")), state(S("x"), Num("1"))}, "#2"},
           {{state(S("x"), Num("1")), state(S("x"), Num("3"))}, "#-2"},
           {{state(S("Alpha"), Num("0")), state(S("alpha"), Num("1"))}, "#1"},
           {{}, "#0"},
           {{state(S("x"), Num("1.5")), state(S("x"), Num("0"))}, "#0"},
           {{state(S("x"), Num("-0")), state(S("x"), Num("0"))}, "#-0"},
           {{state(S("x"), Num("NaN")), state(S("x"), S("4"))}, "#0"},
           {{S("b"), state(S("a"), Num("0"))}, "#1"},
           {{state(Num("10"), Num("0")), state(Z("9"), Num("0"))}, "#1"},
           {{state(Arr({S("a"), N(), Num("2")}), Num("0")), state(S("a,,2"), Num("5"))}, "#-5"},
           {{state(Q("1/2"), Num("0")), state(S("[object Object]"), Num("1"))}, "#-1"},
           {{state(N(), Num("7")), U()}, "#7"},
           {{Q("1/2"), Arr({S("z")})}, "#0"},
       }) {
    EXPECT_EQ(call("MarkovChainAnalysis.compareStateNames", c.args), c.expected);
  }
  EXPECT_EQ(call("MarkovChainAnalysis.comparestatenames", {}),
            "UnsupportedOperationError: Ostrel implementation stage 9 does not implement the operation "
            "MarkovChainAnalysis.comparestatenames");
  try {
    Ordering_compat::invoke("MarkovChainAnalysis.other", {});
    FAIL();
  } catch (const Compat_error::Raised& e) {
    EXPECT_EQ(e.error.message, "Unknown Stage-2 ordering operation: MarkovChainAnalysis.other");
  }
}

}  // namespace
}  // namespace ordering_compat_test
