#pragma once
// A button with no look of its own: its label is the widgets laid out inside it, which take no
// pointer input, so a click anywhere on them clicks the button. Given no accessible name or text,
// it reads as its label's widgets read, in order.

#include <QAbstractButton>
#include <QBoxLayout>

class ZelvoraWorkspacePlainButton : public QAbstractButton {
 public:
  // The label's widgets go into `labelLayout()`.
  explicit ZelvoraWorkspacePlainButton(QBoxLayout::Direction direction = QBoxLayout::LeftToRight, QWidget* parent = nullptr);
  QBoxLayout& labelLayout() const { return *layout_; }
  // Adds a widget to the label.
  void addLabel(QWidget* widget, Qt::Alignment alignment = {});

  QSize sizeHint() const override;
  // What its label can narrow to: a text line down to its ellipsis, so that a long label never
  // widens the column the button stands in.
  QSize minimumSizeHint() const override { return layout_->totalMinimumSize(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QBoxLayout* layout_;
};
