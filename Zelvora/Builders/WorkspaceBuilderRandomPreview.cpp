/*
 * Connects a cycle that works out edge opacities, a minigraph view that draws them and a clock
 * link that supplies time. A tick advances the cycle, and pushOpacities() repaints only if the
 * opacities differ from those in the view. Starting and dropping the link is left to
 * followAnimation(), which construction, update(), showing and hiding all call last.
 */
#include "Builders/WorkspaceBuilderRandomPreview.hpp"

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainWorkspace/NativeChainToolMinigraph.hpp"

WorkspaceBuilderRandomPreview::WorkspaceBuilderRandomPreview(Fields fields, std::shared_ptr<ZelvoraFrameClock> clock,
                                                             WorkspaceBuilderRandomPreviewCycle::Random random,
                                                             QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), clock_(std::move(clock)), random_(std::move(random)) {
  // Made from the host's graph at once: a minigraph made empty would try to draw an empty chain
  // before the graph is copied in.
  minigraph_ = drawing().makeView(this);
  followAnimation();
}

WorkspaceBuilderRandomPreview::~WorkspaceBuilderRandomPreview() = default;

void WorkspaceBuilderRandomPreview::update(Fields fields) {
  const bool motionChanged = fields.reducedMotion != fields_.reducedMotion;
  fields_ = std::move(fields);
  // Under reduced motion no tick will bring the opacities up to date, so a switch is applied here,
  // after fields_ is replaced and before drawing() reads the result. Before candidates are sampled
  // it changes nothing.
  if (motionChanged) cycle_.refreshOpacities(fields_.reducedMotion);
  drawing().updateView(*minigraph_);
  followAnimation();
}

NativeChainToolMinigraph WorkspaceBuilderRandomPreview::drawing() const {
  NativeChainToolMinigraph drawing;
  drawing.graph = fields_.snapshot;
  drawing.graphBounds = fields_.snapshot.bounds;
  drawing.style = NativeChainCanvasStyle::builderPreview(fields_.dark);
  drawing.edgeOpacities = shownOpacities();
  return drawing;
}

bool WorkspaceBuilderRandomPreview::isAnimating() const {
  return fields_.active && !fields_.reducedMotion && isVisible();
}

void WorkspaceBuilderRandomPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Comes before the push, so the first picture can use sampled opacities instead of the
  // all-transparent map.
  cycle_.prepareIfNeeded(fields_.candidates, random_, fields_.reducedMotion);
  pushOpacities();
  followAnimation();
}

void WorkspaceBuilderRandomPreview::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  followAnimation();
}

void WorkspaceBuilderRandomPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The minigraph is a child without a layout, so its size is set by hand.
  minigraph_->setGeometry(rect());
}

void WorkspaceBuilderRandomPreview::followAnimation() {
  if (!isAnimating()) {
    link_.reset();
    return;
  }
  // A running link is kept: starting over would reset last_ and lose the time since the last tick.
  if (link_) return;
  // Time spent not animating does not count.
  last_ = clock_->mediaTime();
  link_ = clock_->startLink([this](double mediaTime) { tick(mediaTime); });
}

void WorkspaceBuilderRandomPreview::tick(double mediaTime) {
  // An early frame leaves last_ alone, so its time is carried into the next step. At 60 frames a
  // second a gap of about 0.0167 is skipped and the next, at about 0.0333, passes.
  if (mediaTime - last_ < refreshInterval) return;
  const double step = mediaTime - last_;
  last_ = mediaTime;
  if (cycle_.advance(step, fields_.candidates, random_)) pushOpacities();
}

std::map<std::string, double> WorkspaceBuilderRandomPreview::shownOpacities() const {
  if (!cycle_.opacities.empty()) return cycle_.opacities;
  // Before the first cycle is drawn every edge is transparent.
  std::map<std::string, double> hidden;
  for (const auto& edge : fields_.snapshot.edges) hidden.emplace(edge.id, 0);
  return hidden;
}

void WorkspaceBuilderRandomPreview::pushOpacities() {
  auto opacities = shownOpacities();
  if (minigraph_->edgeOpacities == opacities) return;
  minigraph_->edgeOpacities = std::move(opacities);
  minigraph_->paintIfNeeded();
}
