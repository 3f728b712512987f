#pragma once
// A button that tracks whether the pointer is over it and redraws when that changes.

#include <QAbstractButton>

class ZelvoraWorkspaceHoverButton : public QAbstractButton {
 public:
  explicit ZelvoraWorkspaceHoverButton(QWidget* parent = nullptr) : QAbstractButton(parent) { setAttribute(Qt::WA_Hover); }
  bool hovered() const { return hovered_; }

 protected:
  void enterEvent(QEnterEvent* event) override {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
  }

 private:
  bool hovered_ = false;
};
