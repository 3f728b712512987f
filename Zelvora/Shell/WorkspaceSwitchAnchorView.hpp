#pragma once
// Marks where a switch item sits in its workspace: an invisible widget of the item's size under
// the item's key, found when a switch captures the anchors of a workspace. It never takes pointer
// input.

#include <QWidget>

class WorkspaceSwitchAnchorView : public QWidget {
 public:
  explicit WorkspaceSwitchAnchorView(QWidget* parent = nullptr);
  QString key;
};
