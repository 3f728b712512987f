#pragma once
// A small drawing of a chain for tool panels and previews: a chain snapshot inside caller-given
// graph bounds with a style, optionally lighting the hovered (else the selected) state and dimming
// the others, fading single edges by a factor each, reporting the state under the pointer and
// clicked states, and telling its host once when it is on screen with a size. It keeps the scene
// it prepared last: unchanged inputs do no work, and without node illumination a change of edge
// factors alone repaints that scene without preparing another. A failed paint is logged as one
// line and leaves the previous drawing. Main thread only.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "CardTransitions/ChainDynamicsPreviewLayoutContext.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "Chain/ChainPoint.hpp"
#include "Geometry/CanvasHit.hpp"
#include "Scene/CanvasScene.hpp"

class CanvasSceneView;

class NativeChainToolMinigraphView : public QWidget {
 public:
  explicit NativeChainToolMinigraphView(QWidget* parent = nullptr);
  ~NativeChainToolMinigraphView() override;

  std::function<void(NativeChainToolMinigraphView*)> onGeometryReady;
  std::map<std::string, double> edgeOpacities;
  std::optional<ChainCanvasSnapshot> snapshot;
  std::optional<ChainBounds> graphBounds;
  std::optional<NativeChainCanvasStyle> style;
  std::optional<std::string> selectedID;
  std::optional<std::string> hoveredID;
  bool usesNodeIllumination = false;
  std::function<void(const std::string&)> onNodeClick;
  std::function<void(const std::optional<std::string>&)> onNodeHover;

  // A new card size or display scale forgets the frozen paint size and the painted key.
  void updateLayoutContext(const ChainDynamicsPreviewLayoutContext& context);
  // Paints when something changed since the drawing on screen.
  void paintIfNeeded();
  // Shows the drawing from `host`, an ancestor of the view, instead of from the view itself: a
  // widget is clipped to its parent, so a drawing that reaches past the view (an outer state's
  // self-loop and its label) is drawn whole only from a widget large enough to hold it. The
  // drawing lies beneath the host's other children, keeps the view's place, size and visibility,
  // and takes no input: hover and clicks stay with the view. Null shows it from the view again.
  void setDrawingHost(QWidget* host);

  // Null once the drawing is gone: its host may delete it before the view.
  CanvasSceneView* painter() const { return painter_; }
  int scenePreparationCount() const { return scenePreparationCount_; }
  const std::optional<CanvasScene>& baseScene() const { return baseScene_; }
  const std::optional<std::string>& pointerNodeID() const { return pointerNodeID_; }
  // `base` with the edge factors applied to a copy: its first items are the drawn edges of
  // `drawn`, in order, self-loops left out when the loops are hidden.
  static CanvasScene applyEdgeOpacities(const CanvasScene& base, const ChainCanvasSnapshot& drawn, bool hidesSelfLoops,
                                        const std::map<std::string, double>& edgeOpacities);
  // The scene the painter shows, with its edge factors applied.
  const std::optional<CanvasScene>& paintedScene() const { return paintedScene_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct PaintKey {
    ChainCanvasSnapshot snapshot;
    ChainBounds graphBounds;
    CanvasSize size;
    NativeChainCanvasStyle style;
    NativeChainCanvasPresentation presentation;
    friend bool operator==(const PaintKey&, const PaintKey&) = default;
  };

  void layout();
  // Watches the view and its ancestors below the drawing's host, whose moves move the drawing.
  void watchAncestors();
  // Puts the drawing at the view's place in its host, at the painted size, shown as the view is.
  void placeDrawing();
  QPointF drawingOrigin() const;
  std::optional<CanvasHit> hitAt(const QPointF& point) const;
  void updatePointerNode(const QPointF& point);
  void clearPointerNode();

  // The view's child, or its drawing host's, which may delete it first: then null.
  CanvasSceneView* painter_;
  QPointer<QWidget> drawingHost_;
  std::vector<QPointer<QWidget>> watched_;
  std::optional<std::string> pointerNodeID_;
  std::optional<NativeChainGraph> graph_;
  std::optional<CanvasViewport> viewport_;
  std::optional<PaintKey> paintKey_;
  std::optional<ChainDynamicsPreviewLayoutContext> layoutContext_;
  std::optional<CanvasSize> logicalPaintSize_;
  std::optional<CanvasScene> baseScene_;
  std::optional<CanvasScene> paintedScene_;
  std::map<std::string, double> paintedEdgeOpacities_;
  int scenePreparationCount_ = 0;
};
