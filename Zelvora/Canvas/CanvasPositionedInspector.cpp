/*
 * Keeps a floating menu at a point worked out for the present state of its workspace. The counter
 * input_ numbers that state: inputChanged() raises it, arrange() then finds the stored placement
 * out of date and blanks the menu, and place(), run on a later event loop turn, asks the anchor
 * for a new point and arranges again. A position dragged for the current selection takes
 * precedence over the counter, so such a menu stays seen meanwhile. The event filter feeds size,
 * move and layout changes into the same path.
 */
#include "Canvas/CanvasPositionedInspector.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QTimer>

#include "Controls/WorkspaceInspectorControls.hpp"
#include "Controls/WorkspaceInspectorDragView.hpp"

CanvasPositionedInspector::CanvasPositionedInspector(QWidget* workspace, QWidget* content, std::string selectionKey,
                                                     SelectionAnchor selectionAnchor, std::function<void(const std::exception&)> onError)
    : QObject(workspace),
      workspace_(workspace),
      menu_(content),
      selectionKey_(std::move(selectionKey)),
      selectionAnchor_(std::move(selectionAnchor)),
      onError_(std::move(onError)) {
  // Changing the parent hides a widget, so the show() below is needed for the menu to appear at
  // all.
  menu_->setParent(workspace);
  workspace->installEventFilter(this);
  // Enabled only while the menu waits for its place: a placed menu is drawn directly, not through
  // the effect (graphics effects nest badly with those of the views around).
  unseen_ = new QGraphicsOpacityEffect(menu_);
  unseen_->setOpacity(0);
  menu_->setGraphicsEffect(unseen_);
  setSeen(false);
  menu_->installEventFilter(this);
  surface_ = new WorkspaceInspectorDragView(menu_);
  menuSize_ = menu_->sizeHint();
  menu_->setGeometry(QRectF(QPointF(), menuSize_).toRect());
  menu_->show();
  schedulePlacement();
}

void CanvasPositionedInspector::setSelectionKey(std::string key) {
  if (key == selectionKey_) return;
  selectionKey_ = std::move(key);
  inputChanged();
}

// With a placement stored for input 4, the counter goes to 5, arrange() compares 4 with 5 and
// blanks the menu, and the next successful place() stores 5 and brings it back.
void CanvasPositionedInspector::inputChanged() {
  ++input_;
  arrange();
  schedulePlacement();
}

CanvasInspectorDrag::Geometry CanvasPositionedInspector::geometry() const {
  return {QRectF(QPointF(workspace_->mapTo(workspace_->window(), QPoint())), QSizeF(workspace_->size())), menuSize_, viewportSize_};
}

std::vector<ChainBounds> CanvasPositionedInspector::controls() const {
  std::vector<ChainBounds> frames;
  for (const QAbstractButton* button : workspace_->findChildren<QAbstractButton*>()) {
    // The test is relative to the workspace, so a hidden workspace does not by itself drop its
    // buttons. A 24 by 20 button at (10, 8) yields 10, 8, 34, 28: edges, not a size.
    if (!button->isVisibleTo(workspace_) || menu_->isAncestorOf(button) || button->size().isEmpty()) continue;
    const QPoint corner = button->mapTo(workspace_, QPoint());
    frames.push_back({double(corner.x()), double(corner.y()), double(corner.x() + button->width()), double(corner.y() + button->height())});
  }
  return frames;
}

void CanvasPositionedInspector::schedulePlacement() {
  if (placementPending_) return;
  placementPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before place(), so a change raised during the pass can queue another one; until
    // then, repeated changes share a single pass.
    placementPending_ = false;
    place();
  });
}

void CanvasPositionedInspector::place() {
  if (!workspace_ || !menu_) return;
  // The menu is measured again here: content rebuilt while the menu is shown is first measured
  // before its new widgets are shown (on a later turn), so the size the filter saw may be empty.
  menuSize_ = menu_->sizeHint();
  drag_.follow(selectionKey_);
  if (drag_.position) {
    drag_.keepInside(geometry());
  } else {
    try {
      // No point, or an exception, leaves placed_ as it was: a placement from an earlier input
      // stays out of date, and arrange() keeps the menu unseen.
      if (const std::optional<QPointF> point = selectionAnchor_ ? selectionAnchor_(geometry().workspace, menuSize_, controls()) : std::nullopt)
        placed_ = Placement{input_, *point};
    } catch (const std::exception& error) {
      if (onError_) onError_(error);
    }
  }
  arrange();
}

void CanvasPositionedInspector::arrange() {
  if (!workspace_ || !menu_) return;
  const QString key = QString::fromStdString(selectionKey_);
  std::optional<QPointF> origin;
  // The key is compared because setSelectionKey() arranges before place() has called follow(),
  // when drag_ can still hold the previous selection's position.
  if (drag_.selection == selectionKey_ && drag_.position)
    origin = clampInspectorOrigin(*drag_.position, geometry());
  else if (placed_ && placed_->input == input_)
    origin = placed_->point;

  menu_->setGeometry(QRectF(origin.value_or(QPointF()), menuSize_).toRect());
  setSeen(origin.has_value());
  if (origin) {
    shownOrigin_ = *origin;
    menu_->raise();
  }

  WorkspaceInspectorDragSurface description;
  description.selectionID = key;
  // Measured once the menu is laid out at its size: controls not laid out yet would mask the whole
  // surface away.
  description.excludedControls = WorkspaceInspectorControls::frames(*menu_);
  description.onViewport = [this](QSizeF size) {
    if (size == viewportSize_) return;
    viewportSize_ = size;
    inputChanged();
  };
  const bool hidden = !origin;
  description.onBegin = [this, hidden] { drag_.begin(selectionKey_, shownOrigin_, hidden); };
  description.onChange = [this](QSizeF translation) {
    drag_.change(QPointF(translation.width(), translation.height()), geometry());
    arrange();
  };
  description.onEnd = [this] { drag_.end(); };

  surface_->setGeometry(menu_->rect());
  surface_->apply(description);
  surface_->raise();
}

void CanvasPositionedInspector::setSeen(bool seen) {
  seen_ = seen;
  unseen_->setEnabled(!seen);
  menu_->setAttribute(Qt::WA_TransparentForMouseEvents, !seen);
}

// The workspace, as parent, may have deleted the menu already; the QPointer is then null and the
// delete does nothing.
CanvasPositionedInspector::~CanvasPositionedInspector() { delete menu_; }

bool CanvasPositionedInspector::eventFilter(QObject* watched, QEvent* event) {
  if (watched == workspace_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    inputChanged();
  } else if (watched == workspace_ && event->type() == QEvent::Hide) {
    drag_.end();
  } else if (watched == menu_ && event->type() == QEvent::LayoutRequest) {
    const QSizeF size = menu_->sizeHint();
    if (size != menuSize_) {
      menuSize_ = size;
      inputChanged();
    }
  }
  return QObject::eventFilter(watched, event);
}
