#pragma once
// A paragraph whose baselines are one snapped line box apart: it is as high as its lines times the
// box height, and its first baseline sits on the box baseline.

#include "Kit/ZelvoraWorkspaceTextLineLayout.hpp"

struct ZelvoraWorkspaceParagraphLayout {
  ZelvoraWorkspaceTextLineBox line;

  // The lines between the child's first and last baselines, counted at the box pitch.
  int lineCount(const ZelvoraWorkspaceTextChild& child) const;
  QSizeF sizeThatFits(const std::optional<ZelvoraWorkspaceTextChild>& child) const;
  double childTop(const ZelvoraWorkspaceTextChild& child) const;
  double firstBaseline() const { return line.baseline; }
  double lastBaseline(const ZelvoraWorkspaceTextChild& child) const;
};
