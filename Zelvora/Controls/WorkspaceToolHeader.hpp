#pragma once
// The header of the application's tool panels: the kit's tool header with the modal close button,
// offered to accessibility as "Close <title in lower case>".

#include "Kit/ZelvoraWorkspaceToolHeader.hpp"

#include <functional>

class WorkspaceModalCloseButton;

class WorkspaceToolHeader : public ZelvoraWorkspaceToolHeader {
 public:
  WorkspaceToolHeader(const QString& title, std::function<void()> onClose, QWidget* parent = nullptr);
  WorkspaceModalCloseButton& closeButton() const { return *close_; }

 private:
  WorkspaceToolHeader(const QString& title, WorkspaceModalCloseButton* close, QWidget* parent);
  WorkspaceModalCloseButton* close_;
};
