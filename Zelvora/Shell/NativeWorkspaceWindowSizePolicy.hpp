#pragma once
// The size of a window's content area in points, as the window last reported it. Its readers
// decide what a size means: below 800 points wide a workspace's canvas counts as expanded, below
// 600 by 480 points the window is too small for a workspace.

struct NativeWorkspaceWindowSizePolicy {
  static constexpr double narrowWidth = 800;
  static constexpr double minimumWidth = 600;
  static constexpr double minimumHeight = 480;

  double width = 0;
  double height = 0;

  friend bool operator==(const NativeWorkspaceWindowSizePolicy&, const NativeWorkspaceWindowSizePolicy&) = default;
};
