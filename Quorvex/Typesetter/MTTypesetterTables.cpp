// Table layout: cells in columns, rows stacked by baseline skips, centred on the axis, with rules.
#include <algorithm>

#include <QtGlobal>

#include "Display/MTRuleDisplay.hpp"
#include "MathList/MTMathTable.hpp"
#include "Support/MTTableParts.hpp"
#include "Typesetter/MTTypesetter.hpp"

// makeTable(), typesetCells() and positionRows() all ask here, so the mu unit, the cells and the
// row skips are worked out for the same style. A table set to inherit takes the style the
// typesetter is in at that moment.
MTLineStyle MTTypesetter::cellStyleForTable(const MTMathTable& table) const {
  return table.cellStyle == kMTLineStyleInherit ? style_ : table.cellStyle;
}

MTDisplayPtr MTTypesetter::makeTable(const MTMathTable& table) {
  const std::size_t columns = table.numColumns();
  // A table with no rows or no columns ends here with an empty display that still carries its
  // index range and position. positionRows() and makeRuleDisplaysForTable() read rows.front(), so
  // neither may be reached with zero rows.
  if (table.numRows() == 0 || columns == 0) {
    auto empty = std::make_shared<MTMathListDisplay>(std::vector<MTDisplayPtr>{}, table.indexRange());
    empty->setPosition(currentPosition_);
    return empty;
  }
  std::vector<double> columnWidths(columns, 0);
  // Fills columnWidths as well as returning the cells, so it has to run before the offsets are
  // computed from those widths.
  const auto cells = typesetCells(table, columnWidths);
  // A mu is 1/18 of the font size at the cell style: cells set at size 18 give a unit of 1, and an
  // interColumnSpacing of 9 then gives a gap of 9.
  const double cellMuUnit = getStyleSize(cellStyleForTable(table), *font_) / 18;
  const double thickness = this->table().fractionRuleThickness();
  std::vector<std::vector<double>> vRuleXs;
  double contentWidth = 0;
  const auto offsets = columnOffsetsForTable(table, columnWidths, thickness, cellMuUnit, vRuleXs, contentWidth);
  std::vector<MTMathListDisplayPtr> rows;
  for (const auto& row : cells) rows.push_back(makeRowWithColumns(row, table, columnWidths, offsets));
  // The rules are placed from the rows' final positions, so this must come before
  // makeRuleDisplaysForTable().
  positionRows(rows, table);
  std::vector<MTDisplayPtr> displays(rows.begin(), rows.end());
  // Rules go after all the rows, which keeps the first rows.size() displays equal to the rows
  // counted in setSequence() below.
  for (auto& rule : makeRuleDisplaysForTable(table, rows, vRuleXs, contentWidth, thickness)) displays.push_back(rule);
  auto display = std::make_shared<MTMathListDisplay>(std::move(displays), table.indexRange());
  // A paint of a large table draws the rows and cells it shows; an em covers ink past their boxes.
  display->setSequence(MTMathListDisplay::Sequence::downward, rows.size(), styleFont_->fontSize());
  display->setPosition(currentPosition_);
  return display;
}

std::vector<std::vector<MTMathListDisplayPtr>> MTTypesetter::typesetCells(const MTMathTable& table,
                                                                          std::vector<double>& columnWidths) const {
  const MTLineStyle style = cellStyleForTable(table);
  // Sized up front so that each thread writes only to the elements of its own rows and the outer
  // vector never reallocates while they work.
  std::vector<std::vector<MTMathListDisplayPtr>> rows(table.cells.size());
  // Each cell is typeset alone, so a large table's rows are shared out between threads, each
  // keeping the widest cell of every column among its rows.
  const auto typesetRows = [&](std::size_t first, std::size_t last, std::vector<double>& widths) {
    for (std::size_t i = first; i < last; ++i) {
      const auto& row = table.cells[i];
      std::vector<MTMathListDisplayPtr>& cells = rows[i];
      cells.reserve(row.size());
      for (std::size_t j = 0; j < row.size(); ++j) {
        auto cell = typeset(row[j], style, false);
        // The bound keeps a row with more cells than there are widths from writing past the end;
        // its surplus cells are still typeset.
        if (j < widths.size()) widths[j] = std::max(widths[j], cell->width());
        cells.push_back(std::move(cell));
      }
    }
  };
  const std::size_t parts = MTTableParts::count(rows.size(), table.cellCount());
  if (parts <= 1) {
    typesetRows(0, rows.size(), columnWidths);
    return rows;
  }
  // Each part gets its own widths, so no two threads write to the same vector. Taking the maximum
  // afterwards gives the same result however the rows were split: parts with {10, 4} and {7, 9}
  // merge to {10, 9}.
  std::vector<std::vector<double>> widths(parts, columnWidths);
  MTTableParts::run(rows.size(), parts, [&](std::size_t k, std::size_t first, std::size_t last) { typesetRows(first, last, widths[k]); });
  for (const std::vector<double>& partWidths : widths)
    for (std::size_t j = 0; j < columnWidths.size(); ++j) columnWidths[j] = std::max(columnWidths[j], partWidths[j]);
  return rows;
}

