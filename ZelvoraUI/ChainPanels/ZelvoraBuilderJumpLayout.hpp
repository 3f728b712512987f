#pragma once
// Cells of 34 by 34 points on a 42-point pitch, in rows centred horizontally, a short last row
// included: the chain builder's round toggles, one per integer.

#include <QLayout>
#include <QList>

#include <optional>
#include <vector>

class ZelvoraBuilderJumpLayout : public QLayout {
 public:
  static constexpr double pitch = 42;
  static constexpr double cell = 34;
  static constexpr double gap = 8;

  explicit ZelvoraBuilderJumpLayout(QWidget* parent = nullptr);
  ~ZelvoraBuilderJumpLayout() override;

  // The size for `count` cells in a proposed width (none: one row with a gap after the last cell).
  static QSizeF sizeThatFits(std::optional<double> width, int count);
  // The top-leading corner of every cell in bounds.
  static std::vector<QPointF> placements(const QRectF& bounds, int count);
  static int columns(double width);

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  QList<QLayoutItem*> items_;
};
