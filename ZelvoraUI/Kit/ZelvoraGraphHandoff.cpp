/*
 * Runs one chain drawing at a time between two rectangles, each turned into a transform by the fit
 * function. A start builds the drawing through the overlay and puts an Animation in active_; each
 * tick then goes through advance, moveTo and render, and finish ends it. prepareChain can lay the
 * drawing out on the pool beforehand, and the next startChain uses it if its inputs match. Turning
 * back keeps the same Animation and flips its direction. Everything but that pool work runs on the
 * calling thread.
 */
#include "Kit/ZelvoraGraphHandoff.hpp"

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Canvas/SharedChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "Kit/ZelvoraGraphHandoffError.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"
#include "View/CanvasPreparedScene.hpp"

#include <QFuture>
#include <QFutureInterface>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

// What a chain's drawing travels as.
NativeChainCanvasPresentation travelling(const NativeChainCanvasPresentation& presentation) {
  // Both prepareChain and startChain pass their presentation through here, so two that differ only
  // in grid, state, walker, opacity or blur still match in madeFor.
  NativeChainCanvasPresentation shown = presentation;
  shown.showGrid = false;
  shown.currentStateID.reset();
  shown.walkerPoint.reset();
  shown.walkerHaloIntensity.reset();
  shown.opacity = 1;
  shown.blurRadius = 0;
  return shown;
}

} // namespace

// A travelling drawing laid out and prepared on the pool, with what it was made from. Nothing in
// it is changed once the work has begun; the work holds copies of its own.
struct ZelvoraGraphHandoff::PreparedChain {
  SharedChainCanvasSnapshot snapshot;
  NativeChainCanvasStyle style;
  NativeChainCanvasPresentation presentation;
  CanvasViewport viewport;
  // None when building it failed: the hand-off then builds it itself, and meets the error there.
  QFuture<std::optional<CanvasPreparedScene>> scene;
  // Finished as the work on the pool ends. Apart from `scene`: taking a future's result resets the
  // state every copy of it shares, so a wait on a copy of `scene` could go on for good.
  QFutureInterface<void> done;

  // Exact equality on all four inputs, since the scene was laid out for just these. The snapshots
  // are compared only when the rest agree.
  bool madeFor(const ChainCanvasSnapshot& other, const NativeChainCanvasStyle& otherStyle,
               const NativeChainCanvasPresentation& otherPresentation, const CanvasViewport& otherViewport) const {
    return viewport == otherViewport && presentation == otherPresentation && style == otherStyle && snapshot == other;
  }
};

// The state of one run, times in seconds. elapsed stays within 0 and timing.duration; direction is
// 1 going forward and -1 once turned back, while opening keeps the value the run began with.
struct ZelvoraGraphHandoff::Animation {
  ZelvoraGraphHandoffMath::Transform from;
  ZelvoraGraphHandoffMath::Transform to;
  ZelvoraGraphHandoffMath::Transform base;
  bool opening = true;
  ZelvoraGraphHandoffTiming timing;
  std::optional<QRectF> clipRect;
  std::optional<QRectF> revealRect;
  std::function<void(const Frame&)> onFrame;
  std::function<void(Completion)> completion;
  double elapsed = 0;
  double direction = 1;
  double lastTime = 0;
};

ZelvoraGraphHandoff::ZelvoraGraphHandoff(std::shared_ptr<ZelvoraFrameClock> clock) : clock_(std::move(clock)) {}

ZelvoraGraphHandoff::~ZelvoraGraphHandoff() {
  *alive_ = false;
  // The overlay may already answer to another controller, which must keep its link.
  if (auto* overlay = view(); overlay != nullptr && overlay->controller() == this) overlay->forgetController();
}

// view_ becomes null by itself when the widget is destroyed, so callers test the result each time,
// even in the middle of an animation.
ZelvoraHandoffCanvasView* ZelvoraGraphHandoff::view() const { return static_cast<ZelvoraHandoffCanvasView*>(view_.data()); }
void ZelvoraGraphHandoff::setView(ZelvoraHandoffCanvasView* view) { view_ = view; }

void ZelvoraGraphHandoff::setPresentation(double interfaceOpacity, double panelOpacity, std::optional<double> blurRadius) {
  ZelvoraGraphHandoffMath::Presentation next{interfaceOpacity, panelOpacity, blurRadius};
  if (next != *presentation) presentation = next;
}

