#pragma once
// A workspace window that comes to the front with no control holding the keyboard keeps it itself,
// so that no control is focused before the user chooses one: Qt would otherwise hand the keyboard to
// the first control of its Tab chain (the canvas's Clear button), where Space or Return pressed it.
// Tab and Shift+Tab pressed then start at the first or the last control in reading order. Lives as a
// child of the window it watches.

#include <QObject>

class QWidget;

class WorkspaceWindowKeyboardStart : public QObject {
 public:
  explicit WorkspaceWindowKeyboardStart(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
};
