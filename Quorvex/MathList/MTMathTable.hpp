#pragma once
// The rows and columns of a LaTeX environment (matrix, array, aligned, cases...), with column
// alignments, spacing, the style of the cells and the rules between columns and rows.

#include <cstdint>
#include <optional>
#include <vector>

#include "MathList/MTMathAtom.hpp"

// Stored as plain numbers in a table's alignments; a column without an entry is centred.
enum MTColumnAlignment : std::int64_t {
  kMTColumnAlignmentLeft = 0,
  kMTColumnAlignmentCenter = 1,
  kMTColumnAlignmentRight = 2,
};

class MTMathTable : public MTMathAtom {
 public:
  explicit MTMathTable(std::optional<std::u16string> environment = std::nullopt);

  MTLineStyle cellStyle = kMTLineStyleInherit;
  std::vector<std::int64_t> alignments;
  // Rows of cells; rows may differ in length.
  std::vector<std::vector<MTMathListPtr>> cells;
  // The name written in "\begin{…}"; absent for a table a bare row or cell separator started.
  std::optional<std::u16string> environment;
  double interColumnSpacing = 0;         // mu
  double interRowAdditionalSpacing = 0;  // times 0.3 of the cells' font size
  // Entry i: rules at column boundary i (0 before the first column); missing entries mean none.
  std::vector<std::int64_t> verticalLines;
  // Entry i: rules before row i; the entry at the row count holds the rules after the last row.
  std::vector<std::int64_t> horizontalLines;

  std::size_t numRows() const { return cells.size(); }
  std::size_t numColumns() const;
  // The cells of every row.
  std::size_t cellCount() const;

  // Stores the list, first creating every missing row up to the row and filling missing cells
  // before the column with empty lists. Null lists are an internal inconsistency, negative
  // positions a range error.
  void setCell(const MTMathListPtr& list, std::int64_t row, std::int64_t column);
  // Fills missing entries before the column with centre.
  void setAlignment(std::int64_t alignment, std::int64_t column);
  std::int64_t getAlignmentForColumn(std::int64_t column) const;

  // The cell as the writer shows it: without the empty ordinary atom that aligned environments put
  // before a leading relation.
  MTMathListPtr serializedCellAtRow(std::size_t row, std::size_t column) const;

  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
  // A large table's rows are transformed on several threads at once (MTTableParts).
  void transformLists(const ListTransform& transform) override;
};
