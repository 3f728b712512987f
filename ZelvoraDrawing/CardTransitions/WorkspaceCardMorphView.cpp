/*
 * Draws the morph on two surfaces: the card plate and the flown images in the view's own paint
 * event, the graph's nodes in a child widget above the edge painters. On the way in, flyNodes
 * clears the previous morph and starts the images, and revealDestination then takes over the edge
 * painter begun during the flight, fades the nodes in and lands the images. A reversed flight
 * prepares no edges. The images call back for repaints until clearMorph detaches them.
 */
#include "CardTransitions/WorkspaceCardMorphView.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "Canvas/CanvasGeometryError.hpp"
#include "CardTransitions/WorkspaceCardLayerMotion.hpp"
#include "CardTransitions/WorkspaceCardMorphTiming.hpp"
#include "View/CanvasSceneView.hpp"

// Children paint over their parent, so nodes drawn in the view's own paintEvent would end up
// beneath the edge painters. This transparent child is raised above them when the edges are shown.
class WorkspaceCardMorphView::Overlay : public QWidget {
 public:
  explicit Overlay(WorkspaceCardMorphView* view) : QWidget(view), view_(view) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    view_->paintTargetNodes(painter);
  }

 private:
  WorkspaceCardMorphView* view_;
};

WorkspaceCardMorphView::WorkspaceCardMorphView(const QRect& frame, QColor cardBackground, QColor cardBorder, QWidget* parent)
    : QWidget(parent), cardBackground_(cardBackground), cardBorder_(cardBorder), overlay_(new Overlay(this)) {
  setGeometry(frame);
  // The view lies over the calculator surface, so mouse events have to pass through to the widgets
  // beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  overlay_->setGeometry(rect());
}

WorkspaceCardMorphView::~WorkspaceCardMorphView() = default;

void WorkspaceCardMorphView::resizeEvent(QResizeEvent*) {
  overlay_->setGeometry(rect());
}

// The layer is shared and may outlive the view, so it calls back through a weak pointer. The
// callback does not know which list its layer is in and repaints both surfaces.
void WorkspaceCardMorphView::adopt(const std::shared_ptr<WorkspaceCardMorphLayer>& layer) {
  layer->setChanged([view = QPointer<WorkspaceCardMorphView>(this)] {
    if (!view) return;
    view->update();
    view->overlay_->update();
  });
}

void WorkspaceCardMorphView::clearMorph() {
  for (auto* list : {&proxies_, &targetNodes_}) {
    for (const auto& layer : *list) {
      // Whoever else holds the layer keeps it alive, so it is stopped and detached, not just
      // dropped from the list.
      layer->removeAllAnimations();
      layer->setChanged({});
    }
    list->clear();
  }
  for (const QPointer<CanvasSceneView>& painter : targetPainters_) {
    if (!painter) continue;
    painter->cancelPathReveals();
    // The live graph may report that it painted from inside a repaint of this window.
    painter->hide();
    // Deletion waits for the event loop, as deleting the painter within its own repaint would
    // destroy an object still in use.
    painter->deleteLater();
  }
  targetPainters_.clear();
  // A painter made during the flight but not yet revealed is not in targetPainters_, so it is
  // disposed of here. Emptying edgesAhead_ also makes a callback that comes later return at once.
  if (std::optional<EdgesAhead> ahead = std::exchange(edgesAhead_, std::nullopt); ahead && ahead->painter) ahead->painter->deleteLater();
  card_.reset();
  update();
  overlay_->update();
}

// A temporary scene view, never shown, draws the scene at the origin in the rectangle's size; the
// place comes afterwards from the rectangle's centre.
std::shared_ptr<WorkspaceCardMorphLayer> WorkspaceCardMorphView::makeRetainedNode(const zelvora::EngineJSON& scene,
                                                                                  const QRectF& rect) {
  CanvasSceneView painter;
  painter.updateSceneJSON(scene, false);
  painter.setViewportFrame(QRectF(0, 0, rect.width(), rect.height()), true);
  const CanvasSceneView::RasterSnapshot snapshot = painter.rasterSnapshot(pixelScale());
  if (snapshot.image.isNull()) throw CanvasGeometryError::invalidGeometry("Dynamics retained node image");
  return retainedNode(snapshot.image, snapshot.rect, rect);
}

std::shared_ptr<WorkspaceCardMorphLayer> WorkspaceCardMorphView::retainedNode(const QImage& image, const QRectF& imageRect,
                                                                              const QRectF& rect) {
  auto layer = std::make_shared<WorkspaceCardMorphLayer>(image, imageRect, rect.size());
  layer->setPosition(rect.center());
  // Starts invisible, so nothing shows at the resting place before the caller's flight or fade
  // sets in.
  layer->setOpacity(0);
  return layer;
}

