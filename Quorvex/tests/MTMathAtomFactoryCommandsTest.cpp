/*
 * Checks the factory's command lookups and its builders for tables. Macros and stack commands are
 * looked up by name, and a finished stack can be mapped back to a command name. Environments take
 * rows of cells and return either a bare table, a table wrapped in delimiters, or null with an
 * error filled in. The macro table is shared by the whole process, so definitions added here
 * remain for later lookups.
 */
#include <gtest/gtest.h>

#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTMathSpace.hpp"
#include "MathList/MTMathStack.hpp"
#include "MathList/MTMathTable.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_math_atom_factory_commands_test {
namespace {

using namespace QuorvexTest;
using Factory = MTMathAtomFactory;

TEST(MTMathAtomFactoryCommandsTest, Macros) {
  // The count has to be taken before this test adds a definition of its own further down.
  EXPECT_EQ(Factory::macros().size(), 11u);
  EXPECT_EQ(Factory::macroDefinitionForCommand(u"pmod")->argumentCount, 1u);
  EXPECT_EQ(Factory::macroDefinitionForCommand(u"iff")->templateString, u"\\;\\Longleftrightarrow\\;");
  EXPECT_EQ(Factory::macroDefinitionForCommand(u"alpha"), nullptr);

  struct Case {
    std::u16string templateString;
    std::uint64_t count;
    bool valid;
  };
  // A reference is # and one digit, so #10 means argument 1 followed by a 0 and is valid with one
  // argument. A lone # at the end is allowed, but #0, ## and #a are refused even with nine
  // arguments. In #1#3 the second reference goes beyond the two declared.
  const Case cases[] = {
      {u"\\mkern8mu(#1)", 1, true}, {u"\\mkern8mu(#1)", 0, false}, {u"a#", 0, true},  {u"#10", 1, true},
      {u"#0", 9, false},            {u"##", 9, false},             {u"#a", 9, false}, {u"#1#3", 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Factory::templateReferencesOnlyArgumentsUpTo(c.templateString, c.count), c.valid)
        << MTUnicode::toUTF8(c.templateString) << " " << c.count;

  // Adding a name again replaces its whole definition, the argument count as well as the template.
  Factory::addMacro(u"testpair", 2, u"(#1,#2)");
  Factory::addMacro(u"testpair", 1, u"[#1]");
  EXPECT_EQ(Factory::macroDefinitionForCommand(u"testpair")->templateString, u"[#1]");
  // The empty template refers to nothing, so only the limit of nine arguments can cause this
  // error.
  EXPECT_EQ(raised([] { Factory::addMacro(u"wide", 10, u""); }).message(), "\\wide declares 10 arguments; a macro can take at most 9");
  EXPECT_EQ(raised([] { Factory::addMacro(u"bad", 1, u"#2"); }).message(),
            "Template for \\bad references an argument beyond its 1 declared argument(s): #2");
}

TEST(MTMathAtomFactoryCommandsTest, StackCommands) {
  EXPECT_EQ(Factory::stackCommands().size(), 12u);
  // The command leaves both sides null because its parts come from arguments, whereas underbrace
  // arrives with its glyph already in place.
  const auto overset = Factory::stackAtomForCommand(u"overset");
  EXPECT_EQ(overset->over, nullptr);
  EXPECT_EQ(overset->under, nullptr);
  EXPECT_EQ(overset->displayClass, kMTMathAtomOrdinary);
  EXPECT_EQ(Factory::stackAtomForCommand(u"underbrace")->under->glyph(), u"\u23DF");
  EXPECT_EQ(Factory::stackAtomForCommand(u"nope"), nullptr);

  // A base of exactly one atom passes on its class, as shown for a relation and a binary operator.
  // Two atoms give ordinary even when both are relations, and so does a null base.
  EXPECT_EQ(Factory::inheritedDisplayClassForBase(list({atom(kMTMathAtomRelation, u"=")})), kMTMathAtomRelation);
  EXPECT_EQ(Factory::inheritedDisplayClassForBase(list({atom(kMTMathAtomBinaryOperator, u"+")})), kMTMathAtomBinaryOperator);
  EXPECT_EQ(Factory::inheritedDisplayClassForBase(list({atom(kMTMathAtomRelation, u"="), atom(kMTMathAtomRelation, u"=")})),
            kMTMathAtomOrdinary);
  EXPECT_EQ(Factory::inheritedDisplayClassForBase(nullptr), kMTMathAtomOrdinary);

  // Builds a stack from its two sides and class and asks which command would produce it; no value
  // means that no single command does.
  const auto stack = [](MTMathStackConstructionPtr over, MTMathStackConstructionPtr under, MTMathAtomType displayClass) {
    MTMathStack s;
    s.over = std::move(over);
    s.under = std::move(under);
    s.displayClass = displayClass;
    return Factory::stackCommandForStack(s);
  };
  const auto listPart = [] { return MTMathStackConstruction::mathListWithList(letters(u"a")); };
  const auto glyph = MTMathStackConstruction::extensibleWithGlyph;
  // With a list on one side, that side and the class pick the name: over a binary operator it is
  // stackbin, over a relation stackrel, otherwise overset or underset. A glyph on the opposite
  // side does not change the answer, but lists on both sides leave no command.
  EXPECT_EQ(stack(listPart(), nullptr, kMTMathAtomBinaryOperator), u"stackbin");
  EXPECT_EQ(stack(listPart(), nullptr, kMTMathAtomRelation), u"stackrel");
  EXPECT_EQ(stack(listPart(), glyph(u"\u2192"), kMTMathAtomOrdinary), u"overset");
  EXPECT_EQ(stack(glyph(u"\u2192"), listPart(), kMTMathAtomOrdinary), u"underset");
  EXPECT_EQ(stack(listPart(), listPart(), kMTMathAtomOrdinary), std::nullopt);
  // Without a list, the glyph, its side and the class must all match a known command. The same
  // arrow found under ordinary is therefore not found under relation.
  EXPECT_EQ(stack(glyph(u"\u2192"), nullptr, kMTMathAtomOrdinary), u"overrightarrow");
  EXPECT_EQ(stack(nullptr, glyph(u"\u23DF"), kMTMathAtomOrdinary), u"underbrace");
  EXPECT_EQ(stack(glyph(u"\u2192"), nullptr, kMTMathAtomRelation), std::nullopt);
  EXPECT_EQ(stack(MTMathStackConstruction::ruleWithThickness(1), nullptr, kMTMathAtomOrdinary), std::nullopt);
  // A stack with both sides empty still gets a name, the same one whose fresh atom has two null
  // sides.
  EXPECT_EQ(stack(nullptr, nullptr, kMTMathAtomOrdinary), u"overset");
  EXPECT_EQ(Factory::stackCommandReverseTable().at(u"\u2192||1"), u"overrightarrow");
}

// Each string is a row and each character a cell, so "abc" makes three cells of one letter. A
// character outside the 16-bit range would be split over two cells.
std::vector<std::vector<MTMathListPtr>> rows(std::vector<std::u16string> cellsPerRow) {
  std::vector<std::vector<MTMathListPtr>> result;
  for (const std::u16string& row : cellsPerRow) {
    result.emplace_back();
    for (char16_t c : row) result.back().push_back(letters(std::u16string(1, c)));
  }
  return result;
}

TEST(MTMathAtomFactoryCommandsTest, EnvironmentErrors) {
  struct Case {
    std::optional<std::u16string> environment;
    std::vector<std::u16string> cells;
    MTParseError error;
  };
  // The column count must match exactly in some environments: eqalign refuses one column and
  // eqnarray two, although both are below their number.
  const Case cases[] = {
      {u"split", {u"abc"}, {kMTParseErrorColumnCount, u"split environment can only have 2 columns"}},
      {u"eqalign", {u"a"}, {kMTParseErrorColumnCount, u"eqalign environment can only have 2 columns"}},
      {u"gather", {u"ab"}, {kMTParseErrorColumnCount, u"gather environment can only have 1 column"}},
      {u"displaylines", {u"ab"}, {kMTParseErrorColumnCount, u"displaylines environment can only have 1 column"}},
      {u"eqnarray", {u"ab"}, {kMTParseErrorColumnCount, u"eqnarray environment can only have 3 columns"}},
      {u"cases", {u"abc"}, {kMTParseErrorColumnCount, u"cases environment can only have 2 columns"}},
      {u"foo", {u"a"}, {kMTParseErrorEnvironmentInvalid, u"Unknown environment: foo"}},
  };
  for (const Case& c : cases) {
    MTParseError error;
    EXPECT_EQ(Factory::tableWithEnvironment(c.environment, rows(c.cells), &error), nullptr);
    EXPECT_EQ(error, c.error);
    // The error pointer is optional; without it a refused table still comes back as null.
    EXPECT_EQ(Factory::tableWithEnvironment(c.environment, rows(c.cells), nullptr), nullptr);
  }
  MTParseError error;
  // A row longer than the column specification is an error: the second row has 3 cells for 2
  // columns. The short first row is not what fails, since such rows are filled up.
  EXPECT_EQ(Factory::arrayTableWithAlignments({0, 2}, std::nullopt, std::nullopt, rows({u"a", u"abc"}), &error), nullptr);
  EXPECT_EQ(error, (MTParseError{kMTParseErrorColumnCount, u"array row has 3 cells but column specification declares 2 columns"}));
}

TEST(MTMathAtomFactoryCommandsTest, EnvironmentSetUp) {
  struct Case {
    std::optional<std::u16string> environment;
    std::vector<std::u16string> cells;
    double rowSpacing;
    double columnSpacing;
    std::vector<std::int64_t> alignments;
    MTLineStyle cellStyle;
  };
  // The alternating alignments follow the number of columns: three in aligned give 2, 0, 2 and
  // four in alignedat give 2, 0, 2, 0. The spacing of gathered also depends on it, being 18 with
  // two columns and 0 with one.
  const Case cases[] = {
      {std::nullopt, {u"ab"}, 1, 0, {0, 0}, kMTLineStyleInherit},
      {u"matrix", {u"ab", u"cd"}, 0, 18, {}, kMTLineStyleText},
      {u"aligned", {u"abc"}, 1, 0, {2, 0, 2}, kMTLineStyleInherit},
      {u"split", {u"ab"}, 1, 0, {2, 0}, kMTLineStyleInherit},
      {u"gather", {u"a"}, 1, 0, {1}, kMTLineStyleInherit},
      {u"gathered", {u"ab"}, 1, 18, {1, 1}, kMTLineStyleInherit},
      {u"gathered", {u"a"}, 1, 0, {1}, kMTLineStyleInherit},
      {u"eqnarray", {u"abc"}, 1, 18, {2, 1, 0}, kMTLineStyleInherit},
      {u"smallmatrix", {u"ab"}, 0, 5, {}, kMTLineStyleScript},
      {u"alignedat", {u"abcd"}, 1, 0, {2, 0, 2, 0}, kMTLineStyleInherit},
  };
  for (const Case& c : cases) {
    // The factory returns a general atom, so the cast also checks that these environments come
    // back as a bare table, without delimiters around it.
    const auto table = std::dynamic_pointer_cast<MTMathTable>(Factory::tableWithEnvironment(c.environment, rows(c.cells), nullptr));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->interRowAdditionalSpacing, c.rowSpacing);
    EXPECT_EQ(table->interColumnSpacing, c.columnSpacing);
    EXPECT_EQ(table->alignments, c.alignments);
    EXPECT_EQ(table->cellStyle, c.cellStyle);
  }

  // Setting up aligned changes the cells themselves. The second starts with an ordinary atom whose
  // nucleus is empty, and the third starts with a space of 18 that separates one pair of columns
  // from the next.
  const auto aligned = std::dynamic_pointer_cast<MTMathTable>(Factory::tableWithEnvironment(u"aligned", rows({u"abc"}), nullptr));
  EXPECT_EQ(aligned->cells[0][0]->stringValue(), u"a");
  EXPECT_EQ(aligned->cells[0][1]->atoms()[0]->description(), u"Ordinary: ");
  EXPECT_EQ(std::dynamic_pointer_cast<MTMathSpace>(aligned->cells[0][2]->atoms()[0])->space(), 18);
  const auto alignedat = std::dynamic_pointer_cast<MTMathTable>(Factory::tableWithEnvironment(u"alignedat", rows({u"abcd"}), nullptr));
  EXPECT_EQ(alignedat->cells[0][2]->stringValue(), u"c");
  // The fourth cell was given one letter and holds two atoms, so something is inserted in the
  // second column of each pair, not just the first pair.
  EXPECT_EQ(alignedat->cells[0][3]->atoms().size(), 2u);
}

TEST(MTMathAtomFactoryCommandsTest, DelimitedEnvironments) {
  struct Case {
    std::u16string environment;
    std::u16string left;
    std::u16string right;
  };
  // cases has an opening brace only; its right boundary exists but has an empty nucleus.
  const Case cases[] = {{u"pmatrix", u"(", u")"}, {u"bmatrix", u"[", u"]"}, {u"Bmatrix", u"{", u"}"},
                        {u"vmatrix", u"|", u"|"}, {u"Vmatrix", u"\u2016", u"\u2016"}, {u"cases", u"{", u""}};
  for (const Case& c : cases) {
    const auto inner = std::dynamic_pointer_cast<MTInner>(Factory::tableWithEnvironment(c.environment, rows({u"ab", u"cd"}), nullptr));
    ASSERT_NE(inner, nullptr) << MTUnicode::toUTF8(c.environment);
    EXPECT_EQ(inner->leftBoundary()->nucleus(), c.left);
    EXPECT_EQ(inner->rightBoundary()->nucleus(), c.right);
    const auto& atoms = inner->innerList->atoms();
    // The table is taken from the end of the list because cases puts a space of 3 before it, while
    // the matrix kinds hold nothing but the table.
    const auto table = std::dynamic_pointer_cast<MTMathTable>(atoms.back());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->numRows(), 2u);
    if (c.environment == u"cases") {
      ASSERT_EQ(atoms.size(), 2u);
      EXPECT_EQ(std::dynamic_pointer_cast<MTMathSpace>(atoms[0])->space(), 3);
      EXPECT_EQ(table->alignments, (std::vector<std::int64_t>{0, 0}));
      EXPECT_EQ(table->environment, u"cases");
    } else {
      EXPECT_EQ(atoms.size(), 1u);
      // The delimiters are kept in the surrounding atom, so the table inside records plain matrix
      // for all five kinds. cases keeps its own name.
      EXPECT_EQ(table->environment, u"matrix");
    }
  }
}

