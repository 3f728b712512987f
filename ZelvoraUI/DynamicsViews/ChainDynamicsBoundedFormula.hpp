#pragma once
// One formula of the calculator views in a box exactly the column's width: centred when narrower,
// scrolled sideways when wider, as tall as the formula. The views never let a formula widen their
// column.

#include <string>
#include <vector>

#include <QWidget>

#include "Math/ZelvoraMathRenderedLabel.hpp"

class QScrollArea;
class ZelvoraMathDisplay;

class ChainDynamicsBoundedFormula : public QWidget {
 public:
  // The width is taken as given; without a copy action exact values are not copyable.
  ChainDynamicsBoundedFormula(std::string latex, double width, double fontSize,
                              ZelvoraMathRenderedLabel::OnExactCopy onExactCopy = {}, QWidget* parent = nullptr);

  ZelvoraMathDisplay* display() const { return display_; }
  QScrollArea* scrollArea() const { return scroll_; }
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void layOut();

  double width_;
  ZelvoraMathDisplay* display_;
  QWidget* content_;
  QScrollArea* scroll_;
};
