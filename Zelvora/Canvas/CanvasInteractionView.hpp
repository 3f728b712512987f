#pragma once
// The application's interactive canvas, embedded by the chain and the graphs workspace screens. It
// draws its document's snapshot through a renderer into a scene view, keeps the viewport (fitting,
// resizing, animated fits, wheel zoom and panning applied once per display frame and stored back
// into the document on a later turn), and turns pointer, keyboard and accessibility input into
// calls on the document and callbacks to its host: clicks, placing a node, drawing an edge, moving
// a node with a live preview at most once per frame, Tab through the nodes, Escape, Delete, Undo
// and Redo. The visible nodes are accessible buttons "Edit node " + name.
//
// The document is held weakly: once it is gone every operation that needs it does nothing. Errors
// of the renderer, the fit or viewport arithmetic reach the document's reportError on a later turn
// and leave the picture as it was. Main thread only.

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/CanvasFitAnimation.hpp"
#include "Canvas/CanvasHistory.hpp"
#include "Canvas/CanvasInputCommand.hpp"
#include "Canvas/CanvasInteraction.hpp"
#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Workspace/CanvasDocumentSource.hpp"

class CanvasRenderer;
class QAccessibleInterface;
class CanvasSceneView;
class NativePerformanceRecorder;
class ZelvoraDisplayLink;
class ZelvoraFrameClock;

class CanvasInteractionView : public QWidget {
 public:
  using Source = zelvora::CanvasDocumentSource;
  // The viewport that shows a whole snapshot in a view of that size; may throw.
  using FitBounds = std::function<ChainBounds(const ChainCanvasSnapshot&, CanvasSize)>;
  using FitAnimation = CanvasFitAnimation;

  // The host's callbacks; every one is optional and runs synchronously on the main thread.
  struct Callbacks {
    std::function<void(const std::string& id)> onNodeClick;
    std::function<void(const std::string& id)> onEdgeClick;
    // A press on empty space, the start of a drag and a zoom.
    std::function<void()> onBackgroundClick;
    // A new node at a graph-space grid position.
    std::function<void(ChainPoint)> onPlaceNode;
    // Return, Enter, Space or an accessibility press on a node.
    std::function<void(const std::string& id)> onNodeKeyboardActivate;
    // A node was dragged.
    std::function<void(const std::string& id)> onNodeDragSelection;
    // An edge was drawn between two nodes.
    std::function<void(const std::string& from, const std::string& to)> onEdgeDrag;
    // A keyboard command offered to the host first; true when the host handled it.
    std::function<bool(CanvasInputCommand)> onCanvasCommand;
  };

  // What the canvas host hands the view on every update.
  struct HostUpdate {
    std::shared_ptr<Source> document;
    // The document's fit request counter: a new value asks for a fit of the whole graph.
    std::uint64_t fitRequestID = 0;
    // The text of the document's committed graph, without a live preview.
    std::string committedGraphText;
    bool interactionsEnabled = true;
    bool allowsDrawingOverflow = false;
    // Fits jump instead of animating; handed to painting.
    bool reducedMotion = false;
    // Told after each successful paint with the renderer's opacity; the scene is shown at once.
    std::function<void(double opacity)> onPaintApplied;
    std::shared_ptr<CanvasRenderer> renderer;
    FitBounds fitBounds;
    QString accessibilityLabel;
    Callbacks callbacks;
    std::shared_ptr<NativePerformanceRecorder> performance;
    CanvasInteraction interaction;
    std::optional<CanvasHistory> history;
    bool allowsNodeDragging = false;
    // The states are edited from here (pressing one opens its inspector): they read "Edit node A";
    // on a canvas that only shows the chain or picks among its states, "Node A".
    bool editsNodes = true;
  };

  // One pointer gesture, from a press until its release or cancellation.
  struct PointerSession {
    // What the press hit: a node or an edge (by id), a free grid position offered for a new node
    // (`place`), or empty space.
    enum class Kind { node, edge, place, pan };

    Kind kind = Kind::pan;
    std::string id;
    ChainPoint place;
    // View space.
    ChainPoint start;
    CanvasViewport viewport;
    SharedChainCanvasSnapshot graph;
    bool dragEnabled = false;
    // Shift was held at the press and edges may be drawn.
    bool edgeDragEnabled = false;
    bool edgeDragging = false;
    bool moving = false;
    bool panning = false;
  };

  // Which of the menu commands the canvas answers.
  enum class MenuCommand { undo, redo, other };

  // A pointer that moved less than this from the press, in points, has not dragged.
  static constexpr double dragThreshold = 4;
  // Zooming in stops at this visible width, in graph units.
  static constexpr double minimumZoomWidth = 10;

  explicit CanvasInteractionView(std::shared_ptr<ZelvoraFrameClock> clock, QWidget* parent = nullptr);
  ~CanvasInteractionView() override;

  // The host's update: the document and everything the view is configured with, fit requests, then
  // a refresh.
  void applyHostUpdate(const HostUpdate& update);
  // The one repaint path: the source's snapshot through the renderer at the current viewport.
  void refreshCanvas();
  // Stores `bounds` in the document on a later turn, unless by then the view shows another
  // viewport, has another document, or the document stored another viewport meanwhile.
  void reportViewport(const ChainBounds& bounds);
  // Ends the gesture under way without committing or calling back; a moved node's preview is
  // dropped.
  void cancelPointerSession();
  // Keyboard and accessibility focus among the accessible nodes; an id not offered counts as none.
  void setFocusedNode(const std::optional<std::string>& id);
  // Keyboard or accessibility press on a node; false when it is refused.
  bool activateNode(const std::string& id);
  void undo();
  void redo();
  // Whether the menu command is available now.
  bool validateUserInterfaceItem(MenuCommand command) const;
  // Told once, on the first layout with a window and a positive size.
  void setOnGeometryReady(std::function<void(CanvasInteractionView&)> onGeometryReady) { onGeometryReady_ = std::move(onGeometryReady); }

