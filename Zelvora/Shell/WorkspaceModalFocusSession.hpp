#pragma once
// What is remembered about one opening of one workspace modal: whether its launch control had
// keyboard focus with its ring, whether the modal ended through its confirming action or through
// Escape, and how to give focus back to the launch control. Shared by the focus registry, the
// modal's owner and the modal host. Main thread only.

#include <functional>

struct WorkspaceModalFocusSession {
  bool openerWasTabFocused = false;
  bool completed = false;  // set by the owner when the modal ends through its confirming action
  bool escaped = false;    // set by the modal host when Escape is pressed in the modal
  // Gives focus back to the launch control, with its ring when the argument is true; answers
  // whether the control took it.
  std::function<bool(bool showsRing)> restore;
  // Gives focus to the control registered under the launch control's id in its place, when the
  // launch control went while the modal was up and was made anew (a rebuilt row); answers whether
  // it took it.
  std::function<bool(bool showsRing)> restoreReplacement;

  // The ring comes back only for a modal opened from the keyboard and dismissed neither by its
  // confirming action nor by Escape.
  bool restoresRing() const { return openerWasTabFocused && !completed && !escaped; }
};
