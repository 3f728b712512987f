#pragma once
// A checkbox of a builder form with the caller's label, the whole toggle in the caption's Times New
// Roman and secondary ink; a click on the label toggles it too.

#include "Kit/ZelvoraBinding.hpp"

#include <QWidget>

class QCheckBox;

class WorkspaceBuilderLiveToggle : public QWidget {
 public:
  WorkspaceBuilderLiveToggle(ZelvoraBinding<bool> enabled, QWidget* label, QWidget* parent = nullptr);

  void update();
  QCheckBox& box() const { return *box_; }
  QWidget& label() const { return *label_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ZelvoraBinding<bool> enabled_;
  QCheckBox* box_;
  QWidget* label_;
};