double WorkspaceCardMorphView::pixelScale() const {
  const QWindow* window = this->window()->windowHandle();
  // Before the top level has a native window the scale counts as 1.
  return window ? window->devicePixelRatio() : 1.0;
}

void WorkspaceCardMorphView::flyNodes(const WorkspaceCardMorphRegistry::Source& source,
                                      const WorkspaceCardMorphDestination& destination,
                                      const WorkspaceCardTransitionMapping& mapping, bool reverse) {
  clearMorph();
  std::map<std::string, QRectF> targets;
  // emplace keeps the first entry, here and for the partners below, so a repeated id or card index
  // does not replace it.
  for (const WorkspaceCardMorphNode& node : destination.nodes) targets.emplace(node.id, node.circleRect);
  std::map<int, std::string> partners;
  for (const WorkspaceCardTransitionMapping::Match& match : mapping.matches) partners.emplace(match.cardIndex, match.nodeID);

  for (std::size_t i = 0; i < source.nodes.size(); ++i) {
    const WorkspaceCardMorphNode& node = source.nodes[i];
    const QRectF circle = node.circleRect;
    std::optional<QRectF> target;
    if (const auto partner = partners.find(static_cast<int>(i)); partner != partners.end()) {
      // A partner whose id is not among the destination's nodes leaves the node unmatched, and it
      // fades in place.
      if (const auto rect = targets.find(partner->second); rect != targets.end()) target = rect->second;
    }
    const bool matched = target.has_value();
    const QRectF to = target.value_or(circle);
    // Drawn once at the larger of the two widths, so the image is only ever scaled down: from 24
    // to 60 wide it is made at 60 and flies from scale 0.4 to 1. An unmatched node of 24 is made
    // at 24 and goes from 1 to 0.72.
    const double size = std::max(circle.width(), to.width());
    const zelvora::EngineJSON scene = node.sceneAt(QSizeF(size, size));
    QRectF square(0, 0, size, size);
    square.moveCenter(circle.center());
    std::shared_ptr<WorkspaceCardMorphLayer> layer = makeRetainedNode(scene, square);
    adopt(layer);
    proxies_.push_back(layer);

    const double ws = circle.width();
    const double wt = matched ? to.width() : ws * 0.72;
    if (!reverse) {
      WorkspaceCardLayerMotion::fly(*layer, circle.center(), to.center(), ws / size, wt / size, 1, matched ? 1 : 0);
    } else {
      // The same end states swapped: the node above returns from scale 1 to 0.4, an unmatched one
      // grows from 0.72 to 1 as its opacity rises from 0 to 1.
      WorkspaceCardLayerMotion::fly(*layer, to.center(), circle.center(), wt / size, ws / size, matched ? 1 : 0, 1);
    }
  }
  if (!reverse && destination.preparedEdges) {
    // Drawn while the states fly: a dense chain's edges took a fifth of a second at the reveal.
    edgesAhead_ = EdgesAhead{destination.preparedEdges, nullptr, nullptr};
    // The raw pointer serves only to tell these edges from those of a later flight.
    const WorkspaceCardMorphEdges* edges = destination.preparedEdges.get();
    destination.preparedEdges->whenMade(this, [this, edges, rect = destination.graphRect] {
      // The callback may come after a clear, after another flight has begun or after the edges
      // were taken elsewhere; then it must leave everything alone.
      if (!edgesAhead_ || edgesAhead_->edges.get() != edges || edgesAhead_->edges->taken()) return;
      try {
        CanvasSceneView* painter = edgesPainter(rect, edgesAhead_->edges->take(), {});
        painter->beginOpaqueRetainedRaster();
        edgesAhead_->painter = painter;
      } catch (...) {
        // Kept instead of thrown out of the callback; revealDestination rethrows it to its caller.
        edgesAhead_->error = std::current_exception();
      }
    });
  }
  update();
}

CanvasSceneView* WorkspaceCardMorphView::edgesPainter(const QRectF& graphRect, std::optional<CanvasPreparedScene> prepared,
                                                      const CanvasScene& edges) {
  // Held by the unique_ptr until the end, so a throw while the scene is loaded does not leak the
  // painter.
  auto painter = std::make_unique<CanvasSceneView>(graphRect);
  // Refers into `prepared` where there is one, so it must be read before the scene is moved out
  // below.
  const CanvasScene& scene = prepared ? prepared->scene() : edges;
  // Edge by edge, the reveal draws every edge again at each repaint of the morph, on this thread: a
  // dense chain's thousands of edges took half a second a frame. Such a chain's edges are drawn
  // once, in bands on the pool, kept as a raster, and shown whole.
  painter->setRetainsRaster(scene.items && scene.items->size() > denseRevealItems);
  if (prepared) {
    painter->updateScene(std::move(*prepared), false, false);
  } else {
    painter->updateScene(edges, false, false);
  }
  // Setting a parent leaves a widget hidden until show(), which lets the edges be made ready out
  // of sight. The view owns the painter from here on.
  painter->setParent(this);
  painter->setViewportFrame(graphRect, true);
  return painter.release();
}

