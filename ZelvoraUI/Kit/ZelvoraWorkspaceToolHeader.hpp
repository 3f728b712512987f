#pragma once
// The header line of a tool panel: the title in Helvetica 20.8 bold on a 22.464-point line box,
// a flexible space, and the caller's close control, all aligned to the top.

#include <QLabel>
#include <QWidget>

class ZelvoraWorkspaceToolHeader : public QWidget {
 public:
  ZelvoraWorkspaceToolHeader(const QString& title, QWidget* close, QWidget* parent = nullptr);
  QLabel* title() const { return title_; }

 private:
  QLabel* title_;
};
