#pragma once
// The scrolling page of a learning screen: the page background under everything and one column,
// at most 1320 points wide with its padding, centred in wider pages. The column is padded 24 left
// and right, 72 at the bottom and 36 at the top, or 0 when the page eyebrow shows in the host's
// navigation.

#include <QScrollArea>

#include <functional>

class QVBoxLayout;

class LearningPage : public QScrollArea {
 public:
  static constexpr double maximumColumnWidth = 1320;

  // The column's items stand `spacing` apart.
  explicit LearningPage(double spacing, QWidget* parent = nullptr);

  QVBoxLayout& column() const { return *column_; }
  // Removes and deletes every item of the column.
  void clearColumn();
  void setTopPaddingOmitted(bool omitted);
  // Called with the page's new width when it changes.
  void setWidthChanged(std::function<void(double)> widthChanged) { widthChanged_ = std::move(widthChanged); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QVBoxLayout* column_;
  std::function<void(double)> widthChanged_;
};
