/*
 * Prepares a scene from the public input fields, paints it through a child scene view and
 * hit-tests the pointer against what was prepared. Hosts assign the fields and then call
 * paintIfNeeded; resize, show and layout events reach the same method through layout(). A PaintKey
 * of the last painted inputs decides whether to skip, reuse the base scene or prepare a new one.
 * The painter may be moved under another widget, and then an event filter on the view and its
 * ancestors keeps it in place.
 */
#include "ChainWorkspace/NativeChainToolMinigraphView.hpp"

#include <QCoreApplication>
#include <QMouseEvent>

#include <cmath>
#include <exception>

#include "Canvas/CanvasGeometryError.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "Shell/WorkspaceViewHierarchy.hpp"
#include "View/CanvasSceneView.hpp"

namespace {

void logFailure(const std::exception& error) { qWarning("[Native Chain tool preview] %s", error.what()); }

// Every factor finite and within [0, 1] (negative zero passes).
bool hasInvalidEdgeOpacity(const std::map<std::string, double>& factors) {
  for (const auto& [id, factor] : factors) {
    if (!std::isfinite(factor) || factor < 0 || factor > 1) return true;
  }
  return false;
}

}  // namespace

NativeChainToolMinigraphView::NativeChainToolMinigraphView(QWidget* parent) : QWidget(parent), painter_(new CanvasSceneView(this)) {
  setMouseTracking(true);
  painter_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A host that owns the painter may delete it first; clearing the pointer makes later paints
  // return early and the destructor's delete do nothing.
  QObject::connect(painter_, &QObject::destroyed, this, [this] { painter_ = nullptr; });
}

// Deleted explicitly, since under a drawing host the painter is not a child of the view and would
// outlive it.
NativeChainToolMinigraphView::~NativeChainToolMinigraphView() { delete painter_; }

void NativeChainToolMinigraphView::setDrawingHost(QWidget* host) {
  if (host == drawingHost_ || painter_ == nullptr) return;
  drawingHost_ = host;
  painter_->setParent(host != nullptr ? host : this);
  painter_->lower();
  watchAncestors();
  // Reparenting hides a widget, so it must be shown again.
  painter_->show();
  placeDrawing();
}

// Rebuilds the list from scratch. For a view in a card in the host, the view and the card are
// watched, but not the host: its own moves carry the painter along.
void NativeChainToolMinigraphView::watchAncestors() {
  for (const QPointer<QWidget>& watched : watched_)
    if (watched) watched->removeEventFilter(this);
  watched_.clear();
  if (!drawingHost_) return;
  for (QWidget* widget = this; widget != nullptr && widget != drawingHost_; widget = widget->parentWidget()) {
    widget->installEventFilter(this);
    watched_.emplace_back(widget);
  }
}

bool NativeChainToolMinigraphView::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
      // A new parent changes the chain of ancestors, so the old filters are dropped before the
      // drawing is placed again.
      watchAncestors();
      placeDrawing();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      placeDrawing();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

QPointF NativeChainToolMinigraphView::drawingOrigin() const {
  // The last watched widget is a child of the host when the host is an ancestor.
  if (!drawingHost_ || watched_.empty() || !watched_.back() || watched_.back()->parentWidget() != drawingHost_) return {};
  // mapTo needs an ancestor as its target, which the check above ensures; otherwise the origin is
  // (0, 0).
  return QPointF(mapTo(drawingHost_, QPoint()));
}

void NativeChainToolMinigraphView::placeDrawing() {
  if (!painter_ || !drawingHost_) return;
  // Asks whether the view would show if the host did, so a hidden card between them hides the
  // drawing too.
  painter_->setVisible(isVisibleTo(drawingHost_));
  if (paintKey_) painter_->setViewportFrame(QRectF(drawingOrigin(), QSizeF(paintKey_->size.width, paintKey_->size.height)), true);
}

