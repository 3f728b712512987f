#pragma once
// Formula pieces (a long result pre-wrapped into parts) flowing in centred lines inside a box
// exactly the column's width and at most three initial line heights tall, scrolling beyond.

#include <string>
#include <vector>

#include <QWidget>

class QScrollArea;
class ZelvoraMathDisplay;

class ChainDynamicsPartition : public QWidget {
 public:
  static constexpr double initialContentHeight = 22.304;

  ChainDynamicsPartition(std::vector<std::string> entries, double width, QWidget* parent = nullptr);

  double contentHeight() const { return contentHeight_; }
  // The box's height: the content's, capped at three initial heights.
  double boxHeight() const;
  const std::vector<ZelvoraMathDisplay*>& pieces() const { return pieces_; }
  QScrollArea* scrollArea() const { return scroll_; }
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void layOut();

  double width_;
  double contentHeight_ = initialContentHeight;
  std::vector<ZelvoraMathDisplay*> pieces_;
  QWidget* content_;
  QScrollArea* scroll_;
};
