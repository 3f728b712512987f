/*
 * Paints one or two chain drawings in child scene views and runs the hover pass over them.
 * configure stores the inputs and clears paintedSize_ when something that shapes the drawings
 * changed; paintPass then rebuilds the scene views once the widget is visible and has a size.
 * During a pass the clock's link calls tick, which hands the elapsed time to renderFrame, and
 * stopAnimation restores the resting look. painters_, painting_ and opacities_ run in parallel by
 * drawing index, 0 being the left one.
 */
#include "Calculate/GraphsCalculatePreviewView.hpp"

#include "Calculate/GraphsCalculatePreviewTimeline.hpp"
#include "Canvas/CanvasViewport.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "View/CanvasSceneView.hpp"

#include <QLabel>
#include <QPainter>
#include <QtDebug>

#include <cmath>
#include <unordered_map>

namespace Timeline = GraphsCalculatePreviewTimeline;

// One drawing: its graph, viewport and presentation, painted at an opacity.
struct GraphsCalculatePreviewView::Painter {
  NativeChainGraph graph;
  CanvasViewport viewport;
  // Kept with the graph and viewport so that an opacity change can rebuild the scene without
  // asking the card again.
  NativeChainCanvasPresentation presentation;
  QRectF slot;
};

// The ring that blinks around the left drawing's origin.
class GraphsCalculatePreviewView::Ring : public QWidget {
 public:
  explicit Ring(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  QPointF centre;
  double radius = 0;
  double lineWidth = 0;
  double opacity = 0;
  QColor color;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (radius <= 0 || opacity <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    painter.setPen(QPen(color, lineWidth));
    painter.drawEllipse(centre, radius, radius);
  }
};

namespace {

void logFailure(const char* what, const std::exception& error) {
  qWarning().noquote() << QStringLiteral("[%1] %2").arg(QString::fromLatin1(what), QString::fromUtf8(error.what()));
}

}  // namespace

GraphsCalculatePreviewView::GraphsCalculatePreviewView(std::shared_ptr<ZelvoraFrameClock> clock, QWidget* parent)
    : QWidget(parent), clock_(std::move(clock)) {
  // The pointer passes through to what lies beneath, so hovering is known here only from
  // configure's argument.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  morphPainter_ = new CanvasSceneView(this);
  morphPainter_->hide();
  ring_ = new Ring(this);
  ring_->hide();
  arrow_ = new QLabel(QStringLiteral("→"), this);
  arrow_->setAlignment(Qt::AlignCenter);
  arrow_->setFont(ZelvoraPalette::font(14.4));
}

// Defined here, where Painter is a complete type, because the vector of unique pointers must be
// able to delete it.
GraphsCalculatePreviewView::~GraphsCalculatePreviewView() = default;

void GraphsCalculatePreviewView::configure(const zelvora::GraphsCalculateCatalogCard& card,
                                           const std::vector<ChainCanvasSnapshot>& snapshots,
                                           const NativeChainCanvasStyle& style, bool reducedMotion, bool hovered,
                                           std::optional<QSizeF> cardSize, double displayScale) {
  card_ = card;
  reducedMotion_ = reducedMotion;
  bool repaint = false;
  const LayoutContext context{cardSize, displayScale};
  if (layoutContext_ != context) {
    layoutContext_ = context;
    paintedSize_.reset();
    repaint = true;
  }
  if (snapshots != snapshots_ || !(style == style_)) {
    // Stops before the new snapshots and style are stored, because resetting the opacities redraws
    // the old painters with the old style.
    stopAnimation();
    snapshots_ = snapshots;
    style_ = style;
    paintedSize_.reset();
    repaint = true;
  }
  if (reducedMotion) stopAnimation();
  // Only the change from not hovered to hovered starts a pass; further calls while the pointer
  // stays neither restart it nor replay it after its end.
  if (hovered && !hovered_) startAnimation();
  hovered_ = hovered;
  if (repaint) paintPass();
}

void GraphsCalculatePreviewView::startAnimation() {
  // A pass needs two drawings and a visible widget, and a running one is left alone rather than
  // restarted.
  if (snapshots_.size() != 2 || reducedMotion_ || started_ || window() == nullptr || !isVisible()) return;
  started_ = clock_->mediaTime();
  link_ = clock_->startLink([this](double mediaTime) { tick(mediaTime); });
}

void GraphsCalculatePreviewView::stopAnimation() {
  link_.reset();
  started_.reset();
  for (std::size_t index = 0; index < opacities_.size(); ++index) {
    // Only drawings the pass had dimmed are redrawn, so stopping at rest costs no scene rebuild.
    if (opacities_[index] != 1) {
      opacities_[index] = 1;
      drawPainter(index);
    }
  }
  morphPainter_->hide();
  ring_->opacity = 0;
  ring_->hide();
}

void GraphsCalculatePreviewView::tick(double mediaTime) {
  if (!started_) {
    stopAnimation();
    return;
  }
  const double elapsed = mediaTime - *started_;
  if (elapsed >= Timeline::passDuration) {
    stopAnimation();
  } else {
    renderFrame(elapsed);
  }
}

void GraphsCalculatePreviewView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  paintPass();
}