double WorkspaceCardMorphView::revealDestination(const WorkspaceCardMorphDestination& destination,
                                                 const std::vector<WorkspaceCardTransitionMapping::Match>& matches,
                                                 const std::vector<std::string>& enteringNodeIDs) {
  CanvasSceneView* painter = nullptr;
  if (std::optional<EdgesAhead> ahead = std::exchange(edgesAhead_, std::nullopt)) {
    // Edges begun for another destination are discarded. For the same one, an earlier failure
    // surfaces here, and otherwise the painter is reused if it has been made.
    if (ahead->edges != destination.preparedEdges) {
      if (ahead->painter) ahead->painter->deleteLater();
    } else if (ahead->error) {
      std::rethrow_exception(ahead->error);
    } else {
      painter = ahead->painter;
    }
  }
  // No painter is ready, so one is made now, from the prepared scene if there is one and otherwise
  // from the destination's plain edges.
  if (painter == nullptr) {
    std::optional<CanvasPreparedScene> prepared;
    if (destination.preparedEdges) prepared = destination.preparedEdges->take();
    painter = edgesPainter(destination.graphRect, std::move(prepared), destination.edges);
  }
  const bool dense = painter->retainsRaster();
  painter->show();
  if (!dense) painter->startPathReveals(0.7);
  targetPainters_.emplace_back(painter);
  overlay_->raise();

  std::set<std::string> matched;
  for (const auto& match : matches) matched.insert(match.nodeID);
  const double scale = pixelScale();
  for (const WorkspaceCardMorphNode& node : destination.nodes) {
    // Made on the pool while the states flew, where it could be: one by one here, 196 states'
    // images held up the reveal's first picture by a few dozen milliseconds.
    WorkspaceCardMorphNode::Image ahead = node.takeImage ? node.takeImage(scale) : WorkspaceCardMorphNode::Image{};
    // A null image means none was made ahead, and the node is drawn here.
    std::shared_ptr<WorkspaceCardMorphLayer> layer = ahead.image.isNull()
                                                         ? makeRetainedNode(node.sceneAt(node.circleRect.size()), node.circleRect)
                                                         : retainedNode(ahead.image, ahead.rect, node.circleRect);
    adopt(layer);
    targetNodes_.push_back(layer);
    WorkspaceCardLayerMotion::fade(*layer, "node-reveal", 0, 1, matched.contains(node.id) ? 0.22 : 0.42);
  }
  landNodes();
  overlay_->update();
  const double nodes = !enteringNodeIDs.empty() ? 0.42 : !destination.nodes.empty() ? 0.22 : 0;
  const double landing = proxies_.empty() ? 0 : WorkspaceCardMorphTiming::fadeDuration;
  // The longest of the three parts counts. If the edges report 0, matched nodes alone give 0.22 s,
  // and a single entering node raises that to 0.42 s.
  return std::max({painter->pathRevealCompletionTime(), nodes, landing});
}

void WorkspaceCardMorphView::landNodes() {
  for (const auto& layer : proxies_) {
    // An unmatched image has already faded to 0 in a forward flight; a fade starting at 1 would
    // make it flash up again.
    if (layer->opacity() == 0) continue;
    WorkspaceCardLayerMotion::fade(*layer, "landed-fade", 1, 0, WorkspaceCardMorphTiming::fadeDuration);
  }
}

void WorkspaceCardMorphView::showCardPlate(const QRectF& cardRect) {
  auto fade = std::make_unique<QVariantAnimation>();
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->setDuration(static_cast<int>(WorkspaceCardMorphTiming::fadeDuration * 1000));
  fade->setEasingCurve(WorkspaceCardMorphTiming::curve());
  QObject::connect(fade.get(), &QVariantAnimation::valueChanged, this, [this] { update(); });
  // By now the animation is no longer running, so this last repaint leaves the plate out.
  QObject::connect(fade.get(), &QAbstractAnimation::finished, this, [this] { update(); });
  card_ = CardPlate{cardRect, std::move(fade)};
  card_->fade->start();
  update();
}

void WorkspaceCardMorphView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (card_ && card_->fade->state() == QAbstractAnimation::Running) {
    painter.save();
    painter.setOpacity(card_->fade->currentValue().toDouble());
    QPainterPath plate;
    plate.addRoundedRect(card_->rect, 6, 6);
    painter.fillPath(plate, cardBackground_);
    painter.setPen(QPen(cardBorder_, 1));
    painter.drawPath(plate);
    painter.restore();
  }
  // Painted after the plate, so the images returning to the card stay visible above it.
  for (const auto& layer : proxies_) layer->paint(painter);
}

void WorkspaceCardMorphView::paintTargetNodes(QPainter& painter) const {
  for (const auto& layer : targetNodes_) layer->paint(painter);
}
