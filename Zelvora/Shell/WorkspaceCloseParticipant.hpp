#pragma once
// What a workspace model answers when its window closes or the application quits. The answer may
// wait, for instance for the user's choice in a sheet on that window. When it is asked, the
// window's keyboard focus has just been taken away, so pending field edits are committed. On the
// last window (`isLastWindow`) it persists what must outlive the window without asking; otherwise
// it may ask. Nothing refuses, and the whole close or quit is cancelled; an approval agrees.
// Participants are told apart by identity. Main thread only.

#include <qcoro/qcorotask.h>

#include <optional>

#include "Shell/WorkspaceCloseApproval.hpp"

class QWidget;

class WorkspaceCloseParticipant {
 public:
  virtual ~WorkspaceCloseParticipant() = default;
  virtual QCoro::Task<std::optional<WorkspaceCloseApproval>> closeApproval(QWidget* window, bool isLastWindow) = 0;
  // Whether answering now may show something on the window (a question, an alert, a sheet), so
  // that the asker brings the participant's workspace to the front first; one that will answer
  // unseen is asked where it is.
  virtual bool mayShowWhenAsked(bool isLastWindow) const {
    (void)isLastWindow;
    return true;
  }
};