void GraphsCalculatePreviewView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  paintPass();
}

void GraphsCalculatePreviewView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  stopAnimation();
}

void GraphsCalculatePreviewView::paintPass() {
  const QSizeF bounds = size();
  // Laid out only on screen, where the size is the one it is shown at.
  if (bounds.width() <= 0 || bounds.height() <= 0 || !card_ || !isVisible()) return;
  // A set paintedSize_ means the drawings are current; configure clears it to force a rebuild even
  // at the same size.
  if (paintedSize_) {
    // With a known card size, bounds changes alone never repaint.
    if (layoutContext_ && layoutContext_->cardSize) return;
    if (*paintedSize_ == bounds) return;
  }
  for (auto* painter : painters_) delete painter;
  painters_.clear();
  painting_.clear();
  opacities_.clear();
  const int count = int(snapshots_.size());
  for (int index = 0; index < count; ++index) {
    const QRectF slot = Timeline::slot(index, count, bounds);
    try {
      CanvasViewport viewport(snapshots_[index].bounds, {slot.width(), slot.height()});
      NativeChainCanvasPresentation presentation = card_->presentation(snapshots_[index], style_);
      presentation.showGrid = false;
      painting_.push_back(std::make_unique<Painter>(
          Painter{NativeChainGraph(snapshots_[index]), viewport, std::move(presentation), slot}));
      auto* view = new CanvasSceneView(this);
      // A new child goes on top of its siblings, so without this the drawing would cover the
      // moving graph.
      view->stackUnder(morphPainter_);
      painters_.push_back(view);
      opacities_.push_back(1);
      // Drawn only after all three lists have their entry, since drawPainter indexes each of them.
      drawPainter(painters_.size() - 1);
      // A child created after its parent became visible stays hidden until it is shown explicitly.
      view->show();
    } catch (const std::exception& error) {
      logFailure("Graphs Calculate preview", error);
      return;
    }
  }
  morphPainter_->setGeometry(rect());
  ring_->setGeometry(rect());
  ring_->raise();
  arrow_->setVisible(count >= 2);
  QPalette colours = arrow_->palette();
  colours.setColor(QPalette::WindowText, QColor::fromRgbF(float(style_.text.red), float(style_.text.green),
                                                          float(style_.text.blue), 0.7f));
  arrow_->setPalette(colours);
  arrow_->setGeometry(Timeline::arrow(bounds).toRect());
  ring_->color = QColor::fromRgbF(float(style_.error.red), float(style_.error.green), float(style_.error.blue), 1);
  paintedSize_ = bounds;
  ++paintCount_;
  // The rebuilt drawings start at full opacity, so a pass under way is put back at its current
  // moment at once.
  if (started_) renderFrame(clock_->mediaTime() - *started_);
}

void GraphsCalculatePreviewView::drawPainter(std::size_t index) {
  if (index >= painting_.size()) return;
  Painter& painter = *painting_[index];
  // Opacity is part of the presentation, so every change of it builds the scene anew.
  painter.presentation.opacity = opacities_[index];
  painters_[index]->updateScene(NativeChainGeometry::canvasScene(painter.graph, painter.viewport, style_, painter.presentation),
                                false, false);
  painters_[index]->setViewportFrame(painter.slot, false);
}

