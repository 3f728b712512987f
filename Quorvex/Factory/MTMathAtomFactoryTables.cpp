// The factory's tables: how each environment sets up the cells the parser collected.
#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTMathList.hpp"
#include "MathList/MTMathSpace.hpp"
#include "MathList/MTMathTable.hpp"
#include "Support/MTUnicode.hpp"

namespace {

// The delimited matrices: left and right delimiter names (none for "matrix").
const std::unordered_map<std::u16string, std::pair<const char16_t*, const char16_t*>>& matrixDelimiters() {
  // Built on the first call and shared by every later one. A null first entry means no delimiters,
  // and tableWithEnvironment tests just that entry before it wraps the table.
  static const std::unordered_map<std::u16string, std::pair<const char16_t*, const char16_t*>> table = {
      {u"matrix", {nullptr, nullptr}}, {u"pmatrix", {u"(", u")"}},      {u"bmatrix", {u"[", u"]"}},
      {u"Bmatrix", {u"{", u"}"}},      {u"vmatrix", {u"vert", u"vert"}}, {u"Vmatrix", {u"Vert", u"Vert"}},
  };
  return table;
}

// Returns null so that a caller can report and leave in one statement, as in return fail(...). The
// error pointer may be null, in which case the message is dropped and the null result alone
// signals the failure.
MTMathAtomPtr fail(MTParseError* error, MTParseErrorCode code, std::u16string message) {
  if (error) *error = MTParseError{code, std::move(message)};
  return nullptr;
}

// Both names go to boundaryAtomForDelimiterName as they are, so a caller with no delimiters must
// return its bare table instead of coming here.
std::shared_ptr<MTInner> innerAround(const char16_t* left, const char16_t* right, std::shared_ptr<MTMathList> list) {
  auto inner = std::make_shared<MTInner>();
  inner->setLeftBoundary(MTMathAtomFactory::boundaryAtomForDelimiterName(left));
  inner->setRightBoundary(MTMathAtomFactory::boundaryAtomForDelimiterName(right));
  inner->innerList = std::move(list);
  return inner;
}

// Columns count from 0, so four columns come out right, left, right, left: each pair meets at its
// shared edge, where the relation of an equation stands.
void alignEvenRightOddLeft(MTMathTable& table, std::size_t columns) {
  for (std::size_t c = 0; c < columns; ++c)
    table.setAlignment(c % 2 == 0 ? kMTColumnAlignmentRight : kMTColumnAlignmentLeft, static_cast<std::int64_t>(c));
}

void alignAll(MTMathTable& table, std::size_t columns, MTColumnAlignment alignment) {
  for (std::size_t c = 0; c < columns; ++c) table.setAlignment(alignment, static_cast<std::int64_t>(c));
}

// Odd columns start with an empty ordinary atom so that a leading relation is spaced as one; with
// spaces, even columns after the first start with a quad.
void insertAlignmentAtoms(MTMathTable& table, bool withSpaces) {
  // Runs after the cells are in the table, since it edits the lists held there. With four cells
  // and withSpaces set, cells 1 and 3 get the empty atom, cell 2 gets the 18-unit space and cell 0
  // stays as it was. Each row is walked to its own length, so rows may differ.
  for (auto& row : table.cells) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c % 2 == 1)
        row[c]->insertAtom(std::make_shared<MTMathAtom>(kMTMathAtomOrdinary, u""), 0);
      else if (withSpaces && c > 0)
        row[c]->insertAtom(std::make_shared<MTMathSpace>(18), 0);
    }
  }
}

}  // namespace

