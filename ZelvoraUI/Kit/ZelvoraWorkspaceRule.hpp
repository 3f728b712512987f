#pragma once
// A 1-point line in the palette's border colour, across (horizontal) or down (vertical) its space.

#include <QWidget>

class ZelvoraWorkspaceRule : public QWidget {
 public:
  explicit ZelvoraWorkspaceRule(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
