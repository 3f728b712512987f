/*
 * Asks a window's participants for approval one at a time until a pass finds every approval
 * current or one refuses. Answers collect in a map that the loop and the final approval share, and
 * firstToAsk judges it for both: it picks who is asked next, and later tells whether the group's
 * approval still holds.
 */
#include "Shell/WorkspaceCloseGroup.hpp"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <map>

namespace {

// Approvals by participant identity; the weak reference keeps a participant that went from lending
// its approval to a later one at the same address.
struct Stored {
  std::weak_ptr<WorkspaceCloseParticipant> participant;
  WorkspaceCloseApproval approval;
};
using Approvals = std::map<const WorkspaceCloseParticipant*, Stored>;

// The first participant without a current approval, or null when every one has one.
const WorkspaceCloseGroup::Participant* firstToAsk(const std::vector<WorkspaceCloseGroup::Participant>& participants,
                                                   const Approvals& approvals) {
  for (const auto& entry : participants) {
    const auto approval = approvals.find(entry.participant.get());
    // lock() gives null for a participant that is gone, so the mismatch is found before isCurrent
    // is called on its old approval.
    if (approval == approvals.end() || approval->second.participant.lock() != entry.participant ||
        !approval->second.approval.isCurrent()) {
      return &entry;
    }
  }
  return nullptr;
}

// Resumes from a timer, so control goes back to the event loop first.
QCoro::Task<> nextTurn() {
  auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(0));
  co_await std::move(sleeping);
}

}  // namespace

std::shared_ptr<WorkspaceCloseGroup> WorkspaceCloseGroup::make(std::function<std::vector<Participant>()> orderedParticipants) {
  return std::shared_ptr<WorkspaceCloseGroup>(new WorkspaceCloseGroup(std::move(orderedParticipants)));
}

QCoro::Task<std::optional<WorkspaceCloseApproval>> WorkspaceCloseGroup::closeApproval(QWidget* window, bool isLastWindow) {
  // Held across the awaits, so the group survives even if its owner drops it meanwhile.
  const std::shared_ptr<WorkspaceCloseGroup> self = shared_from_this();
  const QPointer<QWidget> closing(window);
  auto approvals = std::make_shared<Approvals>();
  // If answering B changes A, the next pass returns A again; an empty list approves at once.
  while (true) {
    const std::vector<Participant> participants = self->orderedParticipants_();
    const Participant* next = firstToAsk(participants, *approvals);
    if (next == nullptr) break;
    const Participant entry = *next;
    bool activated = false;
    if (entry.activate && entry.participant->mayShowWhenAsked(isLastWindow)) {
      entry.activate();
      activated = true;
    }
    auto activationShown = nextTurn();
    co_await std::move(activationShown);
    if (closing != nullptr && closing->focusWidget() != nullptr) closing->focusWidget()->clearFocus();
    auto focusLeft = nextTurn();
    co_await std::move(focusLeft);
    // The edit the focus committed, or anything done meanwhile, may have given it a question.
    if (!activated && entry.activate && entry.participant->mayShowWhenAsked(isLastWindow)) {
      entry.activate();
      auto lateActivationShown = nextTurn();
      co_await std::move(lateActivationShown);
    }
    auto answer = entry.participant->closeApproval(closing, isLastWindow);
    std::optional<WorkspaceCloseApproval> approval = co_await std::move(answer);
    // One refusal ends the walk, and participants further down are not asked.
    if (!approval) co_return std::nullopt;
    (*approvals)[entry.participant.get()] = {entry.participant, std::move(*approval)};
  }
  // The list is fetched afresh at each check, so a participant added after the walk has no stored
  // approval and makes this one stale.
  co_return WorkspaceCloseApproval{[group = std::weak_ptr<WorkspaceCloseGroup>(self), approvals] {
    const auto alive = group.lock();
    return alive != nullptr && firstToAsk(alive->orderedParticipants_(), *approvals) == nullptr;
  }};
}
