/*
 * Pairs the values of a presentation with rectangles measured in the typeset display tree. A
 * presentation with cells is first matched by shape against the tree, and the matching grid gives
 * a rectangle for each interactive cell. Without such a match the single value is used, measured
 * over the whole display or over the atoms behind its prefix. Positions are relative to the
 * enclosing display, so both paths add the outer positions before they return a rectangle.
 */
#include "Math/ZelvoraMathInteractionRegions.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QString>

#include "Builder/MTMathListBuilder.hpp"
#include "MathList/MTMathList.hpp"
#include "Display/MTCTLineDisplay.hpp"
#include "Display/MTInnerDisplay.hpp"

namespace ZelvoraMathInteractionRegions {
namespace {

using zelvora::NativeMathPresentation;
using zelvora::NativeMathValue;
using Rows = std::vector<std::vector<NativeMathValue>>;

// A tooltip alone is enough: such a value gets a region though it has nothing to copy.
bool isInteractive(const NativeMathValue& value) { return value.exactCopy || value.tooltip; }

// Rejects a missing rectangle, infinite or NaN numbers, and an empty area, over which no view
// could be laid.
bool isUsable(const std::optional<QRectF>& rect) {
  return rect && std::isfinite(rect->x()) && std::isfinite(rect->y()) && std::isfinite(rect->width()) &&
         std::isfinite(rect->height()) && rect->width() > 0 && rect->height() > 0;
}

// The smallest rectangle holding both; an empty rectangle still counts with its origin.
QRectF unite(const std::optional<QRectF>& into, const QRectF& rect) {
  if (!into) return rect;
  const double minX = std::min(into->x(), rect.x()), minY = std::min(into->y(), rect.y());
  const double maxX = std::max(into->x() + into->width(), rect.x() + rect.width());
  const double maxY = std::max(into->y() + into->height(), rect.y() + rect.height());
  return {minX, minY, maxX - minX, maxY - minY};
}

// Both ranges are half-open, so touching is not overlapping: atoms 0 to 2 against a start of 2
// compare 2 < 2 and fail. A range of length 0 overlaps nothing.
bool overlaps(MTRange range, std::size_t start, std::size_t end) {
  return std::max(range.location, start) < std::min(range.location + range.length, end);
}

struct Grid {
  // Not owned; valid as long as the display tree passed to make.
  const MTMathListDisplay* display;
  QPointF origin;  // the positions of every list display from the root down to the grid
};

// Recognises the grid by shape alone: for 2 by 2 cells, a list display with two rows, themselves
// list displays holding two list displays. A display is tested before its children, so the
// outermost match wins, and the search then goes depth first.
std::optional<Grid> findGrid(const MTMathListDisplay& display, const Rows& rows, QPointF origin) {
  origin += display.position();
  const auto& subDisplays = display.subDisplays();
  bool isGrid = subDisplays.size() == rows.size();
  for (std::size_t i = 0; isGrid && i < subDisplays.size(); ++i) {
    const auto* row = dynamic_cast<const MTMathListDisplay*>(subDisplays[i].get());
    isGrid = row != nullptr && row->subDisplays().size() == rows[i].size() &&
             std::all_of(row->subDisplays().begin(), row->subDisplays().end(), [](const MTDisplayPtr& cell) {
               return dynamic_cast<const MTMathListDisplay*>(cell.get()) != nullptr;
             });
  }
  if (isGrid) return Grid{&display, origin};
  for (const auto& sub : subDisplays) {
    const MTMathListDisplay* list = dynamic_cast<const MTMathListDisplay*>(sub.get());
    // A delimited part keeps its content in an inner list, so a matrix in brackets is searched for
    // there.
    if (const auto* inner = dynamic_cast<const MTInnerDisplay*>(sub.get())) list = inner->inner.get();
    if (list == nullptr) continue;
    if (auto grid = findGrid(*list, rows, origin)) return grid;
  }
  return std::nullopt;
}

std::vector<Region> gridRegions(const Grid& grid, const Rows& rows) {
  std::vector<Region> regions;
  const auto& rowDisplays = grid.display->subDisplays();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = *rowDisplays[i];
    // This cast and the indexing by rows[i] rely on findGrid having checked the type and size of
    // the rows.
    const auto& cells = static_cast<const MTMathListDisplay&>(row).subDisplays();
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      const NativeMathValue& value = rows[i][j];
      if (!isInteractive(value)) continue;
      // The cell's bounds are in its row's space; the row's position and the grid's origin bring
      // them into the label's.
      const QRectF rect = cells[j]->displayBounds().translated(row.position() + grid.origin);
      if (isUsable(rect)) regions.push_back({rect, value});
    }
  }
  return regions;
}

