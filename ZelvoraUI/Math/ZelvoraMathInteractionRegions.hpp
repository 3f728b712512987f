#pragma once
// Where the exact values of a formula are drawn: the rectangles, in a label's own space (y up),
// of the cells of a matrix or of the one value a formula stands for (the whole formula or the
// part after a leading prefix), found in the typeset display tree. The rendered label lays a copy
// button or a tooltip view over each. Reads the tree only; anything not found gives fewer regions.

#include <vector>

#include <QRectF>

#include "Display/MTMathListDisplay.hpp"
#include "Tools/NativeMathPresentation.hpp"

namespace ZelvoraMathInteractionRegions {

struct Region {
  QRectF rect;
  zelvora::NativeMathValue value;
  friend bool operator==(const Region&, const Region&) = default;
};

// Reading order: row by row, cell by cell for a grid; at most one region otherwise.
std::vector<Region> make(const MTMathListDisplay& display, const zelvora::NativeMathPresentation& presentation);

}  // namespace ZelvoraMathInteractionRegions
