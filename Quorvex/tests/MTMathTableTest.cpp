/*
 * Exercises the growth, copying and finalizing of tables, the finalizing of stacks, and the
 * cutting of table rows into parts. Finalizing is recognized by two numbers fusing into one atom
 * in the result while the source still holds two. The last test counts how often each row is
 * visited and which exception leaves the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "MathList/MTEnvProperties.hpp"
#include "MathList/MTMathStack.hpp"
#include "MathList/MTMathTable.hpp"
#include "QuorvexTestSupport.hpp"
#include "Support/MTTableParts.hpp"

namespace mt_math_table_test {
namespace {

using namespace QuorvexTest;

TEST(MTMathTableTest, CellsAndAlignmentsGrowTheTable) {
  MTMathTable table;
  const MTMathListPtr cell = letters(u"x");
  // Writing to row 2, column 1 of an empty table makes three rows. Rows 0 and 1 stay without
  // cells, and row 2 gets an empty list at column 0 before the given one, so the column count is
  // that of the widest row.
  table.setCell(cell, 2, 1);
  ASSERT_EQ(table.numRows(), 3u);
  EXPECT_EQ(table.numColumns(), 2u);
  EXPECT_TRUE(table.cells[0].empty());
  EXPECT_TRUE(table.cells[1].empty());
  ASSERT_EQ(table.cells[2].size(), 2u);
  EXPECT_TRUE(table.cells[2][0]->atoms().empty());
  EXPECT_EQ(table.cells[2][1], cell);
  table.setCell(letters(u"y"), 2, 0);
  EXPECT_EQ(table.cells[2][0]->stringValue(), u"y");

  // Columns 0 to 2 are filled with the centre value 1 before column 3 takes the right value 2. A
  // column past the end, such as 7, reads as centred.
  table.setAlignment(kMTColumnAlignmentRight, 3);
  EXPECT_EQ(table.alignments, (std::vector<std::int64_t>{1, 1, 1, 2}));
  EXPECT_EQ(table.getAlignmentForColumn(7), kMTColumnAlignmentCenter);

  EXPECT_EQ(raised([&] { table.setCell(nullptr, 0, 0); }).message(), "Invalid parameter not satisfying: list");
  EXPECT_EQ(raised([&] { table.setCell(letters(u"z"), -1, 0); }).kind(), MTException::Kind::range);
  // Row 0 exists but has no cells, so column 0 is already out of range.
  EXPECT_EQ(raised([&] { table.serializedCellAtRow(0, 0); }).kind(), MTException::Kind::range);
}

TEST(MTMathTableTest, CopiesAndFinalizedCopiesOwnTheirCells) {
  MTMathTable table(u"matrix");
  table.setCell(list({atom(kMTMathAtomNumber, u"1"), atom(kMTMathAtomNumber, u"2")}), 0, 0);
  table.interColumnSpacing = 18;
  const auto done = std::dynamic_pointer_cast<MTMathTable>(table.finalized());
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->environment, u"matrix");
  EXPECT_EQ(done->interColumnSpacing, 18);
  EXPECT_EQ(done->cells[0][0]->atoms().size(), 1u);
  EXPECT_EQ(table.cells[0][0]->atoms().size(), 2u);
}

TEST(MTMathTableTest, FinalizingAStackFinalizesItsListPart) {
  MTMathStack stack;
  stack.innerList = letters(u"x");
  stack.over = MTMathStackConstruction::mathListWithList(list({atom(kMTMathAtomNumber, u"1"), atom(kMTMathAtomNumber, u"2")}));
  stack.under = MTMathStackConstruction::extensibleWithGlyph(u"\u23DF");
  const auto done = std::dynamic_pointer_cast<MTMathStack>(stack.finalized());
  ASSERT_NE(done, nullptr);
  // The list part is replaced by a new one holding the finalized list, so the source stack keeps
  // its two atoms.
  EXPECT_NE(done->over, stack.over);
  EXPECT_EQ(done->over->list()->atoms().size(), 1u);
  EXPECT_EQ(stack.over->list()->atoms().size(), 2u);
  EXPECT_EQ(done->under->glyph(), u"\u23DF");
  EXPECT_EQ(done->innerList->atoms()[0]->indexRange(), (MTRange{0, 1}));

  const MTMathListPtr source = letters(u"ab");
  const MTMathStackConstructionPtr part = MTMathStackConstruction::mathListWithList(source);
  // The construction holds a list of its own, so later edits to the source do not reach it.
  EXPECT_NE(part->list(), source);
  EXPECT_EQ(raised([] { MTMathStackConstruction::mathListWithList(nullptr); }).message(),
            "Invalid parameter not satisfying: list");
}

TEST(MTMathTableTest, NewEnvironmentState) {
  const MTEnvProperties env(std::nullopt);
  EXPECT_EQ(env.numRows, 0);
  EXPECT_FALSE(env.ended);
  EXPECT_FALSE(env.argument.has_value());
  EXPECT_TRUE(env.hLines.empty());
}

// A large table's rows, cut into parts done at once, are each done once; of the parts that throw,
// the lowest one's exception comes out.
TEST(MTMathTableTest, PartsCoverEveryRowOnceAndTheLowestFailureComesOut) {
  // One cell short of two parts' worth stays in one part, and a single row cannot be cut however
  // many cells it has.
  EXPECT_EQ(MTTableParts::count(10, 2 * MTTableParts::cellsPerPart - 1), 1u);
  EXPECT_EQ(MTTableParts::count(1, 100 * MTTableParts::cellsPerPart), 1u);
  for (const std::size_t parts : {std::size_t(1), std::size_t(3), std::size_t(4)}) {
    // 197 divides by neither 3 nor 4, so the parts are of unequal size and a row lost or done
    // twice at a boundary would show. The parts write to separate elements, so the counters need
    // no lock.
    std::vector<int> done(197, 0);
    std::optional<std::size_t> failed;
    try {
      MTTableParts::run(done.size(), parts, [&](std::size_t part, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) ++done[i];
        // Rows are counted before the throw. With three parts, parts 1 and 2 both throw their own
        // number, and 1 must come out whichever finishes first.
        if (part > 0) throw part;
      });
    } catch (const std::size_t part) {
      failed = part;
    }
    EXPECT_EQ(std::count(done.begin(), done.end(), 1), std::ptrdiff_t(done.size())) << parts;
    EXPECT_EQ(failed, parts > 1 ? std::optional<std::size_t>(1) : std::nullopt) << parts;
  }
}

}  // namespace
}  // namespace mt_math_table_test
