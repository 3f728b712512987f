#include "Canvas/CanvasHostView.hpp"

#include "Environment/WorkspaceCanvasOpacity.hpp"
#include "Environment/WorkspaceEnvironment.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"

#include <QEvent>
#include <QPointer>

#include <cstring>

CanvasHostView::CanvasHostView(QWidget* parent, std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent), view_(new CanvasInteractionView(std::move(clock), this)) {
  // The canvas takes its size from the host's resize, once the host is given one: fitted at Qt's
  // placeholder size for a new widget, the first drawing would keep that scale through every later
  // resize.
  // A scene laid out on the pool for a canvas nobody sees yet is taken at the next update.
  renderer_->setOnUnseenSceneReady([host = QPointer<CanvasHostView>(this)] {
    if (host) host->scheduleRefresh();
  });
}

CanvasHostView::~CanvasHostView() = default;

void CanvasHostView::start(const std::function<void(QWidget*)>& onViewReady) {
  turn_.runNow();
  if (onViewReady) onViewReady(view_);
}

void CanvasHostView::refresh() { configure(*view_); }

CanvasInteractionView::HostUpdate CanvasHostView::hostUpdate(const Configuration& c, const QString& accessibilityLabel) const {
  CanvasInteractionView::HostUpdate update;
  update.renderer = renderer_;
  update.accessibilityLabel = accessibilityLabel;
  update.fitBounds = c.fitBounds;
  update.callbacks.onNodeClick = c.onNodeClick;
  update.callbacks.onEdgeClick = c.onEdgeClick;
  update.performance = c.performance;
  update.allowsNodeDragging = c.allowsNodeDragging;
  update.callbacks.onBackgroundClick = c.onBackgroundClick;
  update.interaction = c.interaction;
  update.callbacks.onPlaceNode = c.onPlaceNode;
  update.callbacks.onNodeKeyboardActivate = c.onNodeKeyboardActivate;
  update.callbacks.onCanvasCommand = c.onCanvasCommand;
  update.history = c.history;
  update.interactionsEnabled = environmentEnabled();
  update.allowsDrawingOverflow = false;
  update.reducedMotion = environmentReducedMotion();
  update.callbacks.onNodeDragSelection = c.onNodeDragSelection;
  return update;
}

NativeChainCanvasPresentation CanvasHostView::paintPresentation(const NativeChainCanvasPresentation& presentation) const {
  NativeChainCanvasPresentation painted = presentation;
  painted.opacity = presentation.opacity * environmentOpacity();
  return painted;
}

bool CanvasHostView::environmentReducedMotion() { return ZelvoraReducedMotion::enabled(); }

double CanvasHostView::environmentOpacity() const { return WorkspaceCanvasOpacity::canvasOpacity(this); }

bool CanvasHostView::event(QEvent* event) {
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ParentChange) {
    scheduleRefresh();
  } else if (event->type() == WorkspaceEnvironment::Change::type() &&
             std::strcmp(static_cast<WorkspaceEnvironment::Change*>(event)->key(), WorkspaceCanvasOpacity::key) == 0) {
    // Every step of an animated opacity repaints.
    refresh();
  }
  return QWidget::event(event);
}

void CanvasHostView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  view_->setGeometry(rect());
}
