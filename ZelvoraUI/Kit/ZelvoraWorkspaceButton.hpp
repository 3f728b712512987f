#pragma once
// The rounded workspace button: Helvetica 15.04 semibold, at least 42 points high, 16 points of
// padding, corner radius 6.

#include "Kit/ZelvoraWorkspaceButtonFace.hpp"

#include "Kit/ZelvoraWorkspaceHoverButton.hpp"

class ZelvoraWorkspaceButton : public ZelvoraWorkspaceHoverButton {
 public:
  ZelvoraWorkspaceButton(const QString& title, bool primary, QWidget* parent = nullptr);

  bool primary() const { return primary_; }
  ZelvoraWorkspaceButtonFace face() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool primary_;
};
