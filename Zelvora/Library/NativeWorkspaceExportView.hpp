#pragma once
// The application's host of the export sheet, shown by both workspaces on their export route: the
// sheet of the view library with the application's two button looks (the plain workspace button,
// which keeps the pointer cursor while disabled, and the primary workspace button with the
// workspace typography) and its export action shown as the sheet makes it.

#include <functional>
#include <memory>

#include "Library/WorkspaceExportView.hpp"

class NativeWorkspaceExportView : public WorkspaceExportView {
 public:
  // `onComplete` may be empty: the sheet then calls nothing after an export.
  NativeWorkspaceExportView(std::shared_ptr<WorkspaceExportController> controller, std::function<void()> onClose,
                            std::function<void()> onComplete, QWidget* parent = nullptr);

  static WorkspaceExportButtonStyle plainButtonStyle();
  static WorkspaceExportButtonStyle primaryButtonStyle();
};
