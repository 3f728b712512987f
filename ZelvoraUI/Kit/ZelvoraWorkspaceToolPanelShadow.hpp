#pragma once
// The tool panel's drop shadow, cast only outside the panel's own frame. Inside the frame the card
// covers it, but for the cut-outs of its rounded corners: there a shadow cast downwards filled the
// square corners grey behind the rounded ones wherever the panel's parent ends at its frame (every
// sheet and dialog placed at the size of its panel), and showed nothing else of itself.

#include <QGraphicsDropShadowEffect>

class ZelvoraWorkspaceToolPanelShadow : public QGraphicsDropShadowEffect {
 public:
  using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

 protected:
  void draw(QPainter* painter) override;
};