void GraphsCalculatePreviewView::renderFrame(double t) {
  // The frame addresses drawings 0 and 1 directly; with a single drawing, or after a failed paint,
  // there is nothing to animate.
  if (painters_.size() != 2) return;
  const auto frame = Timeline::frame(t);
  const auto setOpacity = [this](std::size_t index, double opacity) {
    // Long stretches of the pass hold an opacity constant, and those frames skip the scene
    // rebuild.
    if (opacities_[index] == opacity) return;
    opacities_[index] = opacity;
    try {
      drawPainter(index);
    } catch (const std::exception& error) {
      logFailure("Graphs Calculate morph", error);
    }
  };
  setOpacity(1, frame.rightOpacity);
  updateRing(t);
  if (frame.morphProgress) {
    // The left drawing gives way to the moving graph, which begins at the same place.
    setOpacity(0, 0);
    try {
      const auto moving = movingGraph(snapshots_[0], snapshots_[1], size(), *frame.morphProgress);
      if (!moving) {
        // A pair that cannot be morphed skips the moving phase.
        morphPainter_->hide();
        return;
      }
      CanvasViewport viewport(moving->bounds, {double(width()), double(height())});
      NativeChainCanvasPresentation presentation;
      presentation.showGrid = false;
      presentation.showLabels = false;
      CanvasScene scene = NativeChainGeometry::canvasScene(NativeChainGraph(*moving), viewport, style_, presentation);
      // The morph view spans the whole widget above both drawings, so a background would paint
      // over them.
      scene.background.reset();
      morphPainter_->updateScene(scene, false, false);
      morphPainter_->setViewportFrame(rect(), false);
      morphPainter_->show();
    } catch (const std::exception& error) {
      stopAnimation();
      logFailure("Graphs Calculate morph", error);
    }
    return;
  }
  // Outside the moving phase the left drawing takes over again, fading in during the last quarter
  // second.
  morphPainter_->hide();
  setOpacity(0, frame.leftOpacity);
}

void GraphsCalculatePreviewView::updateRing(double t) {
  const auto opacity = Timeline::frame(t).ringOpacity;
  ring_->opacity = opacity.value_or(0);
  // In the dark half of a blink the opacity is 0 but still present, so the ring counts as shown
  // and paints nothing.
  ring_->setVisible(opacity.has_value());
  if (opacity && !snapshots_.empty()) {
    const QRectF slot = Timeline::slot(0, int(snapshots_.size()), size());
    try {
      const CanvasViewport viewport(snapshots_[0].bounds, {slot.width(), slot.height()});
      const double scale = viewport.scale();
      const ChainPoint centre = viewport.viewPoint({0, 0});
      ring_->centre = QPointF(centre.x, centre.y);
      ring_->radius = 0.18 * scale;
      ring_->lineWidth = 0.055 * scale;
    } catch (const std::exception&) {
      // The ring keeps its last path.
    }
  }
  ring_->update();
}

std::optional<double> GraphsCalculatePreviewView::ringOpacity() const {
  // isHidden reports the ring's own flag, so an invisible ancestor does not make the ring count as
  // hidden.
  if (ring_->isHidden()) return std::nullopt;
  return ring_->opacity;
}

