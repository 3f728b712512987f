#pragma once
// The rounded workspace button: Helvetica 15.04 semibold, at least 42 points high, 16 points of
// padding, corner radius 6. With `typography` its title sits on a line box snapped to the device
// pixels; without, it is only centred.

#include "Kit/ZelvoraWorkspaceButtonFace.hpp"

#include "Kit/ZelvoraWorkspaceHoverButton.hpp"

class ZelvoraWorkspaceButton : public ZelvoraWorkspaceHoverButton {
 public:
  ZelvoraWorkspaceButton(const QString& title, bool primary, QWidget* parent = nullptr,
                         std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  bool primary() const { return primary_; }
  bool typography() const { return typography_; }
  void setTypography(bool typography);
  // The look now, part way between resting and hovered while the hover eases.
  ZelvoraWorkspaceButtonFace face() const;
  QSize sizeHint() const override;

 protected:
  // `reducedSeconds`: how long the hover look eases under reduced motion (0: at once).
  ZelvoraWorkspaceButton(const QString& title, bool primary, double reducedSeconds, QWidget* parent,
                         std::shared_ptr<ZelvoraFrameClock> clock);
  // The look at rest or fully hovered.
  virtual ZelvoraWorkspaceButtonFace look(bool hovered, bool isDark) const;
  void paintEvent(QPaintEvent* event) override;
  // Draws the title in `label` (the button less its padding), in the face's text colour.
  virtual void paintLabel(QPainter& painter, const QRectF& label, const ZelvoraWorkspaceButtonFace& face);
  // Where the title's baseline goes in a space `height` high.
  double titleBaseline(double height) const;

 private:
  bool primary_;
  bool typography_ = false;
};
