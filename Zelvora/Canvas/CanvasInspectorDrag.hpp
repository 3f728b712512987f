#pragma once
// Where the user dragged a floating inspector: the selection the drag belongs to, the dragged menu
// origin and the origin at the start of the drag in progress. Both the chain and the graphs
// inspector keep one, and keep a dragged menu inside the visible part of their workspace.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <string>

struct CanvasInspectorDrag {
  // What the clamp needs: the workspace in window coordinates (origin top left), the measured
  // menu size (zero until measured) and the size of the window's content area.
  struct Geometry {
    QRectF workspace;
    QSizeF menuSize;
    QSizeF viewportSize;
  };

  // The size assumed for a menu not yet measured.
  static constexpr double unmeasuredWidth = 260;
  static constexpr double unmeasuredHeight = 220;

  std::optional<std::string> selection;
  std::optional<QPointF> position;
  std::optional<QPointF> origin;

  // A drag state for another selection starts over, so a place dragged for one selection is not
  // reused for the next.
  void follow(const std::string& key);
  // Starts a drag of the menu shown at `shownOrigin`; a hidden menu does not move.
  void begin(const std::string& key, QPointF shownOrigin, bool hidden);
  // Moves the menu by the translation since the drag began (downwards positive), kept visible.
  void change(QPointF translation, const Geometry& geometry);
  // Keeps a dragged menu inside a changed window or workspace.
  void keepInside(const Geometry& geometry);
  // Ends the drag; the menu stays where it was dropped.
  void end() { origin.reset(); }

  friend bool operator==(const CanvasInspectorDrag&, const CanvasInspectorDrag&) = default;
};

// The origin nearest `desired` (relative to the workspace's top-left corner) that keeps the menu
// inside the part of the workspace within the window's content area. A menu larger than that part
// sticks to its left and top edges.
QPointF clampInspectorOrigin(QPointF desired, const CanvasInspectorDrag::Geometry& geometry);