// Blends the two drawings in view points, then divides by the blended scale d to get graph units.
// Nodes are paired by their position in the lists, not by id; extra nodes on the right are
// ignored, and ids, names and edges come from the left.
std::optional<ChainCanvasSnapshot> GraphsCalculatePreviewView::movingGraph(const ChainCanvasSnapshot& left,
                                                                           const ChainCanvasSnapshot& right, QSizeF bounds,
                                                                           double p) {
  // A right drawing with fewer nodes, or edges whose ends the left one lacks, cannot be morphed.
  if (right.nodes.size() < left.nodes.size()) return std::nullopt;
  const QRectF leftSlot = Timeline::slot(0, 2, bounds);
  const QRectF rightSlot = Timeline::slot(1, 2, bounds);
  const CanvasViewport va(left.bounds, {leftSlot.width(), leftSlot.height()});
  const CanvasViewport vb(right.bounds, {rightSlot.width(), rightSlot.height()});
  const double sa = va.scale();
  const double sb = vb.scale();
  // With scales 40 and 60, halfway through gives d = 50.
  const double d = sa + (sb - sa) * p;
  const double l = rightSlot.left();
  ChainCanvasSnapshot moving;
  moving.graphJSON = left.graphJSON;
  moving.text = left.text;
  moving.probabilityDisplay = "hide";
  moving.selfLoopDisplay = "show";
  moving.mode = "undirected";
  moving.grid = "cartesian";
  moving.polarAxis = "right";
  std::unordered_map<std::string, ChainPoint> placed;
  for (std::size_t k = 0; k < left.nodes.size(); ++k) {
    const auto& a = left.nodes[k];
    const auto& b = right.nodes[k];
    const ChainPoint av = va.viewPoint({a.x, a.y});
    const ChainPoint bv = vb.viewPoint({b.x, b.y});
    ChainCanvasSnapshot::Node node;
    node.id = a.id;
    node.name = a.name;
    // Only the right point is moved by its slot's offset l. With av.x = 40, bv.x = 60, l = 168, p
    // = 0.5 and d = 50 this is (40 + 94) / 50 = 2.68.
    node.x = (av.x + (bv.x + l - av.x) * p) / d;
    // View y grows downwards and graph y upwards, hence the sign; both slots start at the top, so
    // no vertical offset is needed.
    node.y = -(av.y + (bv.y - av.y) * p) / d;
    node.uniform = false;
    node.fontSize = (a.fontSize * sa + (b.fontSize * sb - a.fontSize * sa) * p) / d;
    // Edges find their ends by id, so a repeated id would be ambiguous and ends the attempt.
    if (!placed.emplace(node.id, ChainPoint{node.x, node.y}).second) return std::nullopt;
    moving.nodes.push_back(std::move(node));
  }
  // Sizes blend as they appear on screen: radii 0.2 at scale 40 and 0.3 at scale 60 are 8 and 18
  // points, halfway 13, and 13 / 50 = 0.26.
  const double r = (left.nodeRadius * sa + (right.nodeRadius * sb - left.nodeRadius * sa) * p) / d;
  moving.nodeRadius = r;
  moving.maxNodeLabelFontSize =
      (left.maxNodeLabelFontSize * sa + (right.maxNodeLabelFontSize * sb - left.maxNodeLabelFontSize * sa) * p) / d;
  for (const auto& edge : left.edges) {
    const auto from = placed.find(edge.from);
    const auto to = placed.find(edge.to);
    if (from == placed.end() || to == placed.end()) return std::nullopt;
    const double dx = to->second.x - from->second.x;
    const double dy = to->second.y - from->second.y;
    // The floor avoids dividing by zero when both ends coincide; dx and dy are then 0, and the
    // line shrinks to a point.
    const double length = std::max(std::hypot(dx, dy), 0.001);
    ChainCanvasSnapshot::Edge trimmed;
    trimmed.id = edge.id;
    trimmed.from = edge.from;
    trimmed.to = edge.to;
    trimmed.label = edge.label;
    trimmed.geometry.kind = "line";
    // Both ends are pulled in by the node radius so that the line runs from rim to rim. From (0,
    // 0) to (3, 4) with r = 0.5 it goes from (0.3, 0.4) to (2.7, 3.6).
    trimmed.geometry.start = {from->second.x + dx / length * r, from->second.y + dy / length * r};
    trimmed.geometry.end = {to->second.x - dx / length * r, to->second.y - dy / length * r};
    moving.edges.push_back(std::move(trimmed));
  }
  // The view's size in graph units, with y from -height / d up to 0 to match the negated node
  // positions; 300 by 150 at d = 50 is 6 by 3.
  moving.bounds = {0, -bounds.height() / d, bounds.width() / d, 0};
  return moving;
}
