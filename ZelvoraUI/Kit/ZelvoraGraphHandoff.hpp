#pragma once
// Carries a chain drawing between the canvas and a panel: fits both ends, moves the overlay's
// drawing frame by frame on a frame clock, and publishes how the interface around it fades and
// blurs. One per window; main thread only.

#include "Kit/MarkovChainHandoffTiming.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraGraphHandoffMath.hpp"
#include "Observation/Published.hpp"

#include <QFuture>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class CanvasPerformanceRecording;
class CanvasPreparedScene;
class CanvasViewport;
class SharedChainCanvasSnapshot;
class ZelvoraHandoffCanvasView;
struct CanvasScene;
struct ChainCanvasSnapshot;
struct NativeChainCanvasPresentation;
struct NativeChainCanvasStyle;

class ZelvoraGraphHandoff {
 public:
  struct Frame {
    double rawProgress = 0;
    double easedProgress = 0;
    double elapsedMs = 0;
    double interfaceOpacity = 0;
    double panelOpacity = 0;
    bool opening = false;
    bool reversingOpening = false;
  };
  enum class Completion { landedOpen, landedClosed, cancelled };

  struct Request {
    bool opening = true;
    bool immediate = false;
    std::optional<QRectF> clipRect;
    std::optional<QRectF> revealRect;
    QRectF sourceRect;
    ChainBounds sourceViewport;
    QRectF destinationRect;
    ChainBounds destinationViewport;
    std::shared_ptr<CanvasPerformanceRecording> performance;
    std::function<void(const Frame&)> onFrame;
    std::function<void(Completion)> completion;
  };

  explicit ZelvoraGraphHandoff(std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~ZelvoraGraphHandoff();
  ZelvoraGraphHandoff(const ZelvoraGraphHandoff&) = delete;
  ZelvoraGraphHandoff& operator=(const ZelvoraGraphHandoff&) = delete;

  zelvora::Published<bool> isRunning{false};
  zelvora::Published<ZelvoraGraphHandoffMath::Presentation> presentation{{0, 0, std::nullopt}};

  // Publishes only a value that differs from the current one.
  void setPresentation(double interfaceOpacity, double panelOpacity, std::optional<double> blurRadius);

  // Lays out and prepares, on the pool, the drawing a later startChain carries for this snapshot,
  // style and presentation from this source rectangle and viewport, so that it does not hold up
  // the transition's first frame. startChain takes it when all of these are the same again,
  // waiting for what is left of it, and otherwise builds its drawing as before; either way it is
  // dropped then. A new call replaces the one before, but for the same drawing, which it keeps.
  void prepareChain(const SharedChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style,
                    const NativeChainCanvasPresentation& presentation, const QRectF& sourceRect, const ChainBounds& sourceViewport);
  // Lets go of a prepared drawing no start will take: the transition it was made for was given up.
  void dropPreparedChain() { prepared_.reset(); }
  bool holdsPreparedChain() const { return prepared_ != nullptr; }
  // The end of the prepared drawing's work on the pool (a finished future where none is held): a
  // start that waits for it first takes the drawing at once instead of waiting for it on the main
  // thread.
  QFuture<void> preparedChainFinished() const;
  // The chain's drawing, without grid, walker or current state, fully opaque and sharp.
  void startChain(const ChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style,
                  const NativeChainCanvasPresentation& presentation, MarkovChainHandoffTiming destination,
                  Request request);
  void begin(ZelvoraGraphHandoffTiming timing, const ChainBounds& sceneBounds,
             std::function<CanvasScene(const CanvasViewport&)> sceneBuilder, Request request);
  // Turn the drawing back in flight: one on its way to the panel (an opening, or a closing turned
  // back), or one on its way to the canvas (a closing, or an opening turned back). False when no
  // drawing travels that way; one turned back lands where it set out from.
  bool reverseOpening();
  bool reverseClosing();
  void cancel();

  ZelvoraHandoffCanvasView* view() const;
  void setView(ZelvoraHandoffCanvasView* view);
  bool isActive() const { return active_ != nullptr; }
  // Whether the running drawing heads for the panel (an opening, or a closing turned back); false
  // while none runs.
  bool headsForPanel() const;
  // One display-link tick at a media time.
  void advance(double now);

 private:
  struct Animation;
  struct PreparedChain;
  void start(ZelvoraGraphHandoffTiming timing, const ChainBounds& sceneBounds,
             const std::function<CanvasPreparedScene(const CanvasViewport&)>& sceneBuilder, Request request);
  // The animation brought up to a media time and drawn there, never landed.
  void moveTo(Animation& animation, double now);
  void render(Animation& animation);
  void finish(const std::shared_ptr<Animation>& animation, Completion completion);
  bool turnBack(bool headingForPanel);

  std::shared_ptr<ZelvoraFrameClock> clock_;
  QPointer<QWidget> view_;
  std::shared_ptr<Animation> active_;
  std::shared_ptr<PreparedChain> prepared_;
  std::unique_ptr<ZelvoraDisplayLink> link_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
