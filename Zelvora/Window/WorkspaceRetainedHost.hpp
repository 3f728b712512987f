#pragma once
// Keeps one workspace's view tree mounted for the window's whole life. The window root stacks the
// two hosts over the same area and marks at most one active; turning inactive only hides and
// disables the host (it stays shown and enabled while a switch runs, so its switch items can fade),
// sets the workspace's active flag and gives up the keyboard; nothing is rebuilt. Each update
// registers the host with the window's switch presentation under its workspace name, both read
// from the environment.

#include <QWidget>

class WorkspaceRetainedHost : public QWidget {
 public:
  // The host takes `content` as its one child, filling it.
  explicit WorkspaceRetainedHost(QWidget* content, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  // Replaces the content; the earlier one is deleted.
  void setContent(QWidget* content);
  bool isActive() const { return active_; }
  // Sets the flag and updates the host.
  void setActive(bool active);
  // Brings the flags and the registration in line with the flag and the switch now running.
  void refresh();
  // When the keyboard is in `outgoing`, moves it to this host's control under the same switch key
  // (the other workspace's heading word for the heading word), so that a switch made by keyboard
  // lands on the control in the same place; otherwise nothing.
  void takeKeyboardFrom(const WorkspaceRetainedHost& outgoing);

 private:
  QWidget* content_ = nullptr;
  bool active_ = false;
};
