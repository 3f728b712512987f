// The presenters the controller calls and the frames that animate them: a lone or navigation
// step moves the walker along its edge, a playback span runs many steps as one animation, a
// catch-up jumps, and a cut ends whatever runs.
#include <algorithm>
#include <exception>

#include "NativeSimulationViewModel.hpp"

namespace zelvora {

// Only a weak reference goes in, and the strong one ends before the wait, so a pending
// presentation doesn't keep the view model alive. The answer is true once the walker arrives and
// false when a cut ends the motion or the view model is already gone.
QCoro::Task<bool> NativeSimulationViewModel::presentTransition(std::weak_ptr<NativeSimulationViewModel> weak,
                                                               NativeSimulationPresentationStep step) {
  NativeSimulationAwaiter awaiter;
  if (const auto self = weak.lock()) awaiter = self->beginTransition(step);
  else co_return false;
  // Nothing of the view model is touched after the wait: it may be gone by then.
  co_return co_await awaiter;
}

// Works as presentTransition() does, with beginSpan() supplying the awaiter. True also covers a
// span that stopped at a boundary.
QCoro::Task<bool> NativeSimulationViewModel::presentSpan(std::weak_ptr<NativeSimulationViewModel> weak,
                                                         std::shared_ptr<Span> span) {
  NativeSimulationAwaiter awaiter;
  if (const auto self = weak.lock()) awaiter = self->beginSpan(span);
  else co_return false;
  co_return co_await awaiter;
}

std::uint64_t NativeSimulationViewModel::beginPresentation() {
  // Highlights already fading are kept, so the edge of the previous step dims out while the next
  // step starts.
  cut(true);
  return presentationToken_;
}

// Ends a motion and a span alike, answers both false and puts the walker back on the state of the
// controller's snapshot. The token goes up first, so callbacks made for the earlier presentation
// no longer match.
void NativeSimulationViewModel::cut(bool keepingFadingHighlights) {
  ++presentationToken_;
  // The awaiters are copied out before the reset and resolved last, because resolving one may run
  // code that begins another presentation, which must find this one fully cleared.
  Answers answers;
  if (motion_) answers.emplace_back(motion_->awaiter, false);
  if (spanState_) answers.emplace_back(spanState_->awaiter, false);
  motion_.reset();
  spanState_.reset();
  // A highlight without a fade start was still waiting for the motion or span that has just been
  // dropped. Nothing would start its fade later, so it goes even when the fading ones stay.
  if (keepingFadingHighlights)
    std::erase_if(highlights_, [](const Highlight& highlight) { return !highlight.light.fadeStart; });
  else highlights_.clear();
  presentationStep_ = std::nullopt;
  distributionPreview_ = std::nullopt;
  const auto simulation = control();
  const std::optional<NativeSimulationSnapshot> snapshot =
      simulation ? std::optional(simulation->snapshot().value()) : std::nullopt;
  // Without a controller the walker stays on the state it shows. edgeIntensities() also erases
  // finished highlights, so the check below for remaining ones has to come after this.
  setWalker({snapshot ? snapshot->currentStateID : shownWalker().stateID, std::nullopt, true, edgeIntensities(clock->now())});
  if (snapshot) {
    presentedCursor_ = snapshot->cursorStep;
    timelinePosition_ = static_cast<double>(snapshot->cursorStep);
  }
  if (!highlights_.empty()) ensureFrameHandler();
  for (auto& [awaiter, answer] : answers) awaiter.resolve(answer);
}

// The route cache is emptied by setGraph() when the drawing changes, so the routes in it belong to
// the snapshot passed along with it.
std::optional<NativeSimulationWalkerPath> NativeSimulationViewModel::path(const NativeSimulationTransition& transition,
                                                                          Direction direction) {
  if (!snapshotGraph_) return std::nullopt;
  return NativeSimulationWalkerPath::resolve(*snapshotGraph_, transition, direction, routes_);
}

NativeSimulationAwaiter NativeSimulationViewModel::beginTransition(const NativeSimulationPresentationStep& step) {
  const std::uint64_t token = beginPresentation();
  presentationStep_ = step;
  // Going from step 5 to step 4 is backward: the walker leaves the transition's toStateID and
  // reaches its fromStateID.
  const Direction direction = step.toStep > step.fromStep ? Direction::forward : Direction::backward;
  const bool forward = direction == Direction::forward;
  Motion motion;
  motion.step = step;
  motion.start = clock->now();
  motion.path = path(step.transition, direction);
  motion.leaving = forward ? step.transition.fromStateID : step.transition.toStateID;
  motion.reaching = forward ? step.transition.toStateID : step.transition.fromStateID;
  motion.timing = NativeSimulationMotion::of(step);
  motion.token = token;
  // Copied before the motion is moved, since arrive() may reset motion_ before this method
  // returns.
  const NativeSimulationAwaiter awaiter = motion.awaiter;
  motion_ = std::move(motion);

  Answers answers;
  // With reduced motion the walker arrives within this call, with no highlight and no frame, so
  // the awaiter is resolved before the caller gets it.
  if (reduceMotion()) {
    arrive(motion_->start, answers);
  } else {
    if (motion_->path)
      motion_->highlight = addHighlight(motion_->path->edgeID, motion_->start, step.highlightLead, motion_->timing.edgeDecay);
    setWalker({motion_->leaving, std::nullopt, false, edgeIntensities(motion_->start)});
    ensureFrameHandler();
    motionFrame(motion_->start, answers);
  }
  for (auto& [resolved, answer] : answers) resolved.resolve(answer);
  return awaiter;
}

void NativeSimulationViewModel::motionFrame(double time, Answers& answers) {
  const Motion& motion = *motion_;
  const double elapsed = time - motion.start;
  // arrive() resets motion_, which the reference above points into, so nothing may read the motion
  // after that call.
  if (elapsed >= motion.timing.arrivalTime()) {
    arrive(time, answers);
    return;
  }
  NativeSimulationWalker moving = shownWalker();
  moving.stateID = motion.leaving;
  moving.arrived = false;
  // Until the progress rises above zero, or when no path was found, there is no point and the
  // walker is drawn on the state it leaves.
  moving.point = motion.path && motion.timing.progress(elapsed) > 0
                     ? std::optional(motion.path->point(motion.timing.eased(elapsed)))
                     : std::nullopt;
  setWalker(std::move(moving));
}

void NativeSimulationViewModel::arrive(double, Answers& answers) {
  Motion motion = std::move(*motion_);
  motion_.reset();
  // The fade counts from the planned arrival, not from the frame that noticed it. With start 10.0
  // and arrival time 0.5, a frame at 10.52 still sets the fade start to 10.5.
  fadeHighlight(motion.highlight, motion.start + motion.timing.arrivalTime());
  const double now = clock->now();
  setWalker({motion.reaching, std::nullopt, true, edgeIntensities(now)});
  presentedCursor_ = motion.step.toStep;
  timelinePosition_ = static_cast<double>(motion.step.toStep);
  std::optional<NativeSimulationObservation> preview;
  if (const auto simulation = control()) {
    try {
      std::optional<NativeSimulationPendingVisit> pending;
      // A step beyond the timeline's head has no visit there yet, so it is handed over as pending.
      // With the head at 7, arriving at 8 needs this, while arriving at 7 or going back doesn't.
      if (motion.step.toStep > simulation->snapshot()->timelineHead)
        pending = NativeSimulationPendingVisit{motion.step.toStep, motion.reaching};
      preview = simulation->previewObservation(motion.step.toStep, false, pending);
    } catch (const std::exception&) {
    }
  }
  distributionPreview_ = std::move(preview);
  presentationStep_ = std::nullopt;
  // Only queued here: the caller resolves it once its own state is settled.
  answers.emplace_back(motion.awaiter, true);
}

NativeSimulationAwaiter NativeSimulationViewModel::beginSpan(const std::shared_ptr<Span>& span) {
  const std::uint64_t token = beginPresentation();
  // The span holds this callback, so capturing the span strongly would make it own itself. The
  // token keeps a late speed change from touching a newer presentation.
  span->onRetime = [weak = weak_from_this(), weakSpan = std::weak_ptr<Span>(span), token](double speed) {
    const auto self = weak.lock();
    const auto retimed = weakSpan.lock();
    if (!self || !retimed || !self->spanState_ || self->spanState_->span != retimed || self->spanState_->token != token)
      return;
    // The count reached so far becomes the new origin, so a span at 12.5 steps goes on from 12.5
    // at the new speed.
    self->spanState_->anchor = {self->clock->now(), retimed->lastVirtualCount, speed};
  };
  SpanState state;
  state.span = span;
  state.token = token;
  state.anchor = {clock->now(), 0, span->speed};
  state.reducedMotion = reduceMotion();
  const NativeSimulationAwaiter awaiter = state.awaiter;
  spanState_ = std::move(state);
  ensureFrameHandler();
  return awaiter;
}

void NativeSimulationViewModel::spanFrame(double time, Answers& answers) {
  SpanState& state = *spanState_;
  const std::shared_ptr<Span> span = state.span;
  const std::uint64_t token = state.token;
  // The anchor is set again at the first frame, so the time spent waiting for that frame doesn't
  // count as playback.
  if (!state.started) {
    state.started = true;
    state.anchor = {time, 0, span->speed};
    if (span->onStart) span->onStart();
    // onStart() may cut this span or begin another, which would leave the reference to the state
    // dangling.
    if (!spanState_ || spanState_->token != token) return;
  }
  const auto simulation = control();
  if (!simulation || !simulation->activePlaybackSpan(span) || !simulation->presentationVisible().value()) {
    // No cut clears the active edge here: it fades out like any other.
    fadeHighlight(state.activeHighlight, time, span->edgeDecay);
    finishSpan(false, answers);
    return;
  }
  const Span::Frame frame = span->frame(false, spanState_->anchor.fraction(time, span->count));
  // A refused boundary pauses the controller, which cuts the presentation.
  if (!spanState_ || spanState_->token != token) return;

  SpanState& current = *spanState_;
  const std::int64_t index = frame.activeIndex;
  const std::optional<NativeSimulationTransition> transition = simulation->transition(span->fromStep + index);
  const std::optional<NativeSimulationWalkerPath> activePath =
      transition ? path(*transition, Direction::forward) : std::nullopt;
  // The highlight changes only with the active step. If one frame goes from index 3 to index 6,
  // the edges of 4 and 5 are never lit.
  if (index != current.lastActiveIndex) {
    fadeHighlight(current.activeHighlight, time, span->edgeDecay);
    current.activeHighlight =
        activePath ? std::optional(addHighlight(activePath->edgeID, time, 0, span->edgeDecay)) : std::nullopt;
    current.lastActiveIndex = index;
  }
  // From step 20, with 3 steps completed and a virtual count of 3.4, the cursor shows 23 and the
  // timeline stands at 23.4.
  presentedCursor_ = span->fromStep + frame.completedCount;
  timelinePosition_ = static_cast<double>(span->fromStep) + frame.virtualCount;
  NativeSimulationWalker moving = shownWalker();
  if (frame.completed || frame.stoppedAtBoundary) {
    fadeHighlight(current.activeHighlight, time, span->edgeDecay);
    moving.stateID = simulation->stateID(presentedCursor_.value());
    moving.point = std::nullopt;
    moving.arrived = true;
    setWalker(std::move(moving));
    finishSpan(true, answers);
    return;
  }
  moving.stateID = transition ? std::optional(transition->fromStateID) : moving.stateID;
  moving.arrived = false;
  // Reduced motion leaves out the moving point, so the walker goes from state to state while the
  // edges still light up.
  moving.point = activePath && !current.reducedMotion ? std::optional(activePath->point(frame.localFraction))
                                                      : std::nullopt;
  setWalker(std::move(moving));
}

// Destroys the span's state, so references into it are invalid afterwards and callers return at
// once.
void NativeSimulationViewModel::finishSpan(bool answer, Answers& answers) {
  answers.emplace_back(spanState_->awaiter, answer);
  spanState_.reset();
}

// The cut comes first because it sets the walker and cursor from the snapshot, which the given
// step then overrides. A step with no known state shows the current one.
void NativeSimulationViewModel::catchUp(std::int64_t step) {
  cut();
  const auto simulation = control();
  std::optional<std::string> state = simulation ? simulation->stateID(step) : std::nullopt;
  if (!state && simulation) state = simulation->snapshot()->currentStateID;
  setWalker({state, std::nullopt, true, {}});
  presentedCursor_ = step;
  timelinePosition_ = static_cast<double>(step);
}

// One handler serves motions, spans and fading highlights. It holds the view model weakly, so the
// clock doesn't keep it alive.
void NativeSimulationViewModel::ensureFrameHandler() {
  if (frameToken_) return;
  frameToken_ = clock->addFrameHandler([weak = weak_from_this()](double time) {
    if (const auto self = weak.lock()) self->frame(time);
  });
}

void NativeSimulationViewModel::frame(double time) {
  const auto keep = shared_from_this();
  Answers answers;
  // The frame draws the walker in a draft and shows it once, at the end, when it changed.
  frameWalker_ = walker_.value();
  if (motion_) motionFrame(time, answers);
  if (spanState_) spanFrame(time, answers);
  NativeSimulationWalker drawn = std::move(*frameWalker_);
  frameWalker_.reset();
  // Computed after both drawing calls, so highlights they added or faded count in this frame. It
  // also erases finished ones, which lets the check below remove the handler.
  drawn.edgeIntensities = edgeIntensities(time);
  if (drawn != walker_.value()) walker_ = std::move(drawn);
  if (!motion_ && !spanState_ && highlights_.empty() && frameToken_) {
    clock->removeFrameHandler(*frameToken_);
    frameToken_.reset();
  }
  // Resolved after the handler is settled, so a presentation begun in response can register its
  // own.
  for (auto& [awaiter, answer] : answers) awaiter.resolve(answer);
}

// Within a frame this changes only the draft, so several calls lead to one update. Outside a frame
// an equal walker is not published again.
void NativeSimulationViewModel::setWalker(NativeSimulationWalker walker) {
  if (frameWalker_) *frameWalker_ = std::move(walker);
  else if (walker != walker_.value()) walker_ = std::move(walker);
}

std::uint64_t NativeSimulationViewModel::addHighlight(std::string edgeID, double start, double lead, double fade) {
  highlights_.push_back({++lastHighlight_, {std::move(edgeID), start, lead, std::nullopt, fade}});
  return lastHighlight_;
}

// The first fade start stands, so a repeated call doesn't restart the fade. An id whose highlight
// is already gone is ignored.
void NativeSimulationViewModel::fadeHighlight(std::optional<std::uint64_t> id, double time, std::optional<double> fade) {
  if (!id) return;
  for (Highlight& highlight : highlights_)
    if (highlight.id == *id && !highlight.light.fadeStart) {
      highlight.light.fadeStart = time;
      if (fade) highlight.light.fade = *fade;
    }
}

std::map<std::string, double> NativeSimulationViewModel::edgeIntensities(double time) {
  std::erase_if(highlights_, [time](const Highlight& highlight) { return highlight.light.isFinished(time); });
  std::map<std::string, double> lit;
  for (const Highlight& highlight : highlights_) {
    const double intensity = highlight.light.intensity(time);
    if (intensity <= 0) continue;
    // An edge crossed twice in quick succession can have two highlights: with 0.3 and 0.8 it shows
    // 0.8, not their sum.
    double& strongest = lit[highlight.light.edgeID];
    strongest = std::max(strongest, intensity);
  }
  return lit;
}

} // namespace zelvora
