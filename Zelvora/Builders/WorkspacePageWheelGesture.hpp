#pragma once
// Turns vertical scrolling over a paged area into page steps: every 80 points of travel in one
// direction is one step, +1 towards the content's end, -1 towards its start.

#include <optional>

enum class WorkspacePageWheelDeltaUnit { points, lines, pages };

// One scroll event, its deltas with their signs inverted (positive deltaY pages forward).
struct WorkspacePageWheelSample {
  double deltaX = 0;
  double deltaY = 0;
  WorkspacePageWheelDeltaUnit unit = WorkspacePageWheelDeltaUnit::points;
  double pageHeight = 0;
  // True for inertial events, false for events of the finger or wheel, none when the input says nothing.
  std::optional<bool> isMomentum;
};

struct WorkspacePageWheelStep {
  bool consumed = false;
  std::optional<int> page;
  friend bool operator==(const WorkspacePageWheelStep&, const WorkspacePageWheelStep&) = default;
};

struct WorkspacePageWheelGesture {
  double travel = 0;
  int direction = 0;
  // After a page step of input without momentum information, until the gesture is released.
  bool locked = false;
  // Milliseconds after which the next event starts a fresh gesture.
  std::optional<double> releaseAt;

  static constexpr double pageTravel = 80;
  static constexpr double lineHeight = 16;
  static constexpr double releaseMilliseconds = 100;

  void reset() { *this = WorkspacePageWheelGesture{}; }
  WorkspacePageWheelStep step(const WorkspacePageWheelSample& sample, bool canPage, double milliseconds);
};
