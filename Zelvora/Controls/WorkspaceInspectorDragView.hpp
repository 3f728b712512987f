#pragma once
// The layer laid over an inspector that lets it be dragged by everything that is not a control:
// presses on the reported control frames go through to the controls (they are masked out of the
// layer), a primary-button drag anywhere else reports its translation from where it began
// (positive to the right and downwards), and the window's content size is reported whenever it
// changes, on a later turn of the event loop. It never takes the keyboard focus.

#include "Controls/WorkspaceInspectorDragSurface.hpp"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

class WorkspaceInspectorDragView : public QWidget {
 public:
  explicit WorkspaceInspectorDragView(QWidget* parent = nullptr);

  // The update pass. A new selection drops a drag without reporting its end.
  void apply(const WorkspaceInspectorDragSurface& description);
  bool isDragging() const { return start_.has_value(); }
  // Drops an active drag without reporting its end.
  void dropDrag();
  // Whether a point (in the view's coordinates) reaches the view rather than a control beneath.
  bool hits(QPointF point) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void endDrag();
  void checkViewport();
  void updateMask();
  // Watches the size of `window` (none when null) in place of the window watched before.
  void watchWindow(QWidget* window);

  std::optional<QString> selectionID_;
  QList<QRectF> excludedControls_;
  std::function<void(QSizeF)> onViewport_;
  std::function<void()> onBegin_;
  std::function<void(QSizeF)> onChange_;
  std::function<void()> onEnd_;
  std::optional<QPointF> start_;
  std::optional<QSize> reportedViewport_;
  QPointer<QWidget> window_;
};
