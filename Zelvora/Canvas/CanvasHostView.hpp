#pragma once
// What the chain and the graphs canvas hosts share: one interactive canvas, made once and filling
// the host, and the snapshot renderer that paints it, both living as long as the host. The host
// runs its update on a queued turn after its document announces a change, when its renderer has a
// scene ready that it laid out on the pool for a canvas nobody saw, and whenever its enabled
// state or the canvas opacity its surroundings hand down changes. The environment it reads: the
// widget's enabled state, the app's reduce-motion setting and the canvas opacity. Main thread only.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Canvas/CanvasHistory.hpp"
#include "Canvas/CanvasInputCommand.hpp"
#include "Canvas/CanvasInteraction.hpp"
#include "Canvas/CanvasInteractionView.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/CanvasSnapshotRenderer.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

class NativePerformanceRecorder;

class CanvasHostView : public QWidget {
 public:
  // What both hosts are given, in their declared order.
  struct Configuration {
    NativeChainCanvasStyle style = NativeChainCanvasStyle::light();
    NativeChainCanvasPresentation presentation;
    CanvasInteractionView::FitBounds fitBounds;
    std::function<void(const std::string& id)> onNodeClick;
    std::function<void(const std::string& id)> onEdgeClick;
    std::shared_ptr<NativePerformanceRecorder> performance;
    // Called once, with the canvas, right after it was made.
    std::function<void(QWidget*)> onViewReady;
    bool allowsNodeDragging = false;
    std::function<void()> onBackgroundClick;
    CanvasInteraction interaction;
    std::function<void(ChainPoint)> onPlaceNode;
    std::function<void(const std::string& id)> onNodeKeyboardActivate;
    std::function<bool(CanvasInputCommand)> onCanvasCommand;
    std::optional<CanvasHistory> history;
    std::function<void(const std::string& id)> onNodeDragSelection;
  };

  ~CanvasHostView() override;

  CanvasInteractionView& view() const { return *view_; }
  CanvasSnapshotRenderer& renderer() const { return *renderer_; }

  // Runs the update now instead of on the queued turn.
  void refresh();
  // Asks for the update on a later turn.
  void scheduleRefresh() { turn_.schedule(); }

  // The environment as the host reads it.
  bool environmentEnabled() const { return isEnabled(); }
  static bool environmentReducedMotion();
  double environmentOpacity() const;

 protected:
  CanvasHostView(QWidget* parent, std::shared_ptr<ZelvoraFrameClock> clock);
  // Writes everything into the view; run on creation and on every later update.
  virtual void configure(CanvasInteractionView& view) = 0;
  // The canvas update of a configuration with this host's environment: painted by the host's
  // renderer, enabled with the host, reduced motion from the app; no overflow, paint report or
  // edge drag.
  CanvasInteractionView::HostUpdate hostUpdate(const Configuration& configuration, const QString& accessibilityLabel) const;
  // The presentation as painted: its opacity times the canvas opacity of the surroundings.
  NativeChainCanvasPresentation paintPresentation(const NativeChainCanvasPresentation& presentation) const;
  // The first update, then `onViewReady` with the view; subclasses call it once, at the end of
  // their constructor.
  void start(const std::function<void(QWidget*)>& onViewReady);

  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  std::shared_ptr<CanvasSnapshotRenderer> renderer_ = std::make_shared<CanvasSnapshotRenderer>();

 private:
  CanvasInteractionView* view_;
  ZelvoraCoalescedTurn turn_{this, [this] { refresh(); }};
};
