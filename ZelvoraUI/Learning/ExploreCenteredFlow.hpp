#pragma once
// Sets its items in rows that wrap like words in a paragraph, each row centred in the width and
// each item centred in its row's height. An item is offered at most the whole width, so one
// wider than that is narrowed to it and stands alone in its row. The spacing is used both between
// neighbours and between rows.

#include <functional>
#include <vector>

#include "Kit/ZelvoraItemListLayout.hpp"

class ExploreCenteredFlow : public ZelvoraItemListLayout {
 public:
  // The size an item takes for a proposed width; an infinite width proposes none and asks for
  // the item's ideal size.
  using Measure = std::function<QSizeF(double proposedWidth)>;

  struct Arrangement {
    QSizeF size;
    std::vector<QRectF> frames;
  };

  explicit ExploreCenteredFlow(double spacing, QWidget* parent = nullptr);

  // The frames of the items within a maximum width (infinite: one row from x = 0, as wide as it
  // is); a finite width is always claimed whole.
  static Arrangement arrange(const std::vector<Measure>& items, double maximumWidth, double spacing);

  double flowSpacing() const { return spacing_; }

  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  std::vector<Measure> measures() const;

  double spacing_;
};
