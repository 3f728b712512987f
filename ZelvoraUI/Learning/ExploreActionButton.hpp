#pragma once
// A button drawn in the Explore action style; its whole rectangle is clickable.

#include <QAbstractButton>

#include "Learning/ExploreActionStyle.hpp"

class ExploreActionButton : public QAbstractButton {
 public:
  ExploreActionButton(const QString& label, ExploreActionStyle style, QWidget* parent = nullptr);

  const ExploreActionStyle& actionStyle() const { return style_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ExploreActionStyle style_;
};