void NativeChainToolMinigraphView::updateLayoutContext(const ChainDynamicsPreviewLayoutContext& context) {
  if (layoutContext_) {
    const bool bothAbsent = !layoutContext_->cardSize && !context.cardSize;
    const bool bothEqual = layoutContext_->cardSize && context.cardSize && *layoutContext_->cardSize == *context.cardSize;
    if ((bothAbsent || bothEqual) && layoutContext_->displayScale == context.displayScale) return;
  }
  layoutContext_ = context;
  logicalPaintSize_.reset();
  paintKey_.reset();
  // Posted, not called directly: updateView calls this before it assigns the other fields, and an
  // immediate layout would paint the old ones.
  QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void NativeChainToolMinigraphView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layout();
}

bool NativeChainToolMinigraphView::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) layout();
  return QWidget::event(event);
}

void NativeChainToolMinigraphView::layout() {
  // With a card size, the first non-empty size after a context change is frozen as the paint size.
  // A view laid out at 200 by 120 and then resized to 100 by 60 still paints at 200 by 120.
  if (layoutContext_ && layoutContext_->cardSize && !logicalPaintSize_ && width() > 0 && height() > 0) {
    logicalPaintSize_ = CanvasSize{double(width()), double(height())};
  }
  paintIfNeeded();
  if (isVisible() && WorkspaceViewHierarchy::windowOf(this) != nullptr && width() > 0 && height() > 0 && onGeometryReady) {
    // Cleared before the call, so a callback that triggers another layout is not called again.
    const auto ready = std::exchange(onGeometryReady, nullptr);
    ready(this);
  }
}

void NativeChainToolMinigraphView::paintIfNeeded() {
  // Hidden, the view is drawn when it shows (a view made in a hidden panel is sized and given its
  // graph several times before it shows).
  if (!painter_ || !isVisible() || width() <= 0 || height() <= 0 || !snapshot || !graphBounds || !style) return;
  CanvasSize size{double(width()), double(height())};
  if (layoutContext_ && layoutContext_->cardSize) {
    if (!logicalPaintSize_) {
      // The size is not frozen yet; the posted request leads back here through layout(), which
      // freezes it.
      QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
      return;
    }
    size = *logicalPaintSize_;
  }
  // Checked before any work, so one bad factor leaves the scene, the key and the drawing as they
  // were.
  if (hasInvalidEdgeOpacity(edgeOpacities)) {
    logFailure(CanvasGeometryError::invalidGeometry("edge opacity"));
    return;
  }
  const NativeChainCanvasPresentation presentation =
      NativeChainCanvasPresentation::minigraph(*snapshot, selectedID, hoveredID, edgeOpacities, usesNodeIllumination);
  PaintKey key{*snapshot, *graphBounds, size, *style, presentation};
  // An equal key with equal factors needs nothing. An equal key with other factors skips
  // preparation and only reapplies them to baseScene_.
  if (paintKey_ && *paintKey_ == key) {
    if (paintedEdgeOpacities_ == edgeOpacities) return;
  } else {
    try {
      std::optional<NativeChainGraph> graph;
      // Reuses the graph when only the size, bounds, style or presentation changed, as on a hover.
      if (graph_ && graph_->snapshot() == *snapshot) graph = *graph_;
      else graph.emplace(*snapshot);
      CanvasViewport viewport(*graphBounds, size);
      CanvasScene scene = NativeChainGeometry::canvasScene(*graph, viewport, *style, presentation);
      // Members are assigned only after everything that can fail on bad geometry has succeeded, so
      // hit tests keep a matching graph and viewport.
      baseScene_ = std::move(scene);
      ++scenePreparationCount_;
      graph_ = std::move(graph);
      viewport_ = viewport;
    } catch (const std::exception& error) {
      logFailure(error);
      return;
    }
  }
  if (!baseScene_ || !graph_) return;
  // With node illumination the factors are already in the presentation, hence in the scene.
  CanvasScene scene = usesNodeIllumination ? *baseScene_
                                           : applyEdgeOpacities(*baseScene_, graph_->snapshot(), snapshot->selfLoopDisplay == "hide",
                                                                edgeOpacities);
  try {
    painter_->updateScene(scene, false, false);
  } catch (const std::exception& error) {
    logFailure(error);
    return;
  }
  painter_->setViewportFrame(QRectF(drawingOrigin(), QSizeF(size.width, size.height)), true);
  // Recorded only once the painter has taken the scene, so after a failure the next call tries
  // again.
  paintKey_ = std::move(key);
  paintedEdgeOpacities_ = edgeOpacities;
  paintedScene_ = std::move(scene);
}

