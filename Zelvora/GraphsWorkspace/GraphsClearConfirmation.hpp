#pragma once
// The content of the graphs workspace's clear panel: the question "Clear graph?" and, at the
// trailing edge, Confirm and Cancel.

#include <QWidget>

#include <functional>

class ZelvoraWorkspaceButton;

class GraphsClearConfirmation : public QWidget {
 public:
  GraphsClearConfirmation(std::function<void()> onConfirm, std::function<void()> onCancel, QWidget* parent = nullptr);

  ZelvoraWorkspaceButton* confirmButton() const { return confirm_; }
  ZelvoraWorkspaceButton* cancelButton() const { return cancel_; }

 private:
  ZelvoraWorkspaceButton* confirm_;
  ZelvoraWorkspaceButton* cancel_;
};
