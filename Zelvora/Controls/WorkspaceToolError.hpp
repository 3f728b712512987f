#pragma once
// The error line of a tool panel: Helvetica 13.76 in the accent red, wrapping within the width it
// is given and as tall as its lines, never cut.

#include <QLabel>

class WorkspaceToolError : public QLabel {
 public:
  explicit WorkspaceToolError(const QString& message, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void follow();
};