CanvasScene NativeChainToolMinigraphView::applyEdgeOpacities(const CanvasScene& base, const ChainCanvasSnapshot& drawn,
                                                             bool hidesLoops, const std::map<std::string, double>& edgeOpacities) {
  CanvasScene scene = base;
  if (edgeOpacities.empty() || !scene.items) return scene;
  std::vector<CanvasPaint>& items = *scene.items;
  std::size_t item = 0;
  for (const auto& edge : drawn.edges) {
    if (item >= items.size()) break;
    // A hidden loop has no item, so the item index must not advance. With edges a-b, a-a and b-a,
    // items 0 and 1 belong to a-b and b-a.
    if (hidesLoops && edge.from == edge.to) continue;
    const auto factor = edgeOpacities.find(edge.id);
    // Multiplies into the opacity already there: 0.8 with a factor of 0.5 gives 0.4. A missing
    // opacity or factor counts as 1.
    items[item].opacity = items[item].opacity.value_or(1) * (factor == edgeOpacities.end() ? 1 : factor->second);
    ++item;
  }
  return scene;
}

// Tests against the graph and viewport of the last prepared scene, not the current input fields,
// so nothing is hit before the first one.
std::optional<CanvasHit> NativeChainToolMinigraphView::hitAt(const QPointF& point) const {
  if (!graph_ || !viewport_) return std::nullopt;
  try {
    return NativeChainGeometry::hitTest(graph_->snapshot(), *viewport_, NativeChainCanvasPresentation{}, point.x(), point.y(), 0);
  } catch (const std::exception&) {
    return std::nullopt;  // counts as nothing under the pointer
  }
}

void NativeChainToolMinigraphView::updatePointerNode(const QPointF& point) {
  const std::optional<CanvasHit> hit = hitAt(point);
  // Hits other than nodes, such as edges, count as leaving the node.
  if (!hit || hit->kind != CanvasHit::Kind::node) {
    clearPointerNode();
    return;
  }
  if (pointerNodeID_ == hit->id) return;
  // Going straight from one node to another makes a single call with the new id, with no empty one
  // between.
  pointerNodeID_ = hit->id;
  if (onNodeHover) onNodeHover(hit->id);
}

void NativeChainToolMinigraphView::clearPointerNode() {
  if (!pointerNodeID_) return;
  pointerNodeID_.reset();
  if (onNodeHover) onNodeHover(std::nullopt);
}

void NativeChainToolMinigraphView::mouseMoveEvent(QMouseEvent* event) {
  // Tracking is active only in the key window.
  if (isActiveWindow()) updatePointerNode(event->position());
  QWidget::mouseMoveEvent(event);
}

void NativeChainToolMinigraphView::leaveEvent(QEvent* event) {
  clearPointerNode();
  QWidget::leaveEvent(event);
}

void NativeChainToolMinigraphView::mousePressEvent(QMouseEvent* event) {
  if (const std::optional<CanvasHit> hit = hitAt(event->position()); hit && hit->kind == CanvasHit::Kind::node && onNodeClick) {
    onNodeClick(hit->id);
  }
  // Presses that miss a node are accepted too, so they do not pass to the parent widget.
  event->accept();
}