// Walks the columns + 1 boundaries from left to right with x as the running edge. With widths 30
// and 20, a gap of 10 and no rules, the offsets are 0 and 40 and contentWidth is 60. With font
// size 20, thickness 1 and one rule between the columns, the rule is centred at 30 + 4 + 5 + 0.5 =
// 39.5, the second offset becomes 49 and contentWidth 69.
std::vector<double> MTTypesetter::columnOffsetsForTable(const MTMathTable& table,
                                                        const std::vector<double>& columnWidths, double thickness,
                                                        double cellMuUnit, std::vector<std::vector<double>>& vRuleXs,
                                                        double& contentWidth) const {
  const std::size_t columns = columnWidths.size();
  const double size = styleFont_->fontSize();
  const double pad = 0.2 * size, ruleGap = 0.2 * size;
  std::vector<double> offsets;
  vRuleXs.assign(columns + 1, {});
  double x = 0;
  for (std::size_t i = 0; i <= columns; ++i) {
    // Only inner boundaries get the column gap. A boundary past the end of verticalLines counts as
    // having no rules.
    const double gap = i > 0 && i < columns ? table.interColumnSpacing * cellMuUnit : 0;
    const std::int64_t rules = i < table.verticalLines.size() ? table.verticalLines[i] : 0;
    if (rules <= 0) {
      x += gap;
    } else {
      // The outer edges are not padded on their outer side, so the first and last rules lie flush
      // with the table's edges.
      const double left = i == 0 ? 0 : pad, right = i == columns ? 0 : pad;
      for (std::int64_t j = 0; j < rules; ++j) {
        // These are the centre lines of the rules. Two rules at the left edge, with thickness 1
        // and ruleGap 4, land at 0.5 and 5.5, and x then moves on to 10, pad included.
        vRuleXs[i].push_back(x + left + gap / 2 + thickness / 2 + static_cast<double>(j) * (ruleGap + thickness));
      }
      x += left + gap + static_cast<double>(rules) * thickness + static_cast<double>(rules - 1) * ruleGap + right;
    }
    if (i < columns) {
      offsets.push_back(x);
      x += columnWidths[i];
    }
  }
  contentWidth = x;
  return offsets;
}

MTMathListDisplayPtr MTTypesetter::makeRowWithColumns(const std::vector<MTMathListDisplayPtr>& cells,
                                                      const MTMathTable& table,
                                                      const std::vector<double>& columnWidths,
                                                      const std::vector<double>& columnOffsets) const {
  std::vector<MTDisplayPtr> displays;
  // MTNotFound marks that no cell has been seen yet; a row without cells keeps it as its location.
  MTRange range{MTNotFound, 0};
  for (std::size_t j = 0; j < cells.size() && j < columnOffsets.size(); ++j) {
    const auto& cell = cells[j];
    double x = columnOffsets[j];
    const auto alignment = table.getAlignmentForColumn(static_cast<std::int64_t>(j));
    // Left alignment needs no shift. In a column 30 wide, a cell 20 wide moves by 5 when centred
    // and by 10 when aligned right.
    if (alignment == kMTColumnAlignmentCenter) x += (columnWidths[j] - cell->width()) / 2;
    if (alignment == kMTColumnAlignmentRight) x += columnWidths[j] - cell->width();
    cell->setPosition({x, 0});
    if (range.location == MTNotFound) {
      range = cell->range;
    } else {
      // The row's range spans from the earliest start to the latest end, gaps included: {2, 3} and
      // {7, 1} give {2, 6}.
      const std::size_t start = std::min(range.location, cell->range.location);
      const std::size_t end = std::max(range.location + range.length, cell->range.location + cell->range.length);
      range = {start, end - start};
    }
    displays.push_back(cell);
  }
  auto row = std::make_shared<MTMathListDisplay>(std::move(displays), range);
  row->setSequence(MTMathListDisplay::Sequence::rightward, cells.size(), styleFont_->fontSize());
  return row;
}

