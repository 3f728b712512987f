#pragma once
// The small choice row of the workspace sidebars: the kit's option row whose options are plain
// text buttons, each a modal launch control "sidebar-option-<label>-<key>", so that focus can
// come back to the option that opened something. Clicking an option calls `action` with its key,
// also when it is already selected.

#include "Kit/ZelvoraWorkspaceOptionRow.hpp"

#include <functional>

class WorkspaceOptionRow : public ZelvoraWorkspaceOptionRow {
 public:
  WorkspaceOptionRow(const QString& label, const Options& options, const QString& selected,
                     std::function<void(const QString&)> action, QWidget* parent = nullptr);

  static QString launcherID(const QString& label, const QString& key);
};
