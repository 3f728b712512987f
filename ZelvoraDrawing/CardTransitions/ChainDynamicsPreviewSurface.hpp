#pragma once
// The small chain drawing on a dynamics calculator card, which comes alive while the pointer rests
// on the card: a walker runs along a marked trajectory lighting up the states it visits, or two
// walkers meet at a state and go on as one. A drawing with a walk is split into painters that fade
// separately (edges, each state, walkers, rings, trajectory, arrowheads), so each frame changes
// only opacities and the moving walkers' offsets. The clock runs only while a walk plays and the
// surface is in a window. It also reports its states as card morph nodes. Main thread only.

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/CanvasViewport.hpp"
#include "Scene/CanvasScene.hpp"
#include "CardTransitions/ChainDynamicsPreviewLayoutContext.hpp"
#include "CardTransitions/WorkspaceCardMorphNode.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "Dynamics/ChainDynamicsCatalogWalkMotion.hpp"
#include "Dynamics/ChainDynamicsPreview.hpp"
#include "View/CanvasDisplayLinkLifetime.hpp"

class CanvasSceneView;

class ChainDynamicsPreviewSurface : public QWidget {
 public:
  using Variant = zelvora::ChainDynamicsPreview::Variant;
  using Motion = zelvora::ChainDynamicsCatalogWalkMotion;
  struct MovingWalker {
    CanvasSceneView* view;
    // The view point of the state the marker was painted at.
    QPointF origin;
  };

  // `mediaClock` gives seconds on a monotonic clock; tests pass their own.
  explicit ChainDynamicsPreviewSurface(QWidget* parent = nullptr, std::function<double()> mediaClock = canvasMediaTime);
  ~ChainDynamicsPreviewSurface() override;

  void configure(const Variant& variant, const NativeChainCanvasStyle& style, bool hovered, bool reducedMotion,
                 const ChainDynamicsPreviewLayoutContext& layoutContext);
  // The morph nodes of the painted states in `root`'s coordinates; none before the first paint.
  // Throws the errors of the node scenes.
  std::vector<WorkspaceCardMorphNode> transitionNodes(const QWidget* root) const;
  void stop();
  // The layout pass: rebuilds the painters when they are stale, then calls onLayoutChanged.
  void layout();
  // One clock frame: the picture at the current time, then the clock is kept or stopped.
  void tick();

  void setOnLayoutChanged(std::function<void()> callback) { onLayoutChanged_ = std::move(callback); }

  const std::optional<Motion>& motion() const { return motion_; }
  bool hovered() const { return hovered_; }
  bool clockIsRunning() const { return clock_.isRunning(); }
  const std::optional<QSizeF>& paintedSize() const { return paintedSize_; }
  const std::map<std::string, CanvasSceneView*>& nodePainters() const { return nodePainters_; }
  const std::vector<CanvasSceneView*>& staticWalkers() const { return staticWalkers_; }
  CanvasSceneView* visitRings() const { return visitRings_; }
  CanvasSceneView* trajectory() const { return trajectory_; }
  const std::vector<CanvasSceneView*>& targets() const { return targets_; }
  const std::vector<CanvasSceneView*>& arrowheads() const { return arrowheads_; }
  const std::vector<MovingWalker>& movingWalkers() const { return movingWalkers_; }
  // Whether a marker list is present and names the state.
  static bool names(const std::optional<std::vector<std::string>>& list, const std::string& name) {
    return list && std::find(list->begin(), list->end(), name) != list->end();
  }
  // A painter's opacity as the last frame set it (1 before any).
  static double alpha(const CanvasSceneView* painter);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void askForLayout();
  // The layout pass of a posted request, or a place in the queue when a preview took this turn.
  void layOutInTurn();
  void updateClock();
  void applySample(double time);
  void windowChanged();
  std::vector<std::string> stateNames() const;

  // The painters (the layout pass).
  void rebuild();
  void makeStillDrawing();
  void makeLayeredDrawing();
  // A scene in JSON form is for painters that take only some of its items.
  CanvasSceneView* makePainter(zelvora::EngineJSON scene, bool clearsBackground,
                               std::optional<zelvora::EngineJSON::Array> items = std::nullopt);
  CanvasSceneView* makePainter(CanvasScene scene, bool clearsBackground);
  std::optional<MovingWalker> makeMovingWalker(const std::string& name);
  zelvora::EngineJSON paint(const NativeChainCanvasPresentation& presentation) const;
  CanvasScene drawn(const NativeChainCanvasPresentation& presentation) const;
  NativeChainCanvasPresentation walkerPresentation(const ChainCanvasSnapshot::Node& state) const;
  std::vector<NativeChainDecorativeQuadratic> trajectoryCurves() const;

  std::function<double()> mediaClock_;
  std::function<void()> onLayoutChanged_;
  std::optional<Variant> variant_;
  std::optional<NativeChainGraph> graph_;
  std::optional<NativeChainCanvasStyle> style_;
  std::optional<QSizeF> paintedSize_;
  std::optional<ChainDynamicsPreviewLayoutContext> layoutContext_;
  std::optional<Motion> motion_;
  bool hovered_ = false;
  bool reducedMotion_ = false;
  CanvasDisplayLinkLifetime clock_;
  std::map<std::string, CanvasSceneView*> nodePainters_;
  std::vector<CanvasSceneView*> staticWalkers_;
  CanvasSceneView* visitRings_ = nullptr;
  CanvasSceneView* trajectory_ = nullptr;
  std::vector<CanvasSceneView*> targets_;
  std::vector<CanvasSceneView*> arrowheads_;
  std::vector<MovingWalker> movingWalkers_;
  std::optional<CanvasViewport> viewport_;
  bool layoutRequested_ = false;
};
