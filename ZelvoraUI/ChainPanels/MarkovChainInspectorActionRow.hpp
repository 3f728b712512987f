#pragma once
// Lays actions out side by side at one width: the row's width (or, unconstrained, n copies of the
// widest action and the spacing between them) shared equally, each action centred vertically.

#include <QLayout>
#include <QList>

#include <vector>

class MarkovChainInspectorActionRow : public QLayout {
 public:
  explicit MarkovChainInspectorActionRow(double spacing, QWidget* parent = nullptr);
  ~MarkovChainInspectorActionRow() override;

  // The row's ideal width for ideal action widths; the cell width for a row width.
  static double idealWidth(const std::vector<double>& widths, double spacing);
  static double cellWidth(double rowWidth, int count, double spacing);

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override { return {0, sizeHint().height()}; }
  void setGeometry(const QRect& rect) override;

 private:
  double rowHeight(double cell) const;

  double spacing_;
  QList<QLayoutItem*> items_;
};
