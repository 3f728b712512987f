#include "Kit/ZelvoraGraphHandoff.hpp"

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "Kit/ZelvoraGraphHandoffError.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"

#include <algorithm>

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
  if (auto* overlay = view(); overlay != nullptr && overlay->controller() == this) overlay->forgetController();
}

ZelvoraHandoffCanvasView* ZelvoraGraphHandoff::view() const { return static_cast<ZelvoraHandoffCanvasView*>(view_.data()); }
void ZelvoraGraphHandoff::setView(ZelvoraHandoffCanvasView* view) { view_ = view; }

void ZelvoraGraphHandoff::setPresentation(double interfaceOpacity, double panelOpacity, std::optional<double> blurRadius) {
  ZelvoraGraphHandoffMath::Presentation next{interfaceOpacity, panelOpacity, blurRadius};
  if (next != *presentation) presentation = next;
}

void ZelvoraGraphHandoff::startChain(const ChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style,
                                     const NativeChainCanvasPresentation& chainPresentation,
                                     MarkovChainHandoffTiming destination, Request request) {
  NativeChainCanvasPresentation travelling = chainPresentation;
  travelling.showGrid = false;
  travelling.currentStateID.reset();
  travelling.walkerPoint.reset();
  travelling.walkerHaloIntensity.reset();
  travelling.opacity = 1;
  travelling.blurRadius = 0;
  begin(timing(destination), snapshot.bounds,
        [snapshot, style, travelling](const CanvasViewport& viewport) {
          return NativeChainGeometry::canvasScene(snapshot, viewport, style, travelling);
        },
        std::move(request));
}

void ZelvoraGraphHandoff::begin(ZelvoraGraphHandoffTiming timing, const ChainBounds& sceneBounds,
                                std::function<CanvasScene(const CanvasViewport&)> sceneBuilder, Request request) {
  if (active_ != nullptr) throw ZelvoraGraphHandoffError(ZelvoraGraphHandoffError::alreadyRunning);
  auto* overlay = view();
  if (overlay == nullptr || !overlay->isVisible()) throw ZelvoraGraphHandoffError(ZelvoraGraphHandoffError::notAttached);
  const auto from = ZelvoraGraphHandoffMath::fit(request.sourceRect, request.sourceViewport);
  const auto to = ZelvoraGraphHandoffMath::fit(request.destinationRect, request.destinationViewport);
  const auto base = overlay->prepare(
      ZelvoraGraphHandoffMath::interpolatedClip(request.clipRect, request.revealRect, request.opening, 0),
      request.sourceRect, request.sourceViewport, sceneBounds, sceneBuilder, request.performance);

  auto animation = std::make_shared<Animation>();
  *animation = Animation{from, to, base, request.opening, std::move(timing), request.clipRect, request.revealRect,
                         std::move(request.onFrame), std::move(request.completion)};
  active_ = animation;
  isRunning = true;
  render(*animation);
  if (request.immediate) {
    animation->elapsed = animation->timing.duration;
    render(*animation);
    finish(animation, animation->opening ? Completion::landedOpen : Completion::landedClosed);
    return;
  }
  animation->lastTime = clock_->mediaTime();
  std::weak_ptr<bool> alive = alive_;
  link_ = clock_->startLink([this, alive](double now) {
    if (!alive.expired()) advance(now);
  });
}

void ZelvoraGraphHandoff::render(Animation& animation) {
  const double raw = animation.timing.duration > 0 ? animation.elapsed / animation.timing.duration : 1;
  const double eased = ZelvoraGraphHandoffMath::easedProgress(raw);
  if (auto* overlay = view()) {
    const auto current = ZelvoraGraphHandoffMath::interpolate(animation.from, animation.to, eased);
    overlay->apply(ZelvoraGraphHandoffMath::relativeTransform(animation.base, current),
                   ZelvoraGraphHandoffMath::interpolatedClip(animation.clipRect, animation.revealRect, animation.opening, eased));
  }
  const auto values = animation.timing.presentation(animation.opening, raw, eased);
  setPresentation(values.interfaceOpacity, values.panelOpacity, values.blurRadius);
  if (animation.onFrame)
    animation.onFrame({raw, eased, animation.elapsed * 1000, values.interfaceOpacity, values.panelOpacity,
                       animation.opening, animation.direction < 0});
}

void ZelvoraGraphHandoff::advance(double now) {
  auto animation = active_;
  if (animation == nullptr) return;
  animation->elapsed =
      std::clamp(animation->elapsed + (now - animation->lastTime) * animation->direction, 0.0, animation->timing.duration);
  animation->lastTime = now;
  render(*animation);
  if (animation->direction < 0 && animation->elapsed == 0)
    finish(animation, Completion::landedClosed);
  else if (animation->direction > 0 && animation->elapsed == animation->timing.duration)
    finish(animation, animation->opening ? Completion::landedOpen : Completion::landedClosed);
}

void ZelvoraGraphHandoff::finish(const std::shared_ptr<Animation>& animation, Completion completion) {
  if (active_ != animation) return;
  link_.reset();
  active_.reset();
  isRunning = false;
  if (animation->completion) animation->completion(completion);
}

bool ZelvoraGraphHandoff::reverseOpening() {
  auto animation = active_;
  if (animation == nullptr || !animation->opening || animation->direction <= 0) return false;
  advance(clock_->mediaTime());
  if (active_ != animation) return false;
  animation->direction = -1;
  return true;
}

void ZelvoraGraphHandoff::cancel() {
  auto animation = active_;
  if (animation == nullptr) return;
  if (auto* overlay = view()) overlay->reset();
  finish(animation, Completion::cancelled);
}
