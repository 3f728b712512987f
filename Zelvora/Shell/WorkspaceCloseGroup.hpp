#pragma once
// The workspace models of one window answering as one: the shown workspace first, then the other.
// Each participant that has no approval yet, or whose approval is no longer current, is asked,
// brought to the front first when it may show something (so a window whose questions are answered
// stays on the workspace the user left it on); after every answer the walk starts again from the first participant with a
// fresh list, so a participant whose state a later one changed (the user saved through the later
// one's dialog) is asked again before the group agrees. The group keeps no list: it asks
// `orderedParticipants` every time. Its approval stays current while every listed participant's
// approval does and the group exists. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "Shell/WorkspaceCloseParticipant.hpp"

class WorkspaceCloseGroup : public WorkspaceCloseParticipant, public std::enable_shared_from_this<WorkspaceCloseGroup> {
 public:
  struct Participant {
    std::shared_ptr<WorkspaceCloseParticipant> participant;
    std::function<void()> activate;  // brings the participant's workspace to the front
  };

  static std::shared_ptr<WorkspaceCloseGroup> make(std::function<std::vector<Participant>()> orderedParticipants);

  QCoro::Task<std::optional<WorkspaceCloseApproval>> closeApproval(QWidget* window, bool isLastWindow) override;

 private:
  explicit WorkspaceCloseGroup(std::function<std::vector<Participant>()> orderedParticipants)
      : orderedParticipants_(std::move(orderedParticipants)) {}

  std::function<std::vector<Participant>()> orderedParticipants_;
};