// The rectangle of the atoms from the end of the prefix to the end of the formula.
std::optional<QRectF> rectAfterPrefix(const MTMathListDisplay& root, const std::string& prefixLatex) {
  if (root.range.location == MTNotFound) return std::nullopt;
  const auto prefix = MTMathListBuilder::buildFromString(QString::fromStdString(prefixLatex).toStdU16String());
  if (!prefix) return std::nullopt;
  // The prefix is parsed only to count its atoms: with a root range of 0 to 5 and a prefix of 2
  // atoms, the value covers 2 to 5.
  const std::size_t start = root.range.location + prefix->atoms().size();
  const std::size_t end = root.range.location + root.range.length;
  if (start >= end) return std::nullopt;
  std::optional<QRectF> rect;
  for (const auto& sub : root.subDisplays()) {
    if (const auto* line = dynamic_cast<const MTCTLineDisplay*>(sub.get())) {
      // Counts characters of the line's string, not atoms, and must advance past atoms outside the
      // range too.
      std::size_t offset = 0;
      for (const auto& atom : line->atoms()) {
        const std::size_t length = atom->nucleus().size();
        if (overlaps(atom->indexRange(), start, end)) {
          const double x0 = line->line().offsetForStringIndex(offset);
          const double x1 = line->line().offsetForStringIndex(offset + length);
          // With y up, the bottom edge is the baseline minus the descent: baseline 0, ascent 7 and
          // descent 2 give a rectangle from -2 to 7.
          rect = unite(rect, QRectF(std::min(x0, x1) + line->position().x(), line->position().y() - line->descent(),
                                    std::abs(x1 - x0), line->ascent() + line->descent()));
        }
        offset += length;
      }
    } else if (const auto* list = dynamic_cast<const MTMathListDisplay*>(sub.get()); list && list->index != MTNotFound) {
      // A list display with an index is placed by that index in the root's atoms, not by its own
      // range.
      if (start <= list->index && list->index < end) rect = unite(rect, list->displayBounds());
    } else if (sub->range.location != MTNotFound && overlaps(sub->range, start, end)) {
      rect = unite(rect, sub->displayBounds());
    }
  }
  // The pieces were measured in the root's space, so its position is added once, after they are
  // united.
  if (rect) rect->translate(root.position());
  return rect;
}

}  // namespace

std::vector<Region> make(const MTMathListDisplay& display, const NativeMathPresentation& presentation) {
  if (presentation.cells && !presentation.cells->empty()) {
    // A grid that is found settles the result, even if it gives no regions; the single value is
    // tried only when no grid matches.
    if (const auto grid = findGrid(display, *presentation.cells, {0, 0})) return gridRegions(*grid, *presentation.cells);
  }
  if (!presentation.value || !isInteractive(*presentation.value)) return {};
  const NativeMathValue& value = *presentation.value;
  const std::optional<QRectF> rect = value.prefixLatex && !value.prefixLatex->empty()
                                         ? rectAfterPrefix(display, *value.prefixLatex)
                                         : std::optional<QRectF>(display.displayBounds());
  if (!isUsable(rect)) return {};
  return {{*rect, value}};
}

}  // namespace ZelvoraMathInteractionRegions
