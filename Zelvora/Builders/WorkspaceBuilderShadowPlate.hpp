#pragma once
// The soft shadow under a builder card or panel, cast by a rounded plate of the surface colour
// that stands behind it as a sibling: a widget whose children fade by graphics effects cannot
// carry a shadow effect itself. The whole plate, shadow included, takes an opacity.

#include <QWidget>

class QGraphicsDropShadowEffect;

class WorkspaceBuilderShadowPlate : public QWidget {
 public:
  // `fill` scales the surface colour's alpha (a translucent panel lets its plate show through).
  WorkspaceBuilderShadowPlate(double radius, QWidget* parent = nullptr, double fill = 1);

  void setOpacity(double opacity);
  double opacity() const { return opacity_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double radius_;
  double fill_;
  double opacity_ = 1;
  QGraphicsDropShadowEffect* shadow_;
};
