/*
 * Runs the morph as a chain of steps. A step that lacks geometry stays in pendingStart_ and runs
 * again from the registry's geometry callback, installed by attach; a timed step waits on the
 * scheduler with its task number. Opening goes through open, capture, launch and runOpening and
 * ends in graphPaintApplied; closing goes through close, returnStep and runClosing and ends in
 * cancel. source_, destination_ and mapping_ carry the measured ends from step to step. An
 * exception caught while measuring, flying or revealing goes to fail, which returns to the menu
 * before reporting it.
 */
#include "CardTransitions/WorkspaceCardMorphController.hpp"

#include "CardTransitions/WorkspaceCardMorphTiming.hpp"

using Controller = WorkspaceCardMorphController;

Controller::WorkspaceCardMorphController(std::shared_ptr<WorkspaceCardMorphScheduler> scheduler,
                                         WorkspaceCardTransitionMapping::RandomSource random)
    : scheduler_(std::move(scheduler)), random_(std::move(random)) {}

Controller::~WorkspaceCardMorphController() = default;

Controller::Animation Controller::lastAnimation(const zelvora::Published<double>& value) const {
  const auto found = animations_.find(&value);
  return found == animations_.end() ? Animation::none : found->second;
}

void Controller::set(zelvora::Published<double>& value, double to, Animation animation) {
  // Recorded before the value changes, so code that runs in response to the assignment already
  // reads the animation meant for it.
  animations_[&value] = animation;
  value = to;
}

bool Controller::isTransitioning() const {
  return *phase_ != Phase::menu && *phase_ != Phase::selected;
}

// The catalogue stays through preparing and opening, while it is measured and fades out, and is
// back from preparingReturn on, when the card has to be measured again.
bool Controller::showsCatalog() const {
  return *phase_ != Phase::revealing && *phase_ != Phase::selected;
}

// Numbers start at 1, so 0 can mean that none runs. If task 3 is cancelled and task 4 starts, a
// callback still holding 3 fails taskIsCurrent and does nothing.
int Controller::startTask() {
  task_ = ++nextTask_;
  return task_;
}

void Controller::attach(WorkspaceCardMorphView* overlay) {
  if (overlay_ == overlay && registry_.root() == overlay) return;
  overlay_ = overlay;
  registry_.setRoot(overlay);
  registry_.setOnGeometryChange([self = QPointer<Controller>(this)] {
    if (self && self->pendingStart_) {
      // Copied because the step clears or replaces pendingStart_ while it runs, which would
      // otherwise destroy the function being executed along with its captures.
      const std::function<void()> step = self->pendingStart_;
      step();
    }
  });
  registry_.layoutChanged();
}

void Controller::fail(const ErrorHandler& onError) {
  // The exception is fetched first, so this must be called inside a catch block. The handler runs
  // after cancel and finds the controller in the menu phase.
  const std::exception_ptr error = std::current_exception();
  cancel();
  if (onError) onError(error);
}

void Controller::open(const std::string& cardID, bool reducedMotion, std::function<void()> select, DestinationProvider destination,
                      ErrorHandler onError) {
  if (isTransitioning()) return;
  paintHandoffToken_ = QUuid::createUuid();
  cardID_ = cardID;
  if (reducedMotion) {
    set(catalogOpacity_, 0, Animation::none);
    set(siblingOpacity_, 0, Animation::none);
    if (select) select();
    phase_ = Phase::selected;
    return;
  }
  // A card opened from `selected` starts afresh: the earlier card's geometry and pairs would
  // otherwise keep the capture step waiting.
  source_.reset();
  destination_.reset();
  mapping_.reset();
  phase_ = Phase::preparing;
  set(panelProgress_, 0, Animation::none);
  set(panelContentOpacity_, 0, Animation::none);
  set(graphOpacity_, 0, Animation::none);
  pendingStart_ = [self = QPointer<Controller>(this), select = std::move(select), destination = std::move(destination),
                   onError = std::move(onError)] {
    if (self) self->capture(select, destination, onError);
  };
  // Tried at once for a card that is already registered; otherwise pendingStart_ stays set for the
  // next geometry change.
  const std::function<void()> step = pendingStart_;
  step();
  registry_.layoutChanged();
}

