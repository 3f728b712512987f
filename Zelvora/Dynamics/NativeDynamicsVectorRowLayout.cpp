/*
 * Works out cell widths, column counts, row size and piece frames from a width and a measuring
 * callback. Pieces must come as an opening bracket, a value and a separator per column, then a
 * closing bracket, because their roles are told from the index alone. Sizing and placing both
 * start from cellWidth() and slotWidth(), which keeps their measurements in step.
 */
#include "Dynamics/NativeDynamicsVectorRowLayout.hpp"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "Kit/ZelvoraPalette.hpp"

double NativeDynamicsVectorRowLayout::separatorWidth() {
  return QFontMetricsF(ZelvoraPalette::timesFont(20)).horizontalAdvance(QStringLiteral("0")) * 0.65;
}

// The space is split for nine columns, whatever number is shown. Were brackets and separator 10
// wide, a width of 290 would give (290 - 20 - 90) / 9 = 20; a widest value of 30 raises that to
// 40, even if nine columns then outgrow the width.
double NativeDynamicsVectorRowLayout::cellWidth(double width, double separator) const {
  // A cell as wide as its value keeps a separator's width of space around it.
  return std::max({0.0, (width - 2 * bracketWidth - 9 * separator) / 9, widestValue > 0 ? widestValue + separator : 0.0});
}

std::size_t NativeDynamicsVectorRowLayout::fittingColumns(double width, double separator) const {
  const double column = cellWidth(width, separator) + separator;
  if (!(column > 0)) return 9;
  // With cells of 40, separators of 10 and 270 left between the brackets, 270 / 50 = 5.4 gives 5
  // columns. However narrow the width, one column remains.
  const double fitting = std::floor((width - 2 * bracketWidth) / column);
  return static_cast<std::size_t>(std::clamp(fitting, 1.0, 9.0));
}

double NativeDynamicsVectorRowLayout::slotWidth(std::size_t index, std::size_t count, double cell, double separator) const {
  // The ends are tested first: the closing bracket's index is odd, 19 of 20 pieces for nine
  // columns, and would otherwise count as a value.
  if (index == 0 || index + 1 == count) return bracketWidth;
  return index % 2 == 1 ? cell : separator;
}

QSizeF NativeDynamicsVectorRowLayout::sizeThatFits(std::optional<double> width, std::size_t count, const Measure& measure) const {
  return sizeThatFits(width, count, measure, separatorWidth());
}

QSizeF NativeDynamicsVectorRowLayout::sizeThatFits(std::optional<double> width, std::size_t count, const Measure& measure,
                                                   double separator) const {
  const double w = width.value_or(openWidth);
  const double cell = cellWidth(w, separator);
  double ascent = 0;
  double descent = 0;
  for (std::size_t index = 0; index < count; ++index) {
    const Dimensions d = measure(index, slotWidth(index, count, cell, separator));
    ascent = std::max(ascent, d.baseline);
    // Kept apart from the ascent, since the two extremes may belong to different pieces: heights
    // 20 and 24 with baselines 15 and 12 need 15 + 12 = 27.
    descent = std::max(descent, d.height - d.baseline);
  }
  return {w, std::max(minimumHeight, ascent + descent)};
}

std::vector<NativeDynamicsVectorRowLayout::Placement> NativeDynamicsVectorRowLayout::place(const QRectF& bounds, std::size_t count,
                                                                                           const Measure& measure) const {
  return place(bounds, count, measure, separatorWidth());
}

std::vector<NativeDynamicsVectorRowLayout::Placement> NativeDynamicsVectorRowLayout::place(const QRectF& bounds, std::size_t count,
                                                                                           const Measure& measure,
                                                                                           double separator) const {
  const double cell = cellWidth(bounds.width(), separator);
  const double rowWidth = 2 * bracketWidth + (cell + separator) * columns;
  const double x0 = bounds.center().x() - rowWidth / 2;
  double baseline = 0;
  for (std::size_t index = 0; index < count; ++index)
    baseline = std::max(baseline, measure(index, slotWidth(index, count, cell, separator)).baseline);
  std::vector<Placement> placements;
  placements.reserve(count);
  // Where the last value of a width of its own ends: its separator follows it there.
  std::optional<double> valueEnd;
  for (std::size_t index = 0; index < count; ++index) {
    const double slot = slotWidth(index, count, cell, separator);
    double x = x0;
    if (index + 1 == count && index != 0) {
      x = x0 + rowWidth - bracketWidth;
    } else if (index != 0) {
      // Integer division pairs a value with its separator: indices 5 and 6 both give column 2, and
      // the separator starts one cell further on.
      const double column = static_cast<double>((index - 1) / 2);
      x = x0 + bracketWidth + (cell + separator) * column + (index % 2 == 0 ? cell : 0);
    }
    const bool value = index % 2 == 1 && index + 1 != count;
    const bool separates = index % 2 == 0 && index != 0 && index + 1 != count;
    double proposed = value && placeholders ? cell * 0.5 : slot;
    Dimensions d = measure(index, proposed);
    if (value && !placeholders && d.width) {
      proposed = std::min(*d.width, cell);
      d = measure(index, proposed);
    }
    double left = x + (slot - proposed) / 2;
    if (separates && valueEnd) left = *valueEnd;
    // Cleared after each piece that is not a value with its own width, so just the separator
    // directly behind such a value moves up against it.
    valueEnd = value && !placeholders && d.width ? std::optional(left + proposed) : std::nullopt;
    placements.push_back(QRectF(left, bounds.top() + baseline - d.baseline, proposed, d.height));
  }
  return placements;
}
