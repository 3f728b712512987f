#pragma once
// An invisible button over one exact value of a formula: clicking it, or pressing Return, Space
// or keypad Enter while it has focus, hands its exact text to the panel's copy callback. Its focus
// ring outlines exactly the value's rectangle.

#include <string>

#include <QAbstractButton>

class ZelvoraMathExactCopyButton : public QAbstractButton {
 public:
  explicit ZelvoraMathExactCopyButton(QWidget* parent = nullptr);

  // The text handed to the copy callback; empty until set.
  const std::string& exact() const { return exact_; }
  void setExact(std::string exact) { exact_ = std::move(exact); }

 protected:
  // Return, Space and keypad Enter without Command, Option or Control click an enabled button and
  // do nothing on a disabled one; every other key goes to the inherited handling.
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string exact_;
};
