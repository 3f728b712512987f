#pragma once
// The plain one-line editor inside the builder's fields: no frame or background of its own, every
// edit written through the text binding, Return submitting, and focus changes reported.

#include "Kit/ZelvoraTextBinding.hpp"

#include <QLineEdit>

#include <functional>

class WorkspaceBuilderTextFieldEditor : public QLineEdit {
 public:
  WorkspaceBuilderTextFieldEditor(ZelvoraTextBinding text, std::function<void()> submit,
                                  std::function<void(bool)> focusChanged = {}, QWidget* parent = nullptr);

  // Shows `text` unless it is already shown (the caret stays where it is).
  void showText(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  ZelvoraTextBinding text_;
  std::function<void(bool)> focusChanged_;
};
