#pragma once
// A builder title travelling between two measured placements: laid over its parent (taking no
// input), it draws the text at the placement `progress` of the way along, position, size, weight
// and letter spacing moving together, its first baseline exactly `baseline` below the placement's
// top. The text is never wrapped or cut.

#include "Controls/WorkspaceMovingTitleFrame.hpp"

#include <QFont>
#include <QWidget>

class WorkspaceMovingTitle : public QWidget {
 public:
  WorkspaceMovingTitle(QString text, WorkspaceMovingTitleFrame source, WorkspaceMovingTitleFrame destination,
                       double progress = 0, QWidget* parent = nullptr);

  void setProgress(double progress);
  double progress() const { return progress_; }
  WorkspaceMovingTitleFrame frame() const;
  // Helvetica at the frame's size and weight, with its letter spacing.
  static QFont font(const WorkspaceMovingTitleFrame& frame);
  // The platform weight trait (-1…1) as a Qt weight (1…1000): 0 regular, 0.23 medium, 0.3
  // semibold, 0.4 bold, 0.56 heavy, 0.62 black; light weights below 0.
  static int qtWeight(double trait);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QString text_;
  WorkspaceMovingTitleFrame source_;
  WorkspaceMovingTitleFrame destination_;
  double progress_;
};
