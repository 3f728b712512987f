/*
 * Works as a small state machine. showDetail and showCatalog either switch at once or record a
 * transition with its source frame, which then waits until the frame of its destination slot is
 * known. A zero-delay timer next starts three animated values, and a clock callback ends the move
 * and resets them. Progress and opacities are computed from the clock when asked for. While a
 * transition is set, both show calls are ignored.
 */
#pragma once
// Which page of a builder screen is selected, which detail page is present, and the move between
// the catalogue and a detail page: the kind's title flies from its catalogue row into the page's
// header (and back) while the page being left fades out and the page being entered fades in.
// The shell reports measured title frames; the move starts once the destination title is known.
// Under reduced motion, or before the source title was measured, the pages switch at once.
// Main thread only.

#include <QObject>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "Controls/WorkspaceMovingTitleFrame.hpp"
#include "Builders/WorkspaceBuilderTitleSlot.hpp"
#include "ChainPanels/ZelvoraBuilderTiming.hpp"
#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Observation/Published.hpp"

template <class Kind>
struct WorkspaceBuilderNavigationTransition {
  enum class Direction { detail, catalog };

  // Lets a delayed callback tell its own move from a later one.
  QUuid id;
  Kind kind;
  Direction direction;
  WorkspaceMovingTitleFrame source;
  // Known once the destination title has been measured; set at most once.
  std::optional<WorkspaceMovingTitleFrame> destination;

  // The slot the title flies to: the page header when opening a detail page, the catalogue row
  // when going back.
  WorkspaceBuilderTitleSlot<Kind> destinationSlot() const {
    return direction == Direction::detail ? WorkspaceBuilderTitleSlot<Kind>::header(kind)
                                          : WorkspaceBuilderTitleSlot<Kind>::rowOf(kind);
  }
  friend bool operator==(const WorkspaceBuilderNavigationTransition&, const WorkspaceBuilderNavigationTransition&) = default;
};

template <class Kind>
class WorkspaceBuilderNavigation {
 public:
  using Transition = WorkspaceBuilderNavigationTransition<Kind>;
  using Direction = typename Transition::Direction;
  using Slot = WorkspaceBuilderTitleSlot<Kind>;
  using Frames = std::unordered_map<Slot, WorkspaceMovingTitleFrame, typename Slot::Hash>;
  using TransitionChanged = std::function<void(bool)>;
  using DetailLanded = std::function<void(const Kind&)>;

  // Declared before the three published members because their initialisers refer to it.
  zelvora::ObjectWillChangePublisher objectWillChange;
  zelvora::Published<std::optional<Kind>> selected{objectWillChange};
  zelvora::Published<std::optional<Kind>> displayedDetail{objectWillChange};
  zelvora::Published<std::optional<Transition>> transition{objectWillChange};

  explicit WorkspaceBuilderNavigation(std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard())
      : clock_(std::move(clock)) {}
  // Tells a clock callback that is still pending to leave this object alone; the pending timer is
  // cancelled when task_ is destroyed.
  ~WorkspaceBuilderNavigation() { *alive_ = false; }
  WorkspaceBuilderNavigation(const WorkspaceBuilderNavigation&) = delete;
  WorkspaceBuilderNavigation& operator=(const WorkspaceBuilderNavigation&) = delete;

  // The moving title's way from source (0) to destination (1), and the two pages' opacities, now.
  double titleProgress() const { return titleProgress_.value(clock_->mediaTime()); }
  double outgoingOpacity() const { return outgoingOpacity_.value(clock_->mediaTime()); }
  double incomingOpacity() const { return incomingOpacity_.value(clock_->mediaTime()); }
  bool isAnimating() const {
    const double now = clock_->mediaTime();
    return titleProgress_.isRunning(now) || outgoingOpacity_.isRunning(now) || incomingOpacity_.isRunning(now);
  }
  // At rest the selection alone decides, 0 or 1. During a move the catalogue is the outgoing page
  // on the way to a detail and the incoming one on the way back; detailOpacity mirrors this.
  double catalogOpacity() const {
    if (!*transition) return *selected ? 0 : 1;
    return (*transition)->direction == Direction::detail ? outgoingOpacity() : incomingOpacity();
  }
  double detailOpacity() const {
    if (!*transition) return *selected ? 1 : 0;
    return (*transition)->direction == Direction::detail ? incomingOpacity() : outgoingOpacity();
  }
  const Frames& frames() const { return frames_; }
  bool hasTask() const { return task_ != nullptr; }

  void showDetail(const Kind& kind, bool reduceMotion, TransitionChanged onTransitionChanged, DetailLanded onDetailLanded) {
    if (*transition) return;
    const auto row = frames_.find(Slot::rowOf(kind));
    if (!reduceMotion && row != frames_.end()) {
      begin(kind, Direction::detail, row->second);
      selected = kind;
      displayedDetail = kind;
      onTransitionChanged(true);
      // Starts the move now if the header's frame is already in frames_; otherwise the next
      // updateTitleFrames that brings it does, using the callbacks passed to that call.
      beginTransitionIfReady(std::move(onTransitionChanged), std::move(onDetailLanded));
      return;
    }
    // The immediate switch reports the landing directly and never calls onTransitionChanged.
    selected = kind;
    displayedDetail = kind;
    onDetailLanded(kind);
  }

