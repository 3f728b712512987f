#pragma once
// One line of a bracketed vector: an opening bracket, a value and a separator per column, and a
// closing bracket, in a centred grid sized for nine columns (so a short vector is narrower, never
// wider-celled), every piece centred in its slot and all first baselines on one line. Rows of one
// vector with the same column count start at the same x, so their cells line up. A value of a
// width of its own keeps it: its cell is never narrower than the vector's widest value, and its
// separator follows it. Pure: the pieces' measures come from the caller.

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
    // Its own width, where it keeps one whatever it is offered (a formula).
    std::optional<double> width;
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
  // The vector's widest value: no cell is narrower.
  double widestValue = 0;

  // The slot width of each separator: 0.65 × the width of "0" in Times New Roman at 20 points.
  static double separatorWidth();
  // The width of every value cell for an available width: a full nine-column row's, never negative,
  // or the widest value's and a separator's where that is wider.
  double cellWidth(double width, double separator) const;
  // How many columns of such cells fit an available width: 1 to 9.
  std::size_t fittingColumns(double width, double separator) const;
  double slotWidth(std::size_t index, std::size_t count, double cell, double separator) const;

  // The row's size for a proposed width (open: 510).
  QSizeF sizeThatFits(std::optional<double> width, std::size_t count, const Measure& measure) const;
  QSizeF sizeThatFits(std::optional<double> width, std::size_t count, const Measure& measure, double separator) const;
  // The frames of the `count` pieces in `bounds`.
  std::vector<Placement> place(const QRectF& bounds, std::size_t count, const Measure& measure) const;
  std::vector<Placement> place(const QRectF& bounds, std::size_t count, const Measure& measure, double separator) const;
};
