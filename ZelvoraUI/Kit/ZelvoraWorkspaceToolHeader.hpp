#pragma once
// The header line of a tool panel: the title in Helvetica 20.8 bold on a 22.464-point line box,
// a flexible space, and the caller's close control, all aligned to the top.

#include <QWidget>

class ZelvoraWorkspaceTextLine;

class ZelvoraWorkspaceToolHeader : public QWidget {
 public:
  ZelvoraWorkspaceToolHeader(const QString& title, QWidget* close, QWidget* parent = nullptr);
  ZelvoraWorkspaceTextLine* title() const { return title_; }

 private:
  ZelvoraWorkspaceTextLine* title_;
};
