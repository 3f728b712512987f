#pragma once
// The busy indicator over the canvas while an Apply is under way: a card in the surface colour
// holding a busy bar, the words of what is going on and, while the worker still parses and lays
// the chain out, a Cancel button that drops the Apply and keeps the chain on screen. Once the chain
// is in the document and only its picture is being drawn, the words say so and Cancel goes.

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class ZelvoraWorkspaceButton;

class NativeChainApplyProgress : public QWidget {
 public:
  static constexpr const char* applyingText = "Applying the chain text…";
  static constexpr const char* drawingText = "Drawing the chain…";

  explicit NativeChainApplyProgress(std::function<void()> onCancel, QWidget* parent = nullptr);

  // Whether the worker still runs (cancelable) or the picture is being drawn.
  void setCancelable(bool cancelable);
  QLabel* label() const { return label_; }
  ZelvoraWorkspaceButton* cancelButton() const { return cancel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QProgressBar* bar_;
  QLabel* label_;
  ZelvoraWorkspaceButton* cancel_;
};
