#pragma once
// The content of a workspace's clear panel: its question in Helvetica 20.8 bold and, below it
// (`rowTopPadding` further down), Confirm (primary) and Cancel at the trailing edge.

#include <QString>
#include <QWidget>

#include <functional>

class ZelvoraWorkspaceButton;

class WorkspaceClearConfirmation : public QWidget {
 public:
  WorkspaceClearConfirmation(const QString& question, std::function<void()> onConfirm, std::function<void()> onCancel,
                             int rowTopPadding = 0, QWidget* parent = nullptr);

  ZelvoraWorkspaceButton* confirmButton() const { return confirm_; }
  ZelvoraWorkspaceButton* cancelButton() const { return cancel_; }

 private:
  ZelvoraWorkspaceButton* confirm_;
  ZelvoraWorkspaceButton* cancel_;
};
