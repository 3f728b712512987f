/*
 * Sizes and places a text by one test: equal first and last baselines mean a single line, which
 * follows the line box, and anything else keeps its own height. The reported baselines go through
 * childTop(), so they agree with where the text is placed.
 */
#include "Kit/ZelvoraWorkspaceTextLineLayout.hpp"

#include <algorithm>

bool ZelvoraWorkspaceTextLineLayout::isSingleLine(const ZelvoraWorkspaceTextChild& child) {
  return child.firstBaseline.has_value() && child.firstBaseline == child.lastBaseline;
}

QSizeF ZelvoraWorkspaceTextLineLayout::sizeThatFits(const std::optional<ZelvoraWorkspaceTextChild>& child) const {
  // Without a child the result is a default QSizeF, which is invalid (-1 by -1) rather than zero.
  if (!child) return {};
  double height = isSingleLine(*child) ? line.height : child->size.height();
  if (minimumHeight) height = std::max(height, *minimumHeight);
  return {child->size.width(), height};
}

double ZelvoraWorkspaceTextLineLayout::childTop(double boundsHeight, const ZelvoraWorkspaceTextChild& child) const {
  // The child's own baseline cancels out in firstBaseline(), so different fonts in equal boxes and
  // bounds share a baseline.
  if (isSingleLine(child)) return line.singleLineTop(boundsHeight, *child.firstBaseline);
  return (boundsHeight - child.size.height()) / 2;
}

std::optional<double> ZelvoraWorkspaceTextLineLayout::firstBaseline(double boundsHeight,
                                                                    const ZelvoraWorkspaceTextChild& child) const {
  if (!child.firstBaseline) return std::nullopt;
  return childTop(boundsHeight, child) + *child.firstBaseline;
}

std::optional<double> ZelvoraWorkspaceTextLineLayout::lastBaseline(double boundsHeight,
                                                                   const ZelvoraWorkspaceTextChild& child) const {
  if (!child.lastBaseline) return std::nullopt;
  return childTop(boundsHeight, child) + *child.lastBaseline;
}
