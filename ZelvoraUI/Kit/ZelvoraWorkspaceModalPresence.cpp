/*
 * Drives a modal slot by publishing its state and booking the next step with the frame clock. A
 * fading present waits for an anchor in a window, then one frame, before the entrance; a fading
 * dismiss runs its time, waits two frames and unmounts. There is a single frame wait at a time,
 * and present, dismiss and unmount raise the generation so that steps booked earlier lapse.
 * Observers read the phase when the opacity changes, so the order of the assignments matters.
 */
#include "Kit/ZelvoraWorkspaceModalPresence.hpp"

std::shared_ptr<ZelvoraWorkspaceModalPresence> ZelvoraWorkspaceModalPresence::create(std::shared_ptr<ZelvoraFrameClock> clock) {
  // The constructor is private, which rules out make_shared; the shared pointer is needed for
  // weak_from_this to work.
  return std::shared_ptr<ZelvoraWorkspaceModalPresence>(new ZelvoraWorkspaceModalPresence(std::move(clock)));
}

bool ZelvoraWorkspaceModalPresence::anchorHasWindow() const {
  auto anchor = anchor_.lock();
  // An expired anchor or one with an empty callback counts as having no window.
  return anchor != nullptr && anchor->hasWindow && anchor->hasWindow();
}

void ZelvoraWorkspaceModalPresence::dropPendingFrameWork() {
  link_.reset();
  afterCallbacks_ = nullptr;
  remainingCallbacks_ = 0;
}

void ZelvoraWorkspaceModalPresence::waitFrames(int count, std::function<void()> action) {
  dropPendingFrameWork();
  remainingCallbacks_ = count;
  afterCallbacks_ = std::move(action);
  // The link's callback holds the presence weakly, so a pending wait does not keep it alive.
  std::weak_ptr<ZelvoraWorkspaceModalPresence> weak = weak_from_this();
  link_ = clock_->startLink([weak](double) {
    if (auto self = weak.lock()) self->tick();
  });
}

void ZelvoraWorkspaceModalPresence::tick() {
  // With a count of 2 the first tick leaves 1 and returns; the second reaches 0 and runs the
  // action.
  if (--remainingCallbacks_ > 0) return;
  // Moved out before the wait is dropped, since dropping clears it and the action may begin a wait
  // of its own.
  auto action = std::move(afterCallbacks_);
  dropPendingFrameWork();
  if (action) action();
}

std::function<void()> ZelvoraWorkspaceModalPresence::guarded(std::uint64_t generation,
                                                             std::function<void(ZelvoraWorkspaceModalPresence&)> body) {
  std::weak_ptr<ZelvoraWorkspaceModalPresence> weak = weak_from_this();
  return [weak, generation, body = std::move(body)] {
    auto self = weak.lock();
    if (self != nullptr && self->generation_ == generation) body(*self);
  };
}

void ZelvoraWorkspaceModalPresence::present(bool usesFade, bool reducedMotion) {
  ++generation_;
  dropPendingFrameWork();
  usesFade_ = usesFade;
  reducedMotion_ = reducedMotion;
  isMounted = true;
  blurRadius = usesFade ? 0 : restingBlur;
  opacity = usesFade ? 0 : 1;
  phase = usesFade ? Phase::mounting : Phase::shown;
  if (usesFade) beginEntrance();
}

void ZelvoraWorkspaceModalPresence::beginEntrance() {
  // Without a window the slot stays in mounting, and setAnchor tries again later.
  if (*phase != Phase::mounting || !anchorHasWindow()) return;
  const auto generation = generation_;
  waitFrames(1, guarded(generation, [generation](ZelvoraWorkspaceModalPresence& self) { self.enter(generation); }));
}

void ZelvoraWorkspaceModalPresence::enter(std::uint64_t generation) {
  if (*phase != Phase::mounting) return;
  blurRadius = restingBlur;
  // The phase comes before the opacity so that a follower sees the 1 as an entrance to ease.
  phase = Phase::entering;
  opacity = 1;
  clock_->afterAnimation(reducedMotion_ ? reducedFadeSeconds : fadeSeconds,
                         guarded(generation, [](ZelvoraWorkspaceModalPresence& self) {
                           if (*self.phase == Phase::entering) self.phase = Phase::shown;
                         }));
}

void ZelvoraWorkspaceModalPresence::dismiss(bool immediately) {
  if (!*isMounted) return;
  if (immediately || !usesFade_ || reducedMotion_) {
    unmount();
    return;
  }
  // A repeated dismiss lets the running exit go on, while an immediate one has already unmounted
  // above.
  if (isExiting()) return;
  const auto generation = ++generation_;
  dropPendingFrameWork();
  // A slot dismissed while still mounting has opacity 0 and blur 0; setting the resting values
  // first makes the exit step down from 1 and 4 in every case.
  opacity = 1;
  blurRadius = restingBlur;
  phase = Phase::exiting;
  opacity = 0;
  blurRadius = 0;
  clock_->afterAnimation(fadeSeconds, guarded(generation, [generation](ZelvoraWorkspaceModalPresence& self) {
                           if (!self.isExiting()) return;
                           self.phase = Phase::settling;
                           // Frames cannot be counted without a window, so the slot is removed now
                           // rather than left settling.
                           if (!self.anchorHasWindow()) {
                             self.unmount();
                             return;
                           }
                           self.waitFrames(2, self.guarded(generation, [](ZelvoraWorkspaceModalPresence& presence) {
                             if (presence.isExiting()) presence.unmount();
                           }));
                         }));
}

void ZelvoraWorkspaceModalPresence::unmount() {
  ++generation_;
  dropPendingFrameWork();
  opacity = 0;
  blurRadius = 0;
  isMounted = false;
  // Hidden is published last, when the other values are already cleared.
  phase = Phase::hidden;
}

void ZelvoraWorkspaceModalPresence::detach() {
  unmount();
  anchor_.reset();
}

void ZelvoraWorkspaceModalPresence::setAnchor(std::shared_ptr<Anchor> anchor) {
  anchor_ = anchor;
  // A wait already under way is kept, so setting the anchor again does not restart the count.
  if (*phase == Phase::mounting && link_ == nullptr) beginEntrance();
}

void ZelvoraWorkspaceModalPresence::releaseAnchor(const Anchor* anchor) {
  // Only the current anchor can be released, so a late call from an earlier view cannot drop its
  // successor's.
  if (anchor == nullptr || anchor_.lock().get() != anchor) return;
  anchor_.reset();
  dropPendingFrameWork();
  // An exit ends here, but a mounting slot stays and resumes with the next anchor.
  if (isExiting()) unmount();
}
