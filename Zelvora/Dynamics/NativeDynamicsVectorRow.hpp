#pragma once
// One line of a bracketed vector as widgets: the pieces (opening bracket, value and separator per
// column, closing bracket) laid out by the vector row layout, each measured at the width it is
// offered, texts and formulas sharing one baseline.

#include <QWidget>

#include <vector>

#include "Dynamics/NativeDynamicsVectorRowLayout.hpp"

class NativeDynamicsVectorRow : public QWidget {
 public:
  // The row takes the pieces as children, in layout order.
  NativeDynamicsVectorRow(NativeDynamicsVectorRowLayout layout, std::vector<QWidget*> pieces, QWidget* parent = nullptr);

  const std::vector<QWidget*>& pieces() const { return pieces_; }
  // A piece's height and first baseline: a formula's own, a text's font ascent, a rule's bottom.
  static NativeDynamicsVectorRowLayout::Dimensions dimensions(const QWidget& piece);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  NativeDynamicsVectorRowLayout::Measure measure() const;

  NativeDynamicsVectorRowLayout layout_;
  std::vector<QWidget*> pieces_;
};