void ZelvoraGraphHandoff::prepareChain(const SharedChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style,
                                       const NativeChainCanvasPresentation& presentation, const QRectF& sourceRect,
                                       const ChainBounds& sourceViewport) {
  std::optional<CanvasViewport> viewport;
  try {
    // Worked out ahead of the start, because madeFor compares it with the viewport the overlay
    // hands to the builder.
    viewport = ZelvoraHandoffCanvasView::sceneViewport(sourceRect, sourceViewport, snapshot->bounds);
  } catch (const std::exception&) {
    // No drawing fits these rectangles; startChain meets the same error itself.
    prepared_.reset();
    return;
  }
  // The same drawing asked for again keeps the one on its way.
  if (prepared_ && prepared_->madeFor(*snapshot, style, travelling(presentation), *viewport)) return;
  // Letting go does not stop work already on the pool: it runs to its end on its own copies and
  // its result is dropped.
  prepared_.reset();
  auto prepared = std::make_shared<PreparedChain>(PreparedChain{snapshot, style, travelling(presentation), *viewport, {}, QFutureInterface<void>()});
  prepared->done.reportStarted();
  prepared->scene = QtConcurrent::run([snapshot, style, shown = prepared->presentation, layout = *viewport, done = prepared->done]() mutable {
    std::optional<CanvasPreparedScene> scene;
    try {
      scene.emplace(NativeChainGeometry::canvasScene(*snapshot, layout, style, shown));
      scene->prepare();
    } catch (...) {
      // An empty result sends startChain to its own build, where the exception is thrown to the
      // caller.
      scene.reset();
    }
    // Reported after a failure too, or a waiter on preparedChainFinished would never wake. It
    // comes just before the result is stored, so startChain still waits on `scene` itself.
    done.reportFinished();
    return scene;
  });
  prepared_ = std::move(prepared);
}

QFuture<void> ZelvoraGraphHandoff::preparedChainFinished() const {
  if (!prepared_) return QtFuture::makeReadyFuture();
  return prepared_->done.future();
}

void ZelvoraGraphHandoff::startChain(const ChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style,
                                     const NativeChainCanvasPresentation& chainPresentation,
                                     MarkovChainHandoffTiming destination, Request request) {
  const NativeChainCanvasPresentation shown = travelling(chainPresentation);
  // Taken out before start can throw, so a failed start uses the prepared drawing up as well.
  const std::shared_ptr<PreparedChain> prepared = std::exchange(prepared_, nullptr);
  // Called within start, before it returns.
  start(timing(destination), snapshot.bounds,
        [&](const CanvasViewport& viewport) {
          if (prepared && prepared->madeFor(snapshot, style, shown, viewport)) {
            prepared->scene.waitForFinished();
            if (std::optional<CanvasPreparedScene> scene = prepared->scene.takeResult()) return std::move(*scene);
          }
          return CanvasPreparedScene(NativeChainGeometry::canvasScene(snapshot, viewport, style, shown));
        },
        std::move(request));
}

void ZelvoraGraphHandoff::begin(ZelvoraGraphHandoffTiming timing, const ChainBounds& sceneBounds,
                                std::function<CanvasScene(const CanvasViewport&)> sceneBuilder, Request request) {
  start(std::move(timing), sceneBounds, [&](const CanvasViewport& viewport) { return CanvasPreparedScene(sceneBuilder(viewport)); },
        std::move(request));
}

void ZelvoraGraphHandoff::start(ZelvoraGraphHandoffTiming timing, const ChainBounds& sceneBounds,
                                const std::function<CanvasPreparedScene(const CanvasViewport&)>& sceneBuilder, Request request) {
  // Both checks come before anything is changed, so a refused start leaves a running animation as
  // it was.
  if (active_ != nullptr) throw ZelvoraGraphHandoffError(ZelvoraGraphHandoffError::alreadyRunning);
  auto* overlay = view();
  if (overlay == nullptr || !overlay->isVisible()) throw ZelvoraGraphHandoffError(ZelvoraGraphHandoffError::notAttached);
  const auto from = ZelvoraGraphHandoffMath::fit(request.sourceRect, request.sourceViewport);
  const auto to = ZelvoraGraphHandoffMath::fit(request.destinationRect, request.destinationViewport);
  // The scene is built once, for `base`; later frames only transform it. This can throw, and
  // active_ is still empty then, so the hand-off stays idle.
  const auto base = overlay->prepare(
      ZelvoraGraphHandoffMath::interpolatedClip(request.clipRect, request.revealRect, request.opening, 0),
      request.sourceRect, request.sourceViewport, sceneBounds, sceneBuilder, request.performance);

  auto animation = std::make_shared<Animation>();
  *animation = Animation{from, to, base, request.opening, std::move(timing), request.clipRect, request.revealRect,
                         std::move(request.onFrame), std::move(request.completion)};
  active_ = animation;
  isRunning = true;
  render(*animation);
  // An immediate request draws its first and last frames here, calling onFrame for both, and
  // completes before start returns. No link is made.
  if (request.immediate) {
    animation->elapsed = animation->timing.duration;
    render(*animation);
    finish(animation, animation->opening ? Completion::landedOpen : Completion::landedClosed);
    return;
  }
  // Read after the scene is built and the first frame drawn, so the time those took is not counted
  // as animation.
  animation->lastTime = clock_->mediaTime();
  std::weak_ptr<bool> alive = alive_;
  // The weak reference expires with this object, so a tick that comes later does not touch it.
  link_ = clock_->startLink([this, alive](double now) {
    if (!alive.expired()) advance(now);
  });
}