void Controller::capture(std::function<void()> select, DestinationProvider destination, ErrorHandler onError) {
  if (*phase_ != Phase::preparing || source_ || !cardID_) return;
  std::optional<WorkspaceCardMorphRegistry::Source> found;
  try {
    found = registry_.source(*cardID_);
  } catch (...) {
    fail(onError);
    return;
  }
  if (!found) return;
  source_ = std::move(found);
  fromRect_ = source_->cardRect;
  toRect_ = std::nullopt;
  // Cleared before select, which may lay widgets out and so re-enter the geometry callback. The
  // arguments are by-value copies, so they outlive the closure dropped here.
  pendingStart_ = nullptr;
  if (select) select();
  pendingStart_ = [self = QPointer<Controller>(this), destination = std::move(destination), onError = std::move(onError)] {
    if (self) self->launch(destination, onError);
  };
  registry_.layoutChanged();
}

void Controller::launch(DestinationProvider destination, ErrorHandler onError) {
  if (!overlay_) return;
  std::optional<Destination> found;
  try {
    found = destination(overlay_);
  } catch (...) {
    fail(onError);
    return;
  }
  if (!found) return;
  pendingStart_ = nullptr;
  destination_ = std::move(found);
  toRect_ = destination_->panelRect;
  std::vector<std::string> ids;
  for (const WorkspaceCardMorphNode& node : destination_->nodes) ids.push_back(node.id);
  mapping_ = WorkspaceCardTransitionMapping::make(source_ ? static_cast<int>(source_->nodes.size()) : 0, ids, random_);
  // The flight begins in this turn: begun a turn later, it came after the window had drawn the
  // catalogue once more, unchanged, and its first picture a frame later.
  runOpening(startTask(), std::move(onError));
}

void Controller::runOpening(int task, ErrorHandler onError) {
  if (!taskIsCurrent(task)) return;
  // Without an overlay there is nothing to fly, but the opening still runs its course: stopping
  // here would leave the controller preparing for good.
  if (overlay_ && source_ && destination_ && mapping_) {
    try {
      overlay_->flyNodes(*source_, *destination_, *mapping_, false);
    } catch (...) {
      fail(onError);
      return;
    }
  }
  phase_ = Phase::opening;
  set(catalogOpacity_, 0, Animation::fade);
  set(siblingOpacity_, 0, Animation::fade);
  set(panelProgress_, 1, Animation::curve);
  // Times add up from take-off: the reveal starts after the flight's 0.62 s, and if
  // revealDestination returns 0.3, the live graph is shown at 0.92 s. With nothing to reveal the
  // duration stays 0. Both callbacks check the task again, as cancel may have come in between.
  scheduler_->after(WorkspaceCardMorphTiming::flightDuration, this, [this, task, onError] {
    if (!taskIsCurrent(task)) return;
    phase_ = Phase::revealing;
    set(panelContentOpacity_, 1, Animation::fade);
    double duration = 0;
    try {
      if (overlay_ && destination_ && mapping_)
        duration = overlay_->revealDestination(*destination_, mapping_->matches, mapping_->enteringNodeIDs);
    } catch (...) {
      fail(onError);
      return;
    }
    scheduler_->after(duration, this, [this, task] {
      if (!taskIsCurrent(task)) return;
      // Set before the graph is made visible, so that a paint this brings about is already
      // accepted by graphPaintApplied.
      waitingForGraphPaint_ = true;
      set(graphOpacity_, 1, Animation::none);
      task_ = 0;
    });
  });
}

// A repeated report finds the flag down, and one with an old token does not match. The overlay's
// images go only now that the live graph has painted in their place. mapping_ is kept for the way
// back.
void Controller::graphPaintApplied(const QUuid& token) {
  if (!*waitingForGraphPaint_ || *phase_ != Phase::revealing || token != paintHandoffToken_) return;
  waitingForGraphPaint_ = false;
  if (overlay_) overlay_->clearMorph();
  // The flight has landed: its ends are measured again for the way back, and a dense chain's
  // destination holds the paints of every edge.
  source_.reset();
  destination_.reset();
  phase_ = Phase::selected;
}

