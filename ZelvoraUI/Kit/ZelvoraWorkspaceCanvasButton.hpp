#pragma once
// The capsule button that floats over a canvas: Helvetica 16 in secondary ink, a fixed height, a
// fixed width or 13 points of padding, an accent outline and a shadow while hovered, and an
// optional badge over its top trailing corner.

#include "Kit/ZelvoraWorkspaceButtonFace.hpp"

#include "Kit/ZelvoraWorkspaceHoverButton.hpp"

#include <optional>

class ZelvoraWorkspaceCanvasButton : public ZelvoraWorkspaceHoverButton {
 public:
  ZelvoraWorkspaceCanvasButton(const QString& title, std::optional<double> width, double height, QWidget* parent = nullptr,
                               std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  // Draws an icon in place of the title.
  void setIconName(const QString& name) { iconName_ = name; update(); }
  // A widget laid over the top trailing corner (the builder's "BETA" tag).
  void setBadge(QWidget* badge);
  // Keeps the resting look whatever the pointer does (the builder button).
  void setShowsInteraction(bool shows) { showsInteraction_ = shows; update(); }

  ZelvoraWorkspaceButtonFace face() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::optional<double> width_;
  double height_;
  QString iconName_;
  QWidget* badge_ = nullptr;
  bool showsInteraction_ = true;
};
