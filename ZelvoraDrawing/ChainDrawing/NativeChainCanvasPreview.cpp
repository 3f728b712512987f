/*
 * Shows stored content through a child scene view and a snapshot renderer. New content, a resize,
 * a changed canvas opacity and a new parent all lead to one paint routine. That routine reads the
 * current size and opacity afresh, so it may run at any time, even before content exists.
 */
#include "ChainDrawing/NativeChainCanvasPreview.hpp"

#include <QCoreApplication>
#include <QThread>

#include <cmath>

#include "Environment/WorkspaceCanvasOpacity.hpp"
#include "Environment/WorkspaceEnvironment.hpp"
#include "View/CanvasSceneView.hpp"

// The scene view is a child of this widget, which deletes it.
NativeChainCanvasPreview::NativeChainCanvasPreview(QWidget* parent)
    : QWidget(parent), painter_(new CanvasSceneView(QRectF(), this)) {
  Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}

void NativeChainCanvasPreview::setContent(Content content) {
  content_ = std::move(content);
  paintPreview();
}

bool NativeChainCanvasPreview::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == WorkspaceEnvironment::Change::type() &&
      std::string_view(static_cast<WorkspaceEnvironment::Change*>(event)->key()) == WorkspaceCanvasOpacity::key) {
    paintPreview();
  } else if (event->type() == QEvent::ParentChange) {
    // Under another parent the canvas opacity may come from another carrier.
    paintPreview();
  }
  return handled;
}

void NativeChainCanvasPreview::resizeEvent(QResizeEvent* event) {
  Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
  QWidget::resizeEvent(event);
  paintPreview();
}

void NativeChainCanvasPreview::paintPreview() {
  const double width = this->width();
  const double height = this->height();
  // Without content or area nothing is painted and neither callback runs; a later setContent or
  // resize paints.
  if (!content_ || !(width > 0 && height > 0)) return;
  const Content& content = *content_;
  // The callbacks may replace the content: they run on copies.
  const auto onError = content.onError;
  const auto onPaintApplied = content.onPaintApplied;
  try {
    // Constructed before the scene view is touched, so a viewport that throws leaves its frame as
    // it was.
    const CanvasViewport viewport(content.viewport, {width, height});
    painter_->setViewportFrame(QRectF(0, 0, width, height), content.allowsDrawingOverflow);
    NativeChainCanvasPresentation presentation = content.presentation;
    // Scales a copy, so repeated paints don't compound: 0.5 under a canvas opacity of 0.8 gives
    // 0.4 each time.
    presentation.opacity *= WorkspaceCanvasOpacity::canvasOpacity(this);
    renderer_.setStyle(content.style, std::move(presentation), nullptr);
    renderer_.setSnapshot(content.snapshot);
    renderer_.paint(content.snapshot, viewport, content.movingNodeID, content.allowsDrawingOverflow, content.reducedMotion, *painter_,
                    nullptr);
  } catch (...) {
    if (onError) onError(std::current_exception());
    return;
  }
  if (onPaintApplied) {
    painter_->repaint();
    onPaintApplied(renderer_.opacity());
  }
}
