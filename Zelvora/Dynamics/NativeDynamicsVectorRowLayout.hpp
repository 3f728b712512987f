#pragma once
// One line of a bracketed vector: an opening bracket, a value and a separator per column, and a
// closing bracket, in a centred grid sized for nine columns (so a short vector is narrower, never
// wider-celled), every piece centred in its slot and all first baselines on one line. Rows of one
// vector with the same column count start at the same x, so their cells line up. Pure: the
// pieces' measures come from the caller.

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

struct NativeDynamicsVectorRowLayout {
  // A piece measured at a proposed width: its height and its first baseline below its top.
  struct Dimensions {
    double height = 0;
    double baseline = 0;
  };
  // Piece `index` measured at `width`, with an open height.
  using Measure = std::function<Dimensions(std::size_t index, double width)>;
  // Where a piece goes: its frame, as wide as the width proposed to it.
  using Placement = QRectF;

  static constexpr double openWidth = 510;
  static constexpr double minimumHeight = 32;

  int columns = 1;
  bool placeholders = false;
  double bracketWidth = 24;

  // The slot width of each separator: 0.65 × the width of "0" in Times New Roman at 20 points.
  static double separatorWidth();
  // The width of every value cell for an available width: a full nine-column row's, never negative.
  double cellWidth(double width, double separator) const;
  double slotWidth(std::size_t index, std::size_t count, double cell, double separator) const;

  // The row's size for a proposed width (open: 510).
  QSizeF sizeThatFits(std::optional<double> width, std::size_t count, const Measure& measure) const;
  QSizeF sizeThatFits(std::optional<double> width, std::size_t count, const Measure& measure, double separator) const;
  // The frames of the `count` pieces in `bounds`.
  std::vector<Placement> place(const QRectF& bounds, std::size_t count, const Measure& measure) const;
  std::vector<Placement> place(const QRectF& bounds, std::size_t count, const Measure& measure, double separator) const;
};