// Fills the table first, then picks spacing, alignment and cell style by environment name. The
// result is the table itself, or an inner atom around it for delimited matrices and cases; a wrong
// column count or an unknown name gives null through fail.
MTMathAtomPtr MTMathAtomFactory::tableWithEnvironment(const std::optional<std::u16string>& environment, const Rows& rows,
                                                      MTParseError* error) {
  auto table = std::make_shared<MTMathTable>(environment);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      table->setCell(rows[r][c], static_cast<std::int64_t>(r), static_cast<std::int64_t>(c));
  // Read only after all cells are set, because the count comes from the table and decides both the
  // checks and the alignments below.
  const std::size_t columns = table->numColumns();
  // Rows without an environment are a plain left-aligned stack. Returning here also guarantees
  // that the optional holds a value when it is dereferenced below.
  if (!environment) {
    table->interRowAdditionalSpacing = 1;
    table->interColumnSpacing = 0;
    alignAll(*table, columns, kMTColumnAlignmentLeft);
    return table;
  }
  const std::u16string& name = *environment;
  if (const auto matrix = matrixDelimiters().find(name); matrix != matrixDelimiters().end()) {
    // All six matrix forms carry the same environment name from here on; what tells them apart is
    // the pair of boundaries around the table. The lookup result stays valid, as it points into
    // the static map.
    table->environment = u"matrix";
    table->interRowAdditionalSpacing = 0;
    table->interColumnSpacing = 18;
    table->cellStyle = kMTLineStyleText;
    if (!matrix->second.first) return table;
    return innerAround(matrix->second.first, matrix->second.second, MTMathList::mathListWithAtoms({table}));
  }
  if (name == u"eqalign" || name == u"split" || name == u"aligned") {
    // Only aligned may have more or fewer than two columns. The check comes before any atoms are
    // inserted.
    if (name != u"aligned" && columns != 2)
      return fail(error, kMTParseErrorColumnCount, name + u" environment can only have 2 columns");
    table->interRowAdditionalSpacing = 1;
    table->interColumnSpacing = 0;
    alignEvenRightOddLeft(*table, columns);
    insertAlignmentAtoms(*table, true);
    return table;
  }
  if (name == u"displaylines" || name == u"gather") {
    if (columns != 1) return fail(error, kMTParseErrorColumnCount, name + u" environment can only have 1 column");
    table->interRowAdditionalSpacing = 1;
    table->interColumnSpacing = 0;
    alignAll(*table, columns, kMTColumnAlignmentCenter);
    return table;
  }
  if (name == u"gathered") {
    table->interRowAdditionalSpacing = 1;
    // Unlike gather, gathered accepts any number of columns, and the gap is set only when there
    // are at least two for it to separate.
    table->interColumnSpacing = columns >= 2 ? 18 : 0;
    alignAll(*table, columns, kMTColumnAlignmentCenter);
    return table;
  }
  if (name == u"eqnarray") {
    if (columns != 3) return fail(error, kMTParseErrorColumnCount, u"eqnarray environment can only have 3 columns");
    table->interRowAdditionalSpacing = 1;
    // The relation has a centred column of its own here, so the gap between columns does the
    // spacing and no alignment atoms are inserted.
    table->interColumnSpacing = 18;
    table->setAlignment(kMTColumnAlignmentRight, 0);
    table->setAlignment(kMTColumnAlignmentCenter, 1);
    table->setAlignment(kMTColumnAlignmentLeft, 2);
    return table;
  }
  if (name == u"cases") {
    if (columns != 2) return fail(error, kMTParseErrorColumnCount, u"cases environment can only have 2 columns");
    table->interRowAdditionalSpacing = 0;
    table->interColumnSpacing = 18;
    table->setAlignment(kMTColumnAlignmentLeft, 0);
    table->setAlignment(kMTColumnAlignmentLeft, 1);
    table->cellStyle = kMTLineStyleText;
    // The atom looked up under the name "," precedes the table in the inner list, so it sits
    // between the brace and the first column. The right name "." is LaTeX's empty delimiter, which
    // leaves the right side open.
    return innerAround(u"{", u".", MTMathList::mathListWithAtoms({atomForLatexSymbolName(u","), table}));
  }
  // Not in the delimiter map, so it keeps its own environment name and is returned bare, with
  // script-style cells and a gap of 5 where the other matrices have 18.
  if (name == u"smallmatrix") {
    table->interRowAdditionalSpacing = 0;
    table->interColumnSpacing = 5;
    table->cellStyle = kMTLineStyleScript;
    return table;
  }
  if (name == u"alignedat") {
    table->interRowAdditionalSpacing = 1;
    table->interColumnSpacing = 0;
    alignEvenRightOddLeft(*table, columns);
    // Same layout as aligned, but without the quad before each later pair of columns.
    insertAlignmentAtoms(*table, false);
    return table;
  }
  return fail(error, kMTParseErrorEnvironmentInvalid, u"Unknown environment: " + name);
}

// The column specification fixes the width: n is the number of alignments, and rows are checked
// against it, not counted to find it.
MTMathAtomPtr MTMathAtomFactory::arrayTableWithAlignments(const std::vector<std::int64_t>& alignments,
                                                          const std::optional<std::vector<std::int64_t>>& verticalLines,
                                                          const std::optional<std::vector<std::int64_t>>& horizontalLines,
                                                          const Rows& rows, MTParseError* error) {
  auto table = std::make_shared<MTMathTable>(u"array");
  const std::size_t n = alignments.size();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    // A longer row fails the whole array; the rows already stored go away with the local table.
    if (row.size() > n)
      return fail(error, kMTParseErrorColumnCount,
                  u"array row has " + MTUnicode::decimal(static_cast<std::int64_t>(row.size())) +
                      u" cells but column specification declares " + MTUnicode::decimal(static_cast<std::int64_t>(n)) +
                      u" columns");
    for (std::size_t c = 0; c < row.size(); ++c)
      table->setCell(row[c], static_cast<std::int64_t>(r), static_cast<std::int64_t>(c));
    // Setting the last column makes a short row reach the declared width: with n = 3 and one cell
    // given, an empty list goes to column 2. When n is 0 this test is false for every row, so n -
    // 1 cannot wrap around.
    if (row.size() < n)
      table->setCell(std::make_shared<MTMathList>(), static_cast<std::int64_t>(r), static_cast<std::int64_t>(n - 1));
  }
  for (std::size_t j = 0; j < n; ++j) table->setAlignment(alignments[j], static_cast<std::int64_t>(j));
  table->verticalLines = verticalLines.value_or(std::vector<std::int64_t>{});
  // There is one entry per column edge, both outer edges included, hence n + 1. For three columns,
  // {1} becomes {1, 0, 0, 0}; a longer list is kept whole.
  if (table->verticalLines.size() < n + 1) table->verticalLines.resize(n + 1, 0);
  table->horizontalLines = horizontalLines.value_or(std::vector<std::int64_t>{});
  // The same rule for row edges. It needs the final row count, so it must follow the loop that
  // fills the cells.
  if (table->horizontalLines.size() < table->numRows() + 1) table->horizontalLines.resize(table->numRows() + 1, 0);
  table->interRowAdditionalSpacing = 0;
  table->interColumnSpacing = 18;
  table->cellStyle = kMTLineStyleText;
  return table;
}
