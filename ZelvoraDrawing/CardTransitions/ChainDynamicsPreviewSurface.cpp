/*
 * Turns new settings, resizes, hovering and window changes into layout passes and animation frames
 * for one preview. configure() stores the drawing and posts a layout request, which event() hands
 * to a queue shared by all surfaces. While a walk plays, each clock frame samples the motion and
 * writes the result into the painters' opacities and the moving walkers' frames. The painters
 * exist only after a layout pass, so a sample taken earlier changes nothing.
 */
#include "CardTransitions/ChainDynamicsPreviewSurface.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QTimer>

#include <deque>
#include <set>

#include "CardTransitions/ChainDynamicsCardMorph.hpp"
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Environment/WorkspaceOpacityEffect.hpp"
#include "View/CanvasSceneView.hpp"

namespace {

// The walk a variant's markers describe, if any.
std::optional<zelvora::ChainDynamicsCatalogWalkMotion> chooseMotion(const zelvora::ChainDynamicsPreview::Variant& variant) {
  using Motion = zelvora::ChainDynamicsCatalogWalkMotion;
  if (!variant.markers) return std::nullopt;
  const auto& markers = *variant.markers;
  std::set<std::string> names;
  for (const auto& node : variant.snapshot.nodes) names.insert(node.name);
  // A covering walk needs at least two states, all of them in the drawing, and one curve per step:
  // three states need two curves. Adding 1 to the curve count avoids subtracting from an unsigned
  // size.
  if (markers.trajectory && markers.trajectory->size() >= 2 &&
      std::all_of(markers.trajectory->begin(), markers.trajectory->end(), [&](const std::string& name) { return names.contains(name); }) &&
      markers.trajectoryGeometry && markers.trajectoryGeometry->size() + 1 == markers.trajectory->size()) {
    return Motion(Motion::Cover{*markers.trajectory});
  }
  // Tried only when no trajectory qualified. The exact set of names matters, since
  // makeLayeredDrawing() looks up A and B by name.
  if (markers.walkers && markers.walkers->size() == 2 && ChainDynamicsPreviewSurface::names(markers.targets, "C") &&
      names == std::set<std::string>{"A", "B", "C", "D", "E"}) {
    return Motion(Motion::Coalescence{});
  }
  return std::nullopt;
}

// Laying a preview out builds its painters, a dozen milliseconds for a drawing with a walk, and a
// calculator's cards all ask in the turn it opens. So one preview is laid out per turn of the event
// loop, the others wait in order, and frames are drawn between them.
struct LayoutTurns {
  // Set by the surface that lays out and cleared by a zero timer once the event loop comes round.
  bool taken = false;
  // A QPointer turns null when its surface is destroyed, so a card closed while waiting is passed
  // over.
  std::deque<QPointer<ChainDynamicsPreviewSurface>> waiting;
};

LayoutTurns& layoutTurns() {
  static LayoutTurns turns;
  return turns;
}

}  // namespace

ChainDynamicsPreviewSurface::ChainDynamicsPreviewSurface(QWidget* parent, std::function<double()> mediaClock)
    : QWidget(parent), mediaClock_(std::move(mediaClock)) {
  setAttribute(Qt::WA_NoSystemBackground);
}

ChainDynamicsPreviewSurface::~ChainDynamicsPreviewSurface() = default;

void ChainDynamicsPreviewSurface::askForLayout() {
  // Several resizes before the pass share one posted event.
  if (layoutRequested_) return;
  layoutRequested_ = true;
  QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool ChainDynamicsPreviewSurface::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest) {
    // Qt also sends LayoutRequest on its own account, and the flag lets through only passes this
    // surface asked for.
    if (layoutRequested_) layOutInTurn();
  } else if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
    windowChanged();
  }
  return handled;
}

