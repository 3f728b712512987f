#pragma once
// The builder's "show preview" switch: the words and a 16-point ring in the secondary ink, with an
// ink dot in the ring while the preview is on. A click asks for the other state.

#include <QWidget>

#include <functional>

class WorkspacePrimitiveButton;

class WorkspaceBuilderPreviewSwitch : public QWidget {
 public:
  WorkspaceBuilderPreviewSwitch(bool on, std::function<void()> toggle, QWidget* parent = nullptr);

  void setOn(bool on);
  bool isOn() const { return on_; }
  // What assistive technology hears as the switch's value: "On" or "Off".
  QString accessibilityValue() const { return on_ ? "On" : "Off"; }
  WorkspacePrimitiveButton& button() const { return *button_; }

 private:
  bool on_;
  WorkspacePrimitiveButton* button_;
  QWidget* ring_;
};