TEST(MTMathAtomFactoryCommandsTest, Arrays) {
  // Two columns are declared but the first row has one cell, so it is filled up with an empty one.
  const auto table = std::dynamic_pointer_cast<MTMathTable>(
      Factory::arrayTableWithAlignments({0, 2}, std::nullopt, std::nullopt, rows({u"a", u"bc"}), nullptr));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->cells[0].size(), 2u);
  EXPECT_TRUE(table->cells[0][1]->atoms().empty());
  // Rules lie around and between the cells, so there is one more position than columns or rows:
  // two columns and two rows give three of each. Counts that are not passed in become 0.
  EXPECT_EQ(table->verticalLines, (std::vector<std::int64_t>{0, 0, 0}));
  EXPECT_EQ(table->horizontalLines, (std::vector<std::int64_t>{0, 0, 0}));
  EXPECT_EQ(table->alignments, (std::vector<std::int64_t>{0, 2}));
  EXPECT_EQ(table->interColumnSpacing, 18);
  EXPECT_EQ(table->cellStyle, kMTLineStyleText);
  // A short list of horizontal rules is padded with zeros, so {2} for one row becomes {2, 0}. The
  // vertical list is longer than the two positions of one column and keeps all four entries.
  const auto ruled = std::dynamic_pointer_cast<MTMathTable>(Factory::arrayTableWithAlignments(
      {1}, std::vector<std::int64_t>{1, 1, 1, 1}, std::vector<std::int64_t>{2}, rows({u"a"}), nullptr));
  EXPECT_EQ(ruled->verticalLines.size(), 4u);
  EXPECT_EQ(ruled->horizontalLines, (std::vector<std::int64_t>{2, 0}));
}

}  // namespace
}  // namespace mt_math_atom_factory_commands_test