  void showCatalog(bool reduceMotion, TransitionChanged onTransitionChanged, DetailLanded onDetailLanded) {
    if (*transition || !*selected) return;
    const Kind kind = **selected;
    const auto header = frames_.find(Slot::header(kind));
    if (!reduceMotion && header != frames_.end()) {
      begin(kind, Direction::catalog, header->second);
      // Only the selection is cleared here. displayedDetail stays set so that the page is still
      // present while it fades out; resetAfterTransition clears it at the end.
      selected = std::nullopt;
      onTransitionChanged(true);
      beginTransitionIfReady(std::move(onTransitionChanged), std::move(onDetailLanded));
      return;
    }
    selected = std::nullopt;
    displayedDetail = std::nullopt;
  }

  void updateTitleFrames(Frames frames, TransitionChanged onTransitionChanged, DetailLanded onDetailLanded) {
    // The report replaces the whole map, so a slot missing from it counts as unmeasured.
    frames_ = std::move(frames);
    beginTransitionIfReady(std::move(onTransitionChanged), std::move(onDetailLanded));
  }

  // The shell went away: the move in progress is abandoned, the selection kept.
  void shellDidDisappear(const TransitionChanged& onTransitionChanged) {
    // Destroying the context cancels a start that has not run yet. An end callback already handed
    // to the clock finds no transition and returns.
    task_.reset();
    transition = std::nullopt;
    onTransitionChanged(false);
  }

 private:
  void begin(const Kind& kind, Direction direction, const WorkspaceMovingTitleFrame& source) {
    // The transition is published before the values are rewound to their starting points: title at
    // the source, outgoing page opaque, incoming page transparent.
    transition = Transition{QUuid::createUuid(), kind, direction, source, std::nullopt};
    titleProgress_.jumpTo(0);
    outgoingOpacity_.jumpTo(1);
    incomingOpacity_.jumpTo(0);
  }

  void beginTransitionIfReady(TransitionChanged onTransitionChanged, DetailLanded onDetailLanded) {
    // Once the destination is set, later frame reports neither retarget the move nor restart it.
    if (!*transition || (*transition)->destination) return;
    const auto destination = frames_.find((*transition)->destinationSlot());
    if (destination == frames_.end()) return;
    auto changed = **transition;
    changed.destination = destination->second;
    transition = changed;
    // The task yields once before it animates; destroying its context cancels it.
    task_ = std::make_unique<QObject>();
    QTimer::singleShot(0, task_.get(), [this, id = changed.id, onTransitionChanged, onDetailLanded] {
      // The move may have been abandoned or replaced between scheduling and this call.
      if (!*transition || (*transition)->id != id) return;
      const double now = clock_->mediaTime();
      const auto& standard = ZelvoraBuilderTiming::standard();
      const auto& quick = ZelvoraBuilderTiming::quick();
      titleProgress_.animateTo(1, now, standard.duration, standard.curve);
      outgoingOpacity_.animateTo(0, now, quick.duration, quick.curve);
      // The outgoing page starts fading at once, the incoming one only quickDelay later.
      incomingOpacity_.animateTo(1, now + ZelvoraBuilderTiming::quickDelay, quick.duration, quick.curve);
      // The animated values are not published members, so observers must be told explicitly that
      // they have started.
      objectWillChange.send();
      // The title's duration alone times the end; after it the page opacities come from the
      // selection again.
      clock_->afterAnimation(standard.duration, [this, alive = std::weak_ptr<bool>(alive_), id, onTransitionChanged,
                                                 onDetailLanded] {
        if (const auto living = alive.lock(); living && *living) finishTransition(id, onTransitionChanged, onDetailLanded);
      });
    });
  }

  void finishTransition(const QUuid& id, const TransitionChanged& onTransitionChanged, const DetailLanded& onDetailLanded) {
    if (!*transition || (*transition)->id != id) return;
    // Copied because resetAfterTransition clears the transition, while its direction and kind are
    // still needed below.
    const Transition finished = **transition;
    resetAfterTransition();
    task_.reset();
    onTransitionChanged(false);
    // A landing is reported only for a move to a detail page whose kind is still selected.
    if (finished.direction == Direction::detail && *selected == finished.kind) onDetailLanded(finished.kind);
  }

  void resetAfterTransition() {
    transition = std::nullopt;
    titleProgress_.jumpTo(0);
    outgoingOpacity_.jumpTo(1);
    incomingOpacity_.jumpTo(0);
    // After a return to the catalogue nothing is selected, so the faded page can go; after opening
    // a detail page it stays.
    if (!*selected) displayedDetail = std::nullopt;
  }

  std::shared_ptr<ZelvoraFrameClock> clock_;
  // The clock callback holds only a weak reference to this flag, so it can check it even after
  // this object is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  ZelvoraAnimatedValue titleProgress_{0};
  ZelvoraAnimatedValue outgoingOpacity_{1};
  ZelvoraAnimatedValue incomingOpacity_{0};
  Frames frames_;
  std::unique_ptr<QObject> task_;
};