void Controller::close(bool reducedMotion, DestinationProvider destination, std::function<void()> deselect,
                       std::function<void()> completed, ErrorHandler onError) {
  if (*phase_ != Phase::selected) return;
  if (reducedMotion || !cardID_) {
    if (deselect) deselect();
    cancel();
    if (completed) completed();
    return;
  }
  phase_ = Phase::preparingReturn;
  pendingStart_ = [self = QPointer<Controller>(this), destination = std::move(destination), deselect = std::move(deselect),
                   completed = std::move(completed), onError = std::move(onError)] {
    if (self) self->returnStep(destination, deselect, completed, onError);
  };
  registry_.layoutChanged();
}

// Tried again at geometry changes until the overlay, the card's source and the panel's destination
// are all there in one call. Until then nothing is stored, so an incomplete attempt leaves no
// trace.
void Controller::returnStep(DestinationProvider destination, std::function<void()> deselect, std::function<void()> completed,
                            ErrorHandler onError) {
  if (!overlay_ || !cardID_) return;
  std::optional<WorkspaceCardMorphRegistry::Source> source;
  std::optional<Destination> target;
  try {
    source = registry_.source(*cardID_);
    if (!source) return;
    target = destination(overlay_);
    if (!target) return;
  } catch (...) {
    fail(onError);
    return;
  }
  // The pairs made for the opening flight are used again; after showSelectedImmediately there are
  // none, so they are made here.
  if (!mapping_) {
    std::vector<std::string> ids;
    for (const WorkspaceCardMorphNode& node : target->nodes) ids.push_back(node.id);
    mapping_ = WorkspaceCardTransitionMapping::make(static_cast<int>(source->nodes.size()), ids, random_);
  }
  pendingStart_ = nullptr;
  source_ = std::move(source);
  destination_ = std::move(target);
  fromRect_ = source_->cardRect;
  toRect_ = destination_->panelRect;
  try {
    overlay_->flyNodes(*source_, *destination_, *mapping_, true);
  } catch (...) {
    fail(onError);
    return;
  }
  phase_ = Phase::returning;
  set(panelContentOpacity_, 0, Animation::fade);
  set(graphOpacity_, 0, Animation::fade);
  set(panelProgress_, 0, Animation::curve);
  const int task = startTask();
  scheduler_->after(WorkspaceCardMorphTiming::flightDuration, this,
                    [this, task, deselect = std::move(deselect), completed = std::move(completed)] {
                      runClosing(task, deselect, completed);
                    });
}

// The surface switches back 0.62 s after take-off, and at 0.84 s (0.62 + 0.22) cancel clears the
// overlay and completed is called. The plate is put at the card's place before deselect changes
// the layout.
void Controller::runClosing(int task, std::function<void()> deselect, std::function<void()> completed) {
  if (!taskIsCurrent(task)) return;
  phase_ = Phase::restoring;
  if (overlay_ && source_) overlay_->showCardPlate(source_->cardRect);
  if (deselect) deselect();
  set(catalogOpacity_, 1, Animation::fade);
  set(siblingOpacity_, 1, Animation::fade);
  if (overlay_) overlay_->landNodes();
  scheduler_->after(WorkspaceCardMorphTiming::fadeDuration, this, [this, task, completed = std::move(completed)] {
    if (!taskIsCurrent(task)) return;
    cancel();
    if (completed) completed();
  });
}

void Controller::showSelectedImmediately(const std::string& cardID) {
  if (*phase_ != Phase::menu) return;
  cardID_ = cardID;
  set(catalogOpacity_, 0, Animation::none);
  set(siblingOpacity_, 0, Animation::none);
  phase_ = Phase::selected;
}

// Works in every phase, also twice in a row. Task 0 disowns callbacks already scheduled, and the
// new token disowns a paint still on its way. The values go back to 1, as at construction; select,
// deselect and completed are not called from here.
void Controller::cancel() {
  task_ = 0;
  pendingStart_ = nullptr;
  if (overlay_) overlay_->clearMorph();
  waitingForGraphPaint_ = false;
  paintHandoffToken_ = QUuid::createUuid();
  phase_ = Phase::menu;
  for (zelvora::Published<double>* value : {&panelProgress_, &panelContentOpacity_, &graphOpacity_, &catalogOpacity_, &siblingOpacity_})
    set(*value, 1, Animation::none);
  fromRect_ = std::nullopt;
  toRect_ = std::nullopt;
  source_.reset();
  destination_.reset();
  mapping_.reset();
  cardID_.reset();
}
