/*
 * Works out a paragraph's line count, height and offset from its first and last baselines.
 */
#include "Kit/ZelvoraWorkspaceParagraphLayout.hpp"

#include <cmath>

int ZelvoraWorkspaceParagraphLayout::lineCount(const ZelvoraWorkspaceTextChild& child) const {
  // Baselines at 15 and 63 with a height of 24 give 48 / 24 + 1 = 3 lines. Missing baselines count
  // as 0, so a child with neither is one line.
  const double span = child.lastBaseline.value_or(0) - child.firstBaseline.value_or(0);
  return int(std::round(span / line.height)) + 1;
}

QSizeF ZelvoraWorkspaceParagraphLayout::sizeThatFits(const std::optional<ZelvoraWorkspaceTextChild>& child) const {
  if (!child) return {};
  return {child->size.width(), lineCount(*child) * line.height};
}

double ZelvoraWorkspaceParagraphLayout::childTop(const ZelvoraWorkspaceTextChild& child) const {
  return line.baseline - child.firstBaseline.value_or(0);
}

double ZelvoraWorkspaceParagraphLayout::lastBaseline(const ZelvoraWorkspaceTextChild& child) const {
  return (lineCount(child) - 1) * line.height + line.baseline;
}
