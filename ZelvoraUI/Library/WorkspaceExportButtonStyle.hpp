#pragma once
// How the export sheet's buttons look: the sheet hands each button's label and action to the
// style, and shows the button the style makes. The sheet's creator chooses the styles; the plain
// and the workspace looks are the defaults.

#include <QAbstractButton>

#include <functional>

#include "Kit/ZelvoraButtonConfiguration.hpp"

struct WorkspaceExportButtonStyle {
  using Configuration = ZelvoraButtonConfiguration;

  std::function<QAbstractButton*(const Configuration&)> make;

  // A button with no look of its own: its label and nothing else.
  static WorkspaceExportButtonStyle plain();
  // The rounded workspace button with its own type, showing the title (a label widget is not
  // shown).
  static WorkspaceExportButtonStyle workspace(bool primary);
};
