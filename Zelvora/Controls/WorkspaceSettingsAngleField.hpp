#pragma once
// The small borderless field of the graph settings' angle intervals. Every keystroke goes to the
// text binding and the field shows what the binding holds afterwards, so a refused keystroke
// vanishes at once; the keyboard focus follows the focus binding both ways (taken one turn later,
// once the field is in a window, enabled and shown, with the caret after the last character); a
// press anywhere else in the same window ends the editing; Return submits.

#include "Controls/WorkspaceSettingsAngleInput.hpp"

#include <QLineEdit>

class WorkspaceSettingsAngleField : public QLineEdit {
 public:
  explicit WorkspaceSettingsAngleField(QWidget* parent = nullptr);
  ~WorkspaceSettingsAngleField() override;

  // The update pass.
  void apply(const WorkspaceSettingsAngleInput& description);
  // Stops everything before the field goes: the deferred focus does nothing any more.
  void dismantle();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void textChanged();
  void focusIfNeeded();
  void focusNow();

  WorkspaceSettingsAngleInput description_;
  bool active_ = true;
  bool monitoring_ = false;
};
