#pragma once
// A wrapping paragraph whose consecutive baselines are one snapped line box apart, the first on
// the box baseline; it is as high as its lines times the box height.

#include "Kit/ZelvoraWorkspaceTextLine.hpp"

// A paragraph style: the line height is required.
struct ZelvoraWorkspaceParagraphModifier {
  double size = 16;
  QFont::Weight weight = QFont::Normal;
  double lineHeight = 24;
  QString family = "Helvetica";
};

class ZelvoraWorkspaceParagraph : public ZelvoraWorkspaceTextLine {
 public:
  ZelvoraWorkspaceParagraph(const QString& text, const ZelvoraWorkspaceParagraphModifier& style, QWidget* parent = nullptr);

  int lineCount() const;

 protected:
  Arrangement arrange(double width, double boundsHeight) const override;
};
