#pragma once
// The style of the buttons floating over a canvas: the kit's capsule canvas face at a fixed or
// the label's width, rising one point while the pointer rests on an enabled button (not under
// reduced motion), the pointing hand even when disabled, and optionally the "beta1" badge, its
// 28-point frame at the face's top trailing corner moved 18 points right and 18 up, drawn over
// everything beside the button and never taking a click. While the pointer is over the button its label widget sees
// `WorkspaceCanvasButtonHoveredKey` true in its environment.

#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"

#include <functional>
#include <optional>

inline constexpr const char* WorkspaceCanvasButtonHoveredKey = "WorkspaceCanvasButtonHoveredKey";

struct WorkspaceCanvasButtonStyle {
  std::optional<double> width;
  double height = 34;
  bool typography = false;
  bool showsBetaBadge = false;

  // A button titled `title`, or showing `label` (a widget laid centred over the face) instead.
  ZelvoraWorkspaceCanvasButton* makeBody(const QString& title, std::function<void()> action, QWidget* label = nullptr,
                                         QWidget* parent = nullptr,
                                         std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard()) const;

  // Whether the canvas button around `label` has the pointer over it.
  static bool isHovered(const QWidget* label);
  // The badge of a button made with showsBetaBadge; none otherwise.
  static QWidget* badge(const ZelvoraWorkspaceCanvasButton& button);
};
