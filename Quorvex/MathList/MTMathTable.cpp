/*
 * Fills a table cell by cell and writes it back as LaTeX. Rows grow on demand and may differ in
 * length, so the width comes from the widest row and the cell total from adding up the rows. The
 * writer takes each cell through serializedCellAtRow, which leaves out spacer atoms without
 * changing the stored cells. Copying or finalizing replaces cells in place, with whole rows handed
 * to different threads.
 */
#include "MathList/MTMathTable.hpp"

#include <algorithm>

#include "Builder/MTMathListBuilder.hpp"
#include "MathList/MTMathList.hpp"
#include "Support/MTException.hpp"
#include "Support/MTTableParts.hpp"
#include "Support/MTUnicode.hpp"

MTMathTable::MTMathTable(std::optional<std::u16string> environment)
    : MTMathAtom(kMTMathAtomTable, u""), environment(std::move(environment)) {}

std::size_t MTMathTable::numColumns() const {
  std::size_t columns = 0;
  for (const auto& row : cells) columns = std::max(columns, row.size());
  return columns;
}

// Stores the pointer itself, not a copy. On an empty table, row 2 and column 1 leave rows 0 and 1
// without cells and give row 2 an empty list followed by this one.
void MTMathTable::setCell(const MTMathListPtr& list, std::int64_t row, std::int64_t column) {
  MTException::require(list != nullptr, "Invalid parameter not satisfying: list");
  // Checked before the casts, since a negative number would turn into a huge unsigned index.
  if (row < 0 || column < 0)
    throw MTException(MTException::Kind::range, "Negative table position " + std::to_string(row) + ", " + std::to_string(column));
  const auto r = static_cast<std::size_t>(row);
  const auto c = static_cast<std::size_t>(column);
  if (cells.size() <= r) cells.resize(r + 1);
  auto& cellRow = cells[r];
  while (cellRow.size() < c) cellRow.push_back(std::make_shared<MTMathList>());
  if (c == cellRow.size())
    cellRow.push_back(list);
  else
    cellRow[c] = list;
}

void MTMathTable::setAlignment(std::int64_t alignment, std::int64_t column) {
  if (column < 0) throw MTException(MTException::Kind::range, "Negative table column " + std::to_string(column));
  const auto c = static_cast<std::size_t>(column);
  if (alignments.size() <= c) alignments.resize(c + 1, kMTColumnAlignmentCenter);
  alignments[c] = alignment;
}

// Reading never grows the vector: a column out of range, even a negative one, reads as centre.
std::int64_t MTMathTable::getAlignmentForColumn(std::int64_t column) const {
  if (column < 0 || static_cast<std::size_t>(column) >= alignments.size()) return kMTColumnAlignmentCenter;
  return alignments[static_cast<std::size_t>(column)];
}

MTMathListPtr MTMathTable::serializedCellAtRow(std::size_t row, std::size_t column) const {
  if (row >= cells.size() || column >= cells[row].size())
    throw MTException(MTException::Kind::range,
                      "No cell at row " + std::to_string(row) + ", column " + std::to_string(column));
  const MTMathListPtr& cell = cells[row][column];
  const std::u16string name = environment.value_or(u"");
  // The spacer is looked for in column 1 alone for the first three names, but in each odd column
  // for alignedat, whose column pairs repeat.
  const bool leadsWithSpacer = (column == 1 && (name == u"eqalign" || name == u"aligned" || name == u"split")) ||
                               (column % 2 == 1 && name == u"alignedat");
  if (leadsWithSpacer && cell && !cell->atoms().empty()) {
    const MTMathAtomPtr& first = cell->atoms().front();
    if (first->type() == kMTMathAtomOrdinary && first->nucleus().empty())
      return MTMathList::mathListWithAtomsArray({cell->atoms().begin() + 1, cell->atoms().end()});
  }
  return cell;
}

std::size_t MTMathTable::cellCount() const {
  std::size_t count = 0;
  for (const auto& row : cells) count += row.size();
  return count;
}

void MTMathTable::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  // Each cell is copied or finalized alone: a large table's are shared out between threads.
  MTTableParts::run(cells.size(), MTTableParts::count(cells.size(), cellCount()), [&](std::size_t, std::size_t first, std::size_t last) {
    // Parts cover separate rows, so these writes need no lock, but the transform itself may run on
    // several threads at once.
    for (std::size_t i = first; i < last; ++i)
      for (auto& cell : cells[i]) cell = transform(cell);
  });
}

void MTMathTable::appendLaTeXToString(std::u16string& out) const {
  const bool isArray = environment == u"array";
  // An array keeps its declared columns even without rows, so that it reads back.
  const std::size_t columns = isArray ? std::max(numColumns(), alignments.size()) : numColumns();
  auto repeat = [&out](const std::vector<std::int64_t>& counts, std::size_t index, std::u16string_view text) {
    if (index < counts.size())
      for (std::int64_t n = 0; n < counts[index]; ++n) out += text;
  };
  if (environment) {
    out += u"\\begin{" + *environment + u"}";
    if (*environment == u"alignedat") {
      // The argument counts pairs of columns, so four columns are written as {2}.
      out += u"{" + MTUnicode::decimal(static_cast<std::int64_t>(columns / 2)) + u"}";
    } else if (isArray) {
      out += u"{";
      // Runs one step past the last column because n columns have n + 1 boundaries: vertical lines
      // {1, 0, 1} with a left and a right column give {|lr|}.
      for (std::size_t i = 0; i <= columns; ++i) {
        repeat(verticalLines, i, u"|");
        if (i == columns) break;
        switch (getAlignmentForColumn(static_cast<std::int64_t>(i))) {
          case kMTColumnAlignmentLeft: out += u"l"; break;
          case kMTColumnAlignmentCenter: out += u"c"; break;
          case kMTColumnAlignmentRight: out += u"r"; break;
          default: break;
        }
      }
      out += u"}";
    }
  }
  for (std::size_t r = 0; r < cells.size(); ++r) {
    if (isArray) repeat(horizontalLines, r, u"\\hline ");
    for (std::size_t c = 0; c < cells[r].size(); ++c) {
      if (c > 0) out += u"&";
      out += MTMathListBuilder::mathListToString(serializedCellAtRow(r, c));
    }
    if (r + 1 < cells.size()) out += u"\\\\ ";
  }
  // Rules below the last row need a row break of their own first, or they would land inside that
  // row's last cell.
  if (isArray && cells.size() < horizontalLines.size() && horizontalLines[cells.size()] > 0) {
    out += u"\\\\ ";
    repeat(horizontalLines, cells.size(), u"\\hline ");
  }
  if (environment) out += u"\\end{" + *environment + u"}";
}