void ChainDynamicsPreviewSurface::layOutInTurn() {
  LayoutTurns& turns = layoutTurns();
  if (turns.taken) {
    // Still asked for, so a resize meanwhile does not ask again.
    turns.waiting.emplace_back(this);
    return;
  }
  turns.taken = true;
  // The application is the timer's context, not this surface. If the surface were deleted first,
  // its timer would go with it and the waiting ones would never get their turn.
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    LayoutTurns& next = layoutTurns();
    // Cleared before the next surface is called, which would otherwise put itself back in the
    // queue.
    next.taken = false;
    while (!next.waiting.empty()) {
      const QPointer<ChainDynamicsPreviewSurface> surface = next.waiting.front();
      next.waiting.pop_front();
      // Passes over surfaces that are gone or already laid out, such as one queued twice. It stops
      // after one, because that call sets a new timer for the rest: of three cards, the second is
      // laid out on the first timer and the third on the second.
      if (surface && surface->layoutRequested_) {
        surface->layOutInTurn();
        return;
      }
    }
  });
  // Cleared before the pass, so a request made from within layout(), for example by the callback,
  // posts a new event.
  layoutRequested_ = false;
  layout();
}

void ChainDynamicsPreviewSurface::resizeEvent(QResizeEvent*) {
  askForLayout();
}

void ChainDynamicsPreviewSurface::configure(const Variant& variant, const NativeChainCanvasStyle& style, bool hovered,
                                            bool reducedMotion, const ChainDynamicsPreviewLayoutContext& layoutContext) {
  const NativeChainCanvasStyle transparent = style.withTransparentBackground();
  reducedMotion_ = reducedMotion;
  if (layoutContext_ != layoutContext) {
    layoutContext_ = layoutContext;
    // With a fixed card size a painted surface is never stale by its bounds, so forgetting the
    // painted size is what forces the rebuild.
    paintedSize_.reset();
    askForLayout();
  }
  const bool same = variant_ && *variant_ == variant && style_ && *style_ == transparent;
  bool prepared = true;
  // The graph depends on the snapshot alone, so a change of markers or style reuses it.
  if (!same && (!variant_ || variant_->snapshot != variant.snapshot)) {
    try {
      graph_ = NativeChainGraph::make(variant.snapshot);
    } catch (const std::exception& error) {
      qWarning("[Native Dynamics preview] %s", error.what());
      // The old variant, graph, style and motion stay together as a matching set, and the next
      // configure() tries again.
      prepared = false;
    }
  }
  if (!same && prepared) {
    variant_ = variant;
    style_ = transparent;
    paintedSize_.reset();
    // The old motion is replaced here. rebuild() starts the clock again if the new one is
    // animating.
    clock_.invalidate();
    motion_ = chooseMotion(variant);
    askForLayout();
  }

  if (hovered == hovered_) return;
  hovered_ = hovered;
  // One time for both the hover change and the sample, so the first picture is exactly the walk's
  // start.
  const double now = mediaClock_();
  if (motion_) {
    if (hovered)
      motion_->beginHover(now, reducedMotion_);
    else
      motion_->endHover(now);
  }
  applySample(now);
  updateClock();
}

void ChainDynamicsPreviewSurface::updateClock() {
  const bool mustRun = WorkspaceCardMorphRegistry::windowOf(this) && motion_ && motion_->isAnimating();
  if (!mustRun) {
    clock_.invalidate();
  } else if (!clock_.isRunning()) {
    // The frame's own time is ignored. tick() reads mediaClock_, the clock that beginHover() was
    // given, so both times are comparable.
    clock_.start([this](double) { tick(); });
  }
}

void ChainDynamicsPreviewSurface::tick() {
  applySample(mediaClock_());
  updateClock();
}

void ChainDynamicsPreviewSurface::windowChanged() {
  if (WorkspaceCardMorphRegistry::windowOf(this)) {
    updateClock();
    return;
  }
  clock_.invalidate();
  if (motion_) motion_->reset();
  // Forgotten so that hovering after a return to a window counts as a change and starts the walk.
  hovered_ = false;
}

// Unlike windowChanged(), it keeps hovered_, so configure() with the same hover state does not
// restart the walk. The painters keep their last opacities.
void ChainDynamicsPreviewSurface::stop() {
  clock_.invalidate();
  if (motion_) motion_->reset();
}

