/*
 * Holds a drag as one optional start point: a left press sets it, moves report the distance from
 * it, and a release or Escape clears it and reports the end. Separately, the view watches the
 * window it lies in and reports that window's size through a zero-delay timer. apply() replaces
 * the callbacks and control frames on each update and rebuilds the mask, which decides which
 * presses arrive here at all.
 */
#include "Controls/WorkspaceInspectorDragView.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

#include "Shell/WorkspaceWindowFollower.hpp"

WorkspaceInspectorDragView::WorkspaceInspectorDragView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_NoSystemBackground);
  // The content size watched is that of the window the view lies in, also after a view above it
  // was placed in another one.
  auto* follower = new WorkspaceWindowFollower(*this, [this](QWidget* window) {
    watchWindow(window);
    checkViewport();
  });
  watchWindow(follower->window());
}

void WorkspaceInspectorDragView::apply(const WorkspaceInspectorDragSurface& description) {
  // Compared before the new ID is stored. On the first call selectionID_ is unset and differs from
  // any string, even an empty one.
  if (selectionID_ != description.selectionID) dropDrag();
  selectionID_ = description.selectionID;
  excludedControls_ = description.excludedControls;
  onViewport_ = description.onViewport;
  onBegin_ = description.onBegin;
  onChange_ = description.onChange;
  onEnd_ = description.onEnd;
  updateMask();
  // Runs after onViewport_ is replaced, so a size that was measured too early and then forgotten
  // is measured again for the new callback.
  checkViewport();
}

bool WorkspaceInspectorDragView::hits(QPointF point) const {
  if (isHidden() || !QRectF(rect()).contains(point)) return false;
  for (const QRectF& control : excludedControls_) {
    if (control.contains(point)) return false;
  }
  return true;
}

void WorkspaceInspectorDragView::updateMask() {
  // The controls' frames are cut out (rounded outwards to whole points) so that presses on them
  // reach the controls beneath.
  QRegion region(rect());
  for (const QRectF& control : excludedControls_) region -= control.toAlignedRect();
  setMask(region);
}

void WorkspaceInspectorDragView::dropDrag() {
  // start_ and the keyboard grab begin together, so a set start_ means there is a grab to release.
  if (start_) releaseKeyboard();
  start_.reset();
}

void WorkspaceInspectorDragView::endDrag() {
  if (!start_) return;
  // Cleared before the callback, so onEnd_ already finds isDragging() false, and the button
  // release that follows an Escape does not report a second end.
  dropDrag();
  if (onEnd_) onEnd_();
}

void WorkspaceInspectorDragView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // Ends any text editing in the inspector.
  if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && focused->window() == window()) focused->clearFocus();
  start_ = event->scenePosition();
  // Escape reaches the drag while it lasts.
  grabKeyboard();
  if (onBegin_) onBegin_();
  event->accept();
}

void WorkspaceInspectorDragView::mouseMoveEvent(QMouseEvent* event) {
  if (!start_) return;
  // Window coordinates keep the translation right even if the view moves during the drag: from
  // (100, 50) to (130, 40) reports (30, -10).
  const QPointF now = event->scenePosition();
  if (onChange_) onChange_(QSizeF(now.x() - start_->x(), now.y() - start_->y()));
}

void WorkspaceInspectorDragView::mouseReleaseEvent(QMouseEvent*) { endDrag(); }

void WorkspaceInspectorDragView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    endDrag();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WorkspaceInspectorDragView::resizeEvent(QResizeEvent*) {
  updateMask();
  checkViewport();
}

bool WorkspaceInspectorDragView::event(QEvent* event) {
  // A hidden view must not keep the keyboard grabbed.
  if (event->type() == QEvent::Hide) dropDrag();
  return QWidget::event(event);
}

void WorkspaceInspectorDragView::watchWindow(QWidget* window) {
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  // The start point is in the old window's coordinates and means nothing in another one.
  dropDrag();
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

bool WorkspaceInspectorDragView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize) checkViewport();
  return false;
}

void WorkspaceInspectorDragView::checkViewport() {
  const QWidget* content = window();
  // A view without a parent is its own window, so there is no surrounding content to measure.
  if (content == nullptr || content == this) return;
  const QSize size = content->size();
  if (reportedViewport_ == size) return;
  // Stored before the report is delivered, so repeated checks at one size queue a single call.
  reportedViewport_ = size;
  QTimer::singleShot(0, this, [this, size] {
    if (onViewport_) {
      onViewport_(QSizeF(size));
    } else if (reportedViewport_ == size) {
      // Measured before the inspector described itself: told again once it has (apply).
      reportedViewport_.reset();
    }
  });
}
