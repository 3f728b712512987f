#pragma once
// The live toasts as a centred column at the top of a workspace, clear of its top control groups.
// Clicks pass through to the workspace.

#include "Kit/ZelvoraWorkspaceToastCenter.hpp"
#include "Observation/Subscription.hpp"

#include <QWidget>

class ZelvoraWorkspaceToastStack : public QWidget {
 public:
  ZelvoraWorkspaceToastStack(ZelvoraWorkspaceToastCenter& center, QWidget* parent = nullptr);

  void setControlsWidths(double leading, double trailing);
  // The card rectangles of the live toasts, top to bottom, in the stack's coordinates.
  std::vector<QRectF> cardRects() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double cardHeight(const ZelvoraWorkspaceToast& toast, double width) const;

  ZelvoraWorkspaceToastCenter& center_;
  double leadingControlsWidth_ = 0;
  double trailingControlsWidth_ = 0;
  zelvora::Subscription subscription_;
};
