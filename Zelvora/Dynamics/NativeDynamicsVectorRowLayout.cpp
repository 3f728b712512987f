#include "Dynamics/NativeDynamicsVectorRowLayout.hpp"

#include <QFontMetricsF>

#include <algorithm>

#include "Kit/ZelvoraPalette.hpp"

double NativeDynamicsVectorRowLayout::separatorWidth() {
  return QFontMetricsF(ZelvoraPalette::timesFont(20)).horizontalAdvance(QStringLiteral("0")) * 0.65;
}

double NativeDynamicsVectorRowLayout::cellWidth(double width, double separator) const {
  return std::max(0.0, (width - 2 * bracketWidth - 9 * separator) / 9);
}

double NativeDynamicsVectorRowLayout::slotWidth(std::size_t index, std::size_t count, double cell, double separator) const {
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
  for (std::size_t index = 0; index < count; ++index) {
    const double slot = slotWidth(index, count, cell, separator);
    double x = x0;
    if (index + 1 == count && index != 0) {
      x = x0 + rowWidth - bracketWidth;
    } else if (index != 0) {
      const double column = static_cast<double>((index - 1) / 2);
      x = x0 + bracketWidth + (cell + separator) * column + (index % 2 == 0 ? cell : 0);
    }
    const bool value = index % 2 == 1 && index + 1 != count;
    const double proposed = value && placeholders ? cell * 0.5 : slot;
    const Dimensions d = measure(index, proposed);
    placements.push_back(QRectF(x + (slot - proposed) / 2, bounds.top() + baseline - d.baseline, proposed, d.height));
  }
  return placements;
}