void MTTypesetter::positionRows(const std::vector<MTMathListDisplayPtr>& rows, const MTMathTable& table) const {
  const double size = getStyleSize(cellStyleForTable(table), *font_);
  // One unit of additional spacing adds 0.3 of the font size to both skips and to the limit, so
  // the choice between the skips does not depend on it.
  const double extra = size * table.interRowAdditionalSpacing * 0.3;
  const double baselineSkip = 1.2 * size + extra, lineSkip = 0.1 * size + extra, lineSkipLimit = extra;
  double y = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      const double previousDescent = rows[i - 1]->descent(), ascent = rows[i]->ascent();
      // Baselines are normally one baselineSkip apart, but rows that would come closer than the
      // limit are spaced by their boxes. At size 20 with no extra, a descent of 6 above an ascent
      // of 14 leaves 4 free and keeps the skip of 24; 12 above 16 would overlap, so the skip is 28
      // + 2 = 30.
      y -= lineSkipLimit > baselineSkip - previousDescent - ascent ? previousDescent + ascent + lineSkip : baselineSkip;
    }
    rows[i]->setPosition({0, y});
  }
  const double top = rows.front()->ascent();
  const double bottom = rows.back()->position().y() - rows.back()->descent();
  // Brings the middle of the stack to the axis. With top 14, bottom -40 and axis height 5 the
  // shift is -18, so the rows rise to span 32 to -22, whose middle is 5.
  const double shift = (top + bottom) / 2 - this->table().axisHeight();
  for (const auto& row : rows) row->setPosition(row->position() - QPointF(0, shift));
}

std::vector<MTDisplayPtr> MTTypesetter::makeRuleDisplaysForTable(const MTMathTable& table,
                                                                 const std::vector<MTMathListDisplayPtr>& rows,
                                                                 const std::vector<std::vector<double>>& vRuleXs,
                                                                 double contentWidth, double thickness) const {
  const auto positive = [](const std::vector<std::int64_t>& counts) {
    return std::any_of(counts.begin(), counts.end(), [](std::int64_t n) { return n > 0; });
  };
  if (!positive(table.verticalLines) && !positive(table.horizontalLines)) return {};
  const double size = styleFont_->fontSize();
  const double pad = 0.2 * size;
  double top = rows.front()->position().y() + rows.front()->ascent();
  double bottom = rows.front()->position().y() - rows.front()->descent();
  // The extremes are taken over every row, since the first and last need not be the ones that
  // reach furthest.
  for (const auto& row : rows) {
    top = std::max(top, row->position().y() + row->ascent());
    bottom = std::min(bottom, row->position().y() - row->descent());
  }
  top += pad;
  bottom -= pad;
  std::vector<MTDisplayPtr> rules;
  for (const auto& xs : vRuleXs) {
    for (double x : xs) rules.push_back(std::make_shared<MTRuleDisplay>(QPointF(x, bottom), top - bottom, thickness, true, table.indexRange()));
  }
  const std::size_t numRows = rows.size();
  if (table.horizontalLines.size() > numRows + 1) {
    // Extra boundaries count as the bottom one; the layout goes on.
    qWarning("horizontalLines has %zu boundaries, expected at most numRows+1 (%zu)", table.horizontalLines.size(),
             numRows + 1);
  }
  const double step = 0.2 * size + thickness;
  for (std::size_t i = 0; i < table.horizontalLines.size(); ++i) {
    const std::int64_t count = table.horizontalLines[i];
    double base = top;
    // Tested before the inner case so that surplus boundaries never index past the last row.
    if (i >= numRows) {
      base = bottom;
    } else if (i > 0) {
      const double upperBottom = rows[i - 1]->position().y() - rows[i - 1]->descent();
      const double lowerTop = rows[i]->position().y() + rows[i]->ascent();
      // An inner rule sits halfway between the boxes of its two rows: edges at -8 and -12 put it
      // at -10.
      base = (upperBottom + lowerTop) / 2;
    }
    for (std::int64_t j = 0; j < count; ++j) {
      double k = 0;
      if (i == 0) {
        // y grows upwards, so further rules at the top edge go down and those at the bottom edge
        // go up. The outermost one stays where the vertical rules end.
        k = -static_cast<double>(j);
      } else if (i >= numRows) {
        k = static_cast<double>(j);
      } else {
        // 0, −1, +1, −2, +2, …
        k = j % 2 == 1 ? -static_cast<double>((j + 1) / 2) : static_cast<double>(j / 2);
      }
      rules.push_back(std::make_shared<MTRuleDisplay>(QPointF(0, base + k * step), contentWidth, thickness, false,
                                                      table.indexRange()));
    }
  }
  return rules;
}
