#pragma once
// The clear button of the editable math label: a crossed circle in the secondary text colour that
// runs its action when clicked. It starts hidden.

#include <functional>

#include <QWidget>

class MTCancelView : public QWidget {
 public:
  explicit MTCancelView(std::function<void()> action, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> action_;
};