  CanvasSceneView& canvas() const { return *canvas_; }
  CanvasSceneView* edgePreview() const { return edgePreview_; }
  const std::optional<CanvasViewport>& viewport() const { return viewport_; }
  const std::optional<ChainBounds>& requestedViewport() const { return requestedViewport_; }
  const std::optional<SharedChainCanvasSnapshot>& graph() const { return graph_; }
  const std::optional<PointerSession>& session() const { return session_; }
  const std::optional<FitAnimation>& fitAnimation() const { return fitAnimation_; }
  bool viewportUpdatePending() const { return viewportUpdatePending_; }
  const std::optional<std::string>& focusedNodeID() const { return focusedNodeID_; }
  const std::vector<std::string>& accessibleNodeIDs() const { return accessibleNodeIDs_; }
  bool interactionsEnabled() const { return interactionsEnabled_; }
  // Whether Tab may bring the keyboard focus to the canvas.
  bool canBecomeKeyView() const;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The focus set, announced to accessibility only when `announce`.
  void setFocusedNode(const std::optional<std::string>& id, bool announce);
  void announceFocusedNode();
  // The focus ring round the focused state's element, none without one.
  void showFocusRing();
  class Accessible;
  class NodeElement;
  static QAccessibleInterface* accessibleFactory(const QString& key, QObject* object);
  struct FitCache {
    SharedChainCanvasSnapshot snapshot;
    CanvasSize size;
    ChainBounds bounds;
  };

  CanvasSize viewSize() const;
  bool hasWindow() const;
  // The fit of `snapshot` at `size`, memoised by snapshot equality (a revision seen before is not
  // compared) and exact size.
  ChainBounds fit(const SharedChainCanvasSnapshot& snapshot, CanvasSize size);
  // The snapshot the document shows: shared where the document holds it so, else the one kept
  // while it is equal, else a copy.
  SharedChainCanvasSnapshot documentSnapshot(const Source& source) const;
  // Hands the error to the document on a later turn; dropped when the document is gone by then.
  void reportError(std::exception_ptr error);

  // The viewport pump.
  void scheduleViewportUpdate(const CanvasViewport& viewport);
  void startViewportLink();
  void viewportTick(double mediaTime);
  void flushPendingViewport();
  // Applies and stores the shown viewport at once and stops the pump.
  void settleViewport();
  void pauseViewportLinkIfIdle();
  void stopViewportPump();
  // Ends a fit short of its target.
  void cancelFitAnimation();
  bool isPanning() const { return session_ && session_->panning; }

  // Pointer input.
  void stopPreviewPump();
  void flushPreview();
  ChainPoint graphPoint(ChainPoint viewPoint, const PointerSession& session) const;
  bool offersPlacement() const;
  void hover(std::optional<ChainPoint> point);
  void updateCursor();
  Qt::CursorShape cursorShape() const;

  // Keyboard and accessibility.
  void keyDown(QKeyEvent* event);
  // Escape; false when it is passed on.
  bool cancelOperation();
  void updateAccessibility(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport);
  void updateFocusPolicy();
  bool isMovingNode() const { return session_ && session_->moving; }

  void layoutCanvas();
  void movedToWindow();

  std::shared_ptr<ZelvoraFrameClock> clock_;
  CanvasSceneView* canvas_;
  CanvasSceneView* edgePreview_ = nullptr;
  std::weak_ptr<Source> source_;
  std::shared_ptr<CanvasRenderer> renderer_;
  FitBounds fitBounds_;
  Callbacks callbacks_;
  std::optional<CanvasHistory> history_;
  CanvasInteraction interaction_;
  std::shared_ptr<NativePerformanceRecorder> performance_;
  std::function<void(double)> onPaintApplied_;
  bool allowsNodeDragging_ = false;
  bool editsNodes_ = true;
  bool interactionsEnabled_ = true;
  bool allowsDrawingOverflow_ = false;
  bool reducedMotion_ = false;
  std::optional<SharedChainCanvasSnapshot> graph_;
  std::optional<CanvasViewport> viewport_;
  std::optional<ChainBounds> requestedViewport_;
  std::optional<FitCache> fitCache_;
  std::optional<PointerSession> session_;
  std::optional<ChainPoint> previewPoint_;
  std::unique_ptr<ZelvoraDisplayLink> previewLink_;
  std::unique_ptr<ZelvoraDisplayLink> viewportLink_;
  bool viewportUpdatePending_ = false;
  std::optional<FitAnimation> fitAnimation_;
  std::uint64_t handledFitRequestID_ = 0;
  bool discardWheelMomentum_ = false;
  std::optional<ChainPoint> hoverPoint_;
  std::optional<std::string> focusedNodeID_;
  std::map<std::string, NodeElement*> nodeElements_;
  // The elements of accessibleNodeIDs_, in its order.
  std::vector<NodeElement*> orderedNodeElements_;
  std::vector<std::string> accessibleNodeIDs_;
  std::function<void(CanvasInteractionView&)> onGeometryReady_;
  bool hasWindow_ = false;
};
