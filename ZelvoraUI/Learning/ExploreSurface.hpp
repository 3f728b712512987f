#pragma once
// Frames its content as a card: the card colour behind the whole rectangle and, over the content,
// a hairline rounded outline of radius 6 lying inside the bounds. It adds no padding.

#include <QWidget>

class ExploreSurface : public QWidget {
 public:
  explicit ExploreSurface(QWidget* content, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* content_;
  QWidget* outline_;
};
