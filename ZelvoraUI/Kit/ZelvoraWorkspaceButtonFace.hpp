#pragma once
// The looks of the two workspace buttons: the rounded workspace button (filled accent when
// primary, outlined surface otherwise) and the capsule canvas button. Both lift a hovered button
// by one point, easing between the looks as the pointer comes and goes; a disabled workspace button is drawn at 0.42 opacity, a disabled canvas button
// only loses its hover look.

#include <QColor>

struct ZelvoraWorkspaceButtonFace {
  QColor fill;
  QColor overlay;  // laid over the fill; transparent for none
  QColor outline;
  QColor text;
  QColor shadow;  // transparent for none
  double opacity = 1;
  double lift = 0;

  static ZelvoraWorkspaceButtonFace workspace(bool primary, bool enabled, bool hovered, bool isDark);
  // The simulator stage's buttons: the workspace look, drawn at `disabledOpacity` while disabled.
  static ZelvoraWorkspaceButtonFace simulator(bool primary, bool enabled, bool hovered, bool isDark,
                                              double disabledOpacity);
  static ZelvoraWorkspaceButtonFace canvas(bool enabled, bool hovered, bool pressed, bool reducedMotion, bool isDark);
  // The look `amount` of the way from `from` to `to` (colours mixed premultiplied, so a colour
  // fading in from clear keeps its hue).
  static ZelvoraWorkspaceButtonFace blend(const ZelvoraWorkspaceButtonFace& from, const ZelvoraWorkspaceButtonFace& to,
                                          double amount);
  // The shadow of a hovered canvas button: sRGB 15, 18, 24 at 0.12 (clear otherwise).
  static QColor canvasShadow(bool hovered) { return QColor(15, 18, 24, hovered ? 31 : 0); }
};