void ZelvoraGraphHandoff::render(Animation& animation) {
  // A zero duration counts as already at the end, which also avoids dividing by zero.
  const double raw = animation.timing.duration > 0 ? animation.elapsed / animation.timing.duration : 1;
  const double eased = ZelvoraGraphHandoffMath::easedProgress(raw);
  if (auto* overlay = view()) {
    const auto current = ZelvoraGraphHandoffMath::interpolate(animation.from, animation.to, eased);
    overlay->apply(ZelvoraGraphHandoffMath::relativeTransform(animation.base, current),
                   ZelvoraGraphHandoffMath::interpolatedClip(animation.clipRect, animation.revealRect, animation.opening, eased));
  }
  const auto values = animation.timing.presentation(animation.opening, raw, eased);
  setPresentation(values.interfaceOpacity, values.panelOpacity, values.blurRadius);
  // The last flag is set only for an opening turned back; a closing turned back leaves it false.
  if (animation.onFrame)
    animation.onFrame({raw, eased, animation.elapsed * 1000, values.interfaceOpacity, values.panelOpacity,
                       animation.opening, animation.opening && animation.direction < 0});
}

void ZelvoraGraphHandoff::moveTo(Animation& animation, double now) {
  // With a duration of 0.5, elapsed 0.2 and lastTime 10.0, a tick at 10.1 gives 0.3. Turned back
  // there, a tick at 10.2 gives 0.2 again. The clamp makes the ends exact, which the equality
  // tests in advance rely on.
  animation.elapsed =
      std::clamp(animation.elapsed + (now - animation.lastTime) * animation.direction, 0.0, animation.timing.duration);
  animation.lastTime = now;
  render(animation);
}

void ZelvoraGraphHandoff::advance(double now) {
  // A copy of its own keeps the animation alive while onFrame or finish clears active_.
  auto animation = active_;
  if (animation == nullptr) return;
  moveTo(*animation, now);
  // Turned back, it lands where it set out from.
  if (animation->direction < 0 && animation->elapsed == 0)
    finish(animation, animation->opening ? Completion::landedClosed : Completion::landedOpen);
  else if (animation->direction > 0 && animation->elapsed == animation->timing.duration)
    finish(animation, animation->opening ? Completion::landedOpen : Completion::landedClosed);
}

// Does nothing if the animation is no longer the active one, as when onFrame cancelled it during
// the same tick. Callers pass their own copy of the pointer, because active_ is reset here.
void ZelvoraGraphHandoff::finish(const std::shared_ptr<Animation>& animation, Completion completion) {
  if (active_ != animation) return;
  link_.reset();
  active_.reset();
  isRunning = false;
  // Called last, with the link gone and the state idle, so the completion may start another
  // hand-off.
  if (animation->completion) animation->completion(completion);
}

bool ZelvoraGraphHandoff::reverseOpening() { return turnBack(true); }
bool ZelvoraGraphHandoff::reverseClosing() { return turnBack(false); }

// An opening going forward gives true == true, a closing turned back false == false; the other two
// cases differ.
bool ZelvoraGraphHandoff::headsForPanel() const { return active_ != nullptr && active_->opening == (active_->direction > 0); }

bool ZelvoraGraphHandoff::turnBack(bool headingForPanel) {
  auto animation = active_;
  if (animation == nullptr || headsForPanel() != headingForPanel) return false;
  if (headingForPanel) {
    advance(clock_->mediaTime());
    // The catch-up may have landed the drawing and run its completion, leaving nothing to turn
    // back.
    if (active_ != animation) return false;
  } else {
    // Brought up to now without landing: its landing on the canvas would close what is being asked
    // for again, so one whose time ran out before its last frame sets out again from the canvas.
    moveTo(*animation, clock_->mediaTime());
  }
  // Only the sign changes: elapsed stays, so the drawing goes back from where it is without a
  // jump.
  animation->direction = -animation->direction;
  return true;
}

void ZelvoraGraphHandoff::cancel() {
  auto animation = active_;
  if (animation == nullptr) return;
  // Only a cancel resets the overlay here; a landing leaves the last frame on it for the
  // completion to deal with.
  if (auto* overlay = view()) overlay->reset();
  finish(animation, Completion::cancelled);
}
