#pragma once
// The pointer rule of every workspace button: the pointing hand while the button is enabled, and
// the disabled cursor's choice while it is not. Follows the button's enabled state for as long as
// the button lives.

#include "Controls/WorkspaceDisabledButtonCursor.hpp"

#include <QCursor>
#include <QObject>

class QWidget;

class WorkspaceButtonCursorModifier : public QObject {
 public:
  // Installs the rule on `widget`, which owns it.
  static WorkspaceButtonCursorModifier* apply(QWidget& widget, WorkspaceDisabledButtonCursor disabled);

  WorkspaceDisabledButtonCursor disabled() const { return disabled_; }
  // The pointer shown for an enabled flag.
  static QCursor cursor(bool enabled, WorkspaceDisabledButtonCursor disabled);
  // The not-allowed pointer, made once per process.
  static const QCursor& notAllowedCursor();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WorkspaceButtonCursorModifier(QWidget& widget, WorkspaceDisabledButtonCursor disabled);
  void follow();

  QWidget& widget_;
  WorkspaceDisabledButtonCursor disabled_;
};
