#pragma once
// Sets its items in rows from left to right, wrapping like words in a paragraph; every item keeps
// its ideal size. The spacing is used both between neighbours and between rows.

#include "Kit/ZelvoraItemListLayout.hpp"

#include <limits>
#include <vector>

class ZelvoraFlowLayout : public ZelvoraItemListLayout {
 public:
  struct Arrangement {
    QSizeF size;
    std::vector<QPointF> positions;
  };

  explicit ZelvoraFlowLayout(double spacing, QWidget* parent = nullptr);

  // The positions of items of the given ideal sizes within a maximum width (infinite: one row).
  static Arrangement arrange(const std::vector<QSizeF>& sizes, double maximumWidth, double spacing);

  double flowSpacing() const { return spacing_; }

  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  std::vector<QSizeF> idealSizes() const;

  double spacing_;
};