std::vector<std::string> ChainDynamicsPreviewSurface::stateNames() const {
  std::vector<std::string> names;
  for (const auto& node : variant_->snapshot.nodes) names.push_back(node.name);
  return names;
}

double ChainDynamicsPreviewSurface::alpha(const CanvasSceneView* painter) {
  const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(painter->graphicsEffect());
  return effect ? effect->opacity() : 1.0;
}

namespace {

void setAlpha(CanvasSceneView* painter, double alpha) {
  workspaceOpacityEffect<QGraphicsOpacityEffect>(*painter, alpha, [painter] { return new QGraphicsOpacityEffect(painter); });
}

}  // namespace

void ChainDynamicsPreviewSurface::applySample(double time) {
  if (!variant_ || !viewport_) return;
  const Motion::Sample sample = motion_ ? motion_->sample(time, stateNames()) : Motion::Sample();
  for (const auto& [name, painter] : nodePainters_) {
    // A state the sample leaves out is fully visible, whereas an arrowhead it leaves out is
    // hidden.
    const auto opacity = sample.nodeOpacities.find(name);
    setAlpha(painter, opacity == sample.nodeOpacities.end() ? 1.0 : opacity->second);
  }
  for (CanvasSceneView* walker : staticWalkers_) setAlpha(walker, sample.staticWalkerOpacity);
  if (visitRings_) setAlpha(visitRings_, sample.visitRingOpacity);
  if (trajectory_) setAlpha(trajectory_, sample.trajectoryOpacity);
  for (CanvasSceneView* target : targets_) setAlpha(target, sample.targetOpacity);
  for (std::size_t i = 0; i < arrowheads_.size(); ++i)
    setAlpha(arrowheads_[i], i < sample.arrowheadOpacities.size() ? sample.arrowheadOpacities[i] : 0);

  const auto& states = variant_->snapshot.nodes;
  const auto named = [&](const std::string& name) {
    const auto found = std::find_if(states.begin(), states.end(), [&](const auto& state) { return state.name == name; });
    return found == states.end() ? nullptr : &*found;
  };
  for (std::size_t j = 0; j < movingWalkers_.size(); ++j) {
    const MovingWalker& walker = movingWalkers_[j];
    // A sample may hold fewer walkers than there are painters. With one walker in it, the second
    // painter is hidden.
    if (j >= sample.walkers.size()) {
      setAlpha(walker.view, 0);
      continue;
    }
    const Motion::Walker& step = sample.walkers[j];
    const auto* from = named(step.from);
    const auto* to = named(step.to);
    if (!from || !to) {
      setAlpha(walker.view, 0);
      continue;
    }
    setAlpha(walker.view, step.opacity);
    // Interpolated in the drawing's coordinates and then mapped to the view: from (0, 0) to (4, 2)
    // at progress 0.25 gives (1, 0.5).
    const ChainPoint p = viewport_->viewPoint(
        {from->x + step.progress * (to->x - from->x), from->y + step.progress * (to->y - from->y)});
    walker.view->setViewFrame(QRectF(QPointF(p.x, p.y) - walker.origin, QSizeF(size())));
  }
  // The painters' opacities changed without an event of theirs.
  WorkspaceFadePictureEffect::changed(*this);
}

std::vector<WorkspaceCardMorphNode> ChainDynamicsPreviewSurface::transitionNodes(const QWidget* root) const {
  // configure() clears the painted size on a change, so no nodes are reported until the new
  // drawing is laid out.
  if (!paintedSize_ || !graph_ || !viewport_ || !style_) return {};
  NativeChainCanvasPresentation base;
  base.showGrid = false;
  base.showLabels = false;
  const double radius = viewport_->scale() * graph_->snapshot().nodeRadius;
  return chainDynamicsCardMorphNodes(*graph_, graph_->snapshot().nodes, *viewport_, this, root, *style_, base, radius);
}
