#pragma once
// Hosts a workspace's inspector menu over the canvas, beside the selection: it asks where the menu
// goes (`selectionAnchor`, the menu's top-left relative to this view's area), keeps the menu
// unseen until it holds a placement computed for exactly the current situation, lets the user drag
// the menu by anything that is not one of its marked controls, and keeps a dragged menu inside the
// visible part of the workspace. The menu is laid in the workspace widget, whose area it is
// placed in, and is deleted with this object; the host calls inputChanged()
// whenever something the placement depends on changes (graph, viewport, curvature, canvas frame).
// A dragged menu stays put for its selection; another selection is placed automatically again.
// An unplaced menu stays shown, at the workspace's top left, but draws nothing and lets the pointer
// through to what lies beneath: so its layout goes on answering its size, and a field being typed
// into keeps the keyboard while the menu is placed anew after an edit made from it (Qt moves the
// focus out of a widget hidden while it holds it).
// Main thread only.

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/CanvasInspectorDrag.hpp"
#include "Chain/ChainPoint.hpp"

class QGraphicsOpacityEffect;
class WorkspaceInspectorDragView;

class CanvasPositionedInspector : public QObject {
 public:
  // The menu's top-left relative to `workspace` (window coordinates) for a menu of `menuSize`,
  // kept clear of `controls` (the frames of the buttons laid over the canvas, relative to
  // `workspace`) where it can be; nothing when it cannot be placed now. It may throw; the error
  // goes to `onError`.
  using SelectionAnchor =
      std::function<std::optional<QPointF>(const QRectF& workspace, const QSizeF& menuSize, const std::vector<ChainBounds>& controls)>;

  CanvasPositionedInspector(QWidget* workspace, QWidget* content, std::string selectionKey, SelectionAnchor selectionAnchor,
                            std::function<void(const std::exception&)> onError);
  ~CanvasPositionedInspector() override;

  void setSelectionKey(std::string key);
  // Takes an automatically placed menu out of sight until it is placed for the new situation.
  void inputChanged();

  QWidget& menu() const { return *menu_; }
  // Whether the menu is placed and seen, rather than waiting for its place.
  bool isMenuVisible() const { return menu_ && seen_; }
  const CanvasInspectorDrag& drag() const { return drag_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Placement {
    std::uint64_t input;
    QPointF point;
  };

  CanvasInspectorDrag::Geometry geometry() const;
  // The shown buttons of the workspace outside the menu, relative to the workspace.
  std::vector<ChainBounds> controls() const;
  void schedulePlacement();
  void place();
  // Shows the menu where it belongs now, or keeps it unseen.
  void arrange();
  void setSeen(bool seen);

  QPointer<QWidget> workspace_;
  QPointer<QWidget> menu_;
  WorkspaceInspectorDragView* surface_;
  QGraphicsOpacityEffect* unseen_;
  std::string selectionKey_;
  SelectionAnchor selectionAnchor_;
  std::function<void(const std::exception&)> onError_;
  QSizeF menuSize_;
  QSizeF viewportSize_;
  std::optional<Placement> placed_;
  CanvasInspectorDrag drag_;
  std::uint64_t input_ = 0;
  bool placementPending_ = false;
  bool seen_ = false;
  QPointF shownOrigin_;
};
