/*
 * Runs one interactive canvas: a host update installs document, renderer and callbacks, and a
 * refresh takes the document's snapshot, paints it through the viewport and updates the accessible
 * nodes. Mouse input lives in one pointer session from press to release or cancel, while zooms and
 * pans only mark a viewport as pending, which a display-frame link then applies and stores. Host
 * callbacks can replace state or end a session while they run, which is why pointer handlers work
 * on copies and check again afterwards. Errors caught here reach the document on a later turn.
 */
#include "Canvas/CanvasInteractionView.hpp"
#include "Kit/ZelvoraFreedMemory.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "ChainDrawing/CanvasRenderer.hpp"
#include "Geometry/CanvasGridGeometry.hpp"
#include "Kit/ZelvoraFocusRing.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"
#include "Shell/NativePerformanceRecorder.hpp"
#include "View/CanvasSceneView.hpp"

namespace {

// A wheel notch without precise deltas scrolls this many points.
constexpr double wheelLineHeight = 16;
// These are compared with the keyCode of ZelvoraWorkspaceKeyboardEvent, not with Qt's key values.
constexpr std::uint16_t tabKeyCode = 48;
constexpr std::uint16_t deleteKeyCode = 51;
constexpr std::uint16_t forwardDeleteKeyCode = 117;

double distance(ChainPoint a, ChainPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
ChainPoint pointOf(const QPointF& p) { return {p.x(), p.y()}; }

// Callbacks may replace the view's callbacks while they run: they are called on copies.
template <typename Function, typename... Arguments>
void call(const Function& function, Arguments&&... arguments) {
  // An unset callback is skipped, so callers test one only where its absence changes the outcome.
  if (!function) return;
  const Function copy = function;
  copy(std::forward<Arguments>(arguments)...);
}

}  // namespace

// A visible node offered to accessibility as a button; it outlives neither its view nor its node,
// and answers disabled, unfocused and refuses presses once its view is gone.
class CanvasInteractionView::NodeElement final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  NodeElement(CanvasInteractionView* owner, std::string nodeID) : owner_(owner), nodeID_(std::move(nodeID)) {}

  const std::string& nodeID() const { return nodeID_; }
  // Given out by QAccessible on registration. The accessibility cache then owns the element, so it
  // is deleted through this id and not with delete.
  QAccessible::Id id = 0;
  // The node's name the label was made from.
  std::string name;
  // An empty label makes updateAccessibility build it again; a host update clears it when the
  // wording changes.
  QString label;
  // In the owner's coordinates.
  QRectF frame;

  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text text) const override { return text == QAccessible::Name ? label : QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  // Mapped to the screen at query time, so the answer follows a moved window without an
  // accessibility update.
  QRect rect() const override {
    if (!owner_) return {};
    return QRect(owner_->mapToGlobal(frame.topLeft()).toPoint(), frame.size().toSize());
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.focusable = true;
    state.disabled = !isEnabled();
    state.focused = isFocused();
    return state;
  }
  // The cast to the action base matters: the class has two interface bases, and the caller turns
  // the void pointer straight back into the one it asked for.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      performPress();
    } else if (action == setFocusAction()) {
      setFocused(true);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // An element counts as enabled only while the view takes input and still lists its node.
  bool isEnabled() const {
    return owner_ && owner_->interactionsEnabled_ &&
           std::find(owner_->accessibleNodeIDs_.begin(), owner_->accessibleNodeIDs_.end(), nodeID_) != owner_->accessibleNodeIDs_.end();
  }
  // The view keeps its focused node while its window is in the background, so the widget's own
  // focus is tested as well.
  bool isFocused() const { return owner_ && owner_->focusedNodeID_ == nodeID_ && owner_->hasFocus(); }
  void setFocused(bool focused) {
    if (!owner_) return;
    if (focused) {
      // This reason keeps focusInEvent from choosing the first or last node itself. The node is
      // marked only if the widget really got the focus, so the ring does not claim keys that go
      // elsewhere.
      owner_->setFocus(Qt::OtherFocusReason);
      if (owner_->hasFocus()) owner_->setFocusedNode(nodeID_);
    } else if (owner_->focusedNodeID_ == nodeID_) {
      owner_->setFocusedNode(std::nullopt);
    }
  }
  // Goes through the same checks and callbacks as a key press on the focused node, and tells
  // whether anything was done.
  bool performPress() { return owner_ && owner_->activateNode(nodeID_); }

 private:
  QPointer<CanvasInteractionView> owner_;
  const std::string nodeID_;
};

// The canvas reads as one image whose children are its accessible nodes. It hands out nodes only
// while the widget is still a canvas (not while a window's ~QWidget hides it, its nodes gone).
class CanvasInteractionView::Accessible final : public QAccessibleWidget {
 public:
  explicit Accessible(CanvasInteractionView* view) : QAccessibleWidget(view, QAccessible::Graphic) {}

  // Children follow accessibleNodeIDs_, the order Tab uses, so count, index and keyboard movement
  // agree.
  int childCount() const override { return view() ? static_cast<int>(view()->accessibleNodeIDs_.size()) : 0; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return element(view()->accessibleNodeIDs_[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int index = 0; index < childCount(); ++index)
      if (this->child(index) == child) return index;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (!view()) return nullptr;
    const QPointF local = view()->mapFromGlobal(QPointF(x, y));
    // Tests the square frames, not the drawn shape; where two frames overlap, the earlier node in
    // the order is returned.
    for (const std::string& id : view()->accessibleNodeIDs_) {
      NodeElement* found = element(id);
      if (found != nullptr && found->frame.contains(local)) return found;
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    if (view() && view()->focusedNodeID_) {
      if (NodeElement* found = element(*view()->focusedNodeID_)) return found;
    }
    return QAccessibleWidget::focusChild();
  }

 private:
  // The cast looks at the object's type at this moment, so once the canvas's own destructor has
  // finished it yields null and childCount becomes 0.
  CanvasInteractionView* view() const { return dynamic_cast<CanvasInteractionView*>(object()); }
  // Needs a non-null view(), which callers check first; child gets this from childCount, since no
  // index is in range without a view.
  NodeElement* element(const std::string& id) const {
    const auto found = view()->nodeElements_.find(id);
    return found != view()->nodeElements_.end() ? found->second : nullptr;
  }
};

CanvasInteractionView::CanvasInteractionView(std::shared_ptr<ZelvoraFrameClock> clock, QWidget* parent)
    : QWidget(parent), clock_(std::move(clock)), canvas_(new CanvasSceneView(QRectF(), this)) {
  Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
  // The static local installs the factory once for the process, however many canvases are made.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(accessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  // No size until its owner lays it out: nothing is fitted or painted at Qt's placeholder size.
  resize(0, 0);
  // The drawing lies over this widget, and without this it would receive the presses and moves
  // meant for the handlers here.
  canvas_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Without tracking, Qt sends moves only while a button is down, and hovering could not change
  // the cursor.
  setMouseTracking(true);
  updateFocusPolicy();
  // The focus ring goes round the focused state, a circle about it.
  ZelvoraFocusRing::setCornerRadius(this, ZelvoraFocusRing::capsule);
  ZelvoraFocusRing::setFocusArea(this, std::nullopt);
}

// The links go first, so that no frame tick is delivered during the teardown. nodeElements_ holds
// plain pointers to interfaces that QAccessible owns, so each is deleted there by its id.
CanvasInteractionView::~CanvasInteractionView() {
  viewportLink_.reset();
  previewLink_.reset();
  for (const auto& [id, element] : nodeElements_) QAccessible::deleteAccessibleInterface(element->id);
}

// Qt asks the factory about objects of every kind; null leaves the others to their usual
// interfaces.
QAccessibleInterface* CanvasInteractionView::accessibleFactory(const QString&, QObject* object) {
  auto* view = dynamic_cast<CanvasInteractionView*>(object);
  return view != nullptr ? new Accessible(view) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Host updates and refresh

void CanvasInteractionView::applyHostUpdate(const HostUpdate& update) {
  // Only the change from enabled to disabled needs this. It runs before the new values are
  // written, so a cancelled move is undone in the document and renderer it began with.
  if (interactionsEnabled_ && !update.interactionsEnabled) {
    cancelPointerSession();
    setFocusedNode(std::nullopt);
    if (hasFocus()) clearFocus();
  }

  interactionsEnabled_ = update.interactionsEnabled;
  allowsDrawingOverflow_ = update.allowsDrawingOverflow;

  const std::shared_ptr<Source> current = source_.lock();
  // A source that has expired counts as changed too. Everything derived from the old document goes
  // with it, so that the next refresh starts from the new document's stored viewport or a fresh
  // fit.
  if (!current || current != update.document) {
    stopViewportPump();
    // Must come before source_ is replaced, because cancelling a move clears the preview in the
    // document source_ points to.
    cancelPointerSession();
    source_ = update.document;
    if (renderer_) renderer_->invalidateGraph();
    graph_.reset();
    viewport_.reset();
    fitCache_.reset();
    requestedViewport_.reset();
    // A new document's counter is not a request in itself: if the update brings 7, then 7 counts
    // as handled, and only a later 8 starts a fit.
    handledFitRequestID_ = update.fitRequestID;
    canvas_->cancelPathReveals();
  }

  reducedMotion_ = update.reducedMotion;
  onPaintApplied_ = update.onPaintApplied;
  renderer_ = update.renderer;
  fitBounds_ = update.fitBounds;
  setAccessibleName(update.accessibilityLabel);
  callbacks_ = update.callbacks;
  performance_ = update.performance;
  canvas_->setPerformance(performance_);
  interaction_ = update.interaction;
  history_ = update.history;
  allowsNodeDragging_ = update.allowsNodeDragging;
  if (editsNodes_ != update.editsNodes) {
    editsNodes_ = update.editsNodes;
    // Named again at the next accessibility update.
    for (auto& [id, element] : nodeElements_) element->label.clear();
  }
  updateFocusPolicy();

  // A session refers to the graph it was pressed on. Once the committed text differs, its node or
  // edge may be gone, so the gesture ends rather than act on the wrong graph.
  if (session_ && session_->graph->text != update.committedGraphText) cancelPointerSession();

  bool fitStarts = false;
  if (update.document) {
    const std::optional<ChainBounds> stored = update.document->viewport();
    if (update.fitRequestID == handledFitRequestID_) {
      // The view records its own viewports in requestedViewport_ before storing them, so a stored
      // value that differs came from elsewhere. Dropping viewport_ makes the refresh below take it
      // up.
      if (stored != requestedViewport_) {
        stopViewportPump();
        requestedViewport_ = stored;
        viewport_.reset();
      }
    } else {
      // Recorded before the fit is tried, so a fit that throws is reported once and not tried
      // again at every update.
      handledFitRequestID_ = update.fitRequestID;
      stopViewportPump();
      // Momentum left over from a scroll before the request would otherwise zoom away from the
      // fitted view.
      discardWheelMomentum_ = true;
      requestedViewport_ = stored;
      const CanvasSize size = viewSize();
      // Only a viewport already on show can move to the fit. Without one, or with an empty view,
      // the choice is left to refreshCanvas.
      if (viewport_ && size.width > 0 && size.height > 0) {
        try {
          const ChainBounds fitted = fit(documentSnapshot(*update.document), size);
          // The animation starts from the bounds on show and its ticks do the rest. With reduced
          // motion, or when the view already stands at the fit, the viewport is set at once.
          if (!reducedMotion_ && fitted != viewport_->bounds()) {
            fitAnimation_ = FitAnimation{viewport_->bounds(), fitted, clock_->mediaTime()};
            fitStarts = true;
            startViewportLink();
          } else {
            viewport_ = CanvasViewport(fitted, size);
            reportViewport(fitted);
          }
        } catch (...) {
          reportError(std::current_exception());
        }
      } else {
        viewport_.reset();
      }
    }
  }

  refreshCanvas();
  // A large drawing takes longer than the fit's frames: the fitted one is begun now, so that it is
  // there when the fit ends.
  if (fitStarts && fitAnimation_ && renderer_ && viewport_) {
    try {
      renderer_->drawViewportAhead(CanvasViewport(fitAnimation_->target, viewSize()), *canvas_, false);
    } catch (...) {
      reportError(std::current_exception());
    }
  }
  updateCursor();
}

void CanvasInteractionView::refreshCanvas() {
  const std::shared_ptr<Source> source = source_.lock();
  const CanvasSize size = viewSize();
  // Without a source, renderer, fit function or area to paint on, the call changes nothing, so
  // callers may refresh at any time during setup.
  if (!source || !renderer_ || !fitBounds_ || !(size.width > 0 && size.height > 0)) return;

  SharedChainCanvasSnapshot snapshot = documentSnapshot(*source);
  try {
    // The renderer takes the snapshot before graph_ does, so a throw here leaves graph_ as it was.
    renderer_->setSnapshot(snapshot);
  } catch (...) {
    reportError(std::current_exception());
    return;
  }
  graph_ = std::move(snapshot);

  // The first view of the graph waits for the canvas on screen: fitted at the size it has while it
  // is built or hidden (the workspace not yet switched to), it kept that scale, or a restored zoom
  // was fitted to it, after every later resize.
  if (!viewport_ && !isVisible()) return;
  try {
    // A missing viewport comes from the stored bounds or else from a fit; an existing one is only
    // adapted when the widget's size changed. Both cases are reported, as the document does not
    // know these bounds yet.
    if (!viewport_) {
      const ChainBounds bounds = requestedViewport_ ? *requestedViewport_ : fit(*graph_, size);
      viewport_ = CanvasViewport(bounds, size);
      reportViewport(bounds);
    } else if (viewport_->size() != size) {
      // The fitted drawing begun for the old size is of no use at this one.
      if (fitAnimation_) canvas_->dropViewportAhead();
      viewport_ = viewport_->resized(size.width, size.height);
      reportViewport(viewport_->bounds());
    }
  } catch (...) {
    reportError(std::current_exception());
    return;
  }

  std::optional<std::string> movingNodeID;
  // Only a node drag past its threshold counts as moving; a mere press, or a drag that draws an
  // edge, paints the node as usual.
  if (session_ && session_->kind == PointerSession::Kind::node && session_->moving) movingNodeID = session_->id;
  try {
    renderer_->paint(*graph_, *viewport_, movingNodeID, allowsDrawingOverflow_, reducedMotion_, *canvas_, performance_.get());
  } catch (...) {
    reportError(std::current_exception());
    return;
  }

  // Reached only after a successful paint, with the same graph and viewport, so the accessible
  // frames match what was drawn.
  updateAccessibility(*graph_, *viewport_);
  const QRectF bounds(0, 0, size.width, size.height);
  canvas_->setViewportFrame(bounds, allowsDrawingOverflow_);
  if (edgePreview_ != nullptr) edgePreview_->setViewportFrame(bounds, false);
  if (onPaintApplied_) {
    // repaint draws at once instead of queueing, so the callback runs after the picture was
    // painted and not merely asked for.
    canvas_->repaint();
    call(onPaintApplied_, renderer_->opacity());
  }
}

// Stores the bounds on a later turn, and only if the document, the shown viewport and the stored
// one are still what they were. If a zoom shows other bounds before that turn, this report is
// dropped and the zoom's own flush stores its result, so an older value does not overwrite a newer
// one.
void CanvasInteractionView::reportViewport(const ChainBounds& bounds) {
  const std::shared_ptr<Source> source = source_.lock();
  if (!source) return;
  const std::optional<ChainBounds> stored = source->viewport();
  const std::weak_ptr<Source> reported = source;
  QTimer::singleShot(0, this, [this, reported, bounds, stored] {
    const std::shared_ptr<Source> now = source_.lock();
    if (!now || now != reported.lock() || !viewport_ || viewport_->bounds() != bounds || now->viewport() != stored) return;
    // Set before the write, so that a host update caused by it finds both values equal and keeps
    // the viewport on show.
    requestedViewport_ = bounds;
    now->setViewport(bounds);
  });
}

// The timer belongs to the application and not to the view, so an error still reaches a living
// document after the view has gone. Something thrown that is not a std::exception is replaced by
// one, as the document is handed a standard exception in either case.
void CanvasInteractionView::reportError(std::exception_ptr error) {
  QTimer::singleShot(0, QCoreApplication::instance(), [source = source_, error] {
    const std::shared_ptr<Source> live = source.lock();
    if (!live) return;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
      live->reportError(thrown);
    } catch (...) {
      live->reportError(std::runtime_error("The Chain canvas failed."));
    }
  });
}

CanvasSize CanvasInteractionView::viewSize() const { return {static_cast<double>(width()), static_cast<double>(height())}; }

// A canvas without a parent is its own top-level widget and counts as having no window, as does
// one whose window is not on show or has no native handle yet.
bool CanvasInteractionView::hasWindow() const {
  const QWidget* top = window();
  return top != this && top->windowHandle() != nullptr && top->isVisible();
}

// Prefers the snapshot the document already shares. Otherwise an equal graph_ is returned again,
// so that an unchanged document does not cost a new shared copy at each refresh.
SharedChainCanvasSnapshot CanvasInteractionView::documentSnapshot(const Source& source) const {
  if (std::optional<SharedChainCanvasSnapshot> shared = source.sharedCanvasSnapshot()) return std::move(*shared);
  const ChainCanvasSnapshot& snapshot = source.canvasSnapshot();
  if (graph_ && *graph_ == snapshot) return *graph_;
  return snapshot;
}

// Remembers the last result, since each step of zooming out asks for the fit again. The cache is
// keyed on snapshot and size alone, so fitBounds_ must give the same bounds for the same pair. If
// it throws, the old entry stays.
ChainBounds CanvasInteractionView::fit(const SharedChainCanvasSnapshot& snapshot, CanvasSize size) {
  if (fitCache_ && fitCache_->size == size && fitCache_->snapshot == snapshot) return fitCache_->bounds;
  const ChainBounds bounds = fitBounds_(snapshot, size);
  fitCache_ = FitCache{snapshot, size, bounds};
  return bounds;
}

// ---------------------------------------------------------------------------------------------
// The viewport pump: zoom and pan change the shown viewport at input rate and are applied and
// stored once a display frame.

void CanvasInteractionView::scheduleViewportUpdate(const CanvasViewport& viewport) {
  // Changed at once, so the next input event builds on it, while painting and storing wait for the
  // frame: three wheel steps within one frame add up but are painted once. The user's input also
  // ends a running fit.
  viewport_ = viewport;
  cancelFitAnimation();
  viewportUpdatePending_ = true;
  startViewportLink();
}

// The fit animation and the zoom and pan updates share one link, so a call while it runs does
// nothing.
void CanvasInteractionView::startViewportLink() {
  if (viewportLink_) return;
  QPointer<CanvasInteractionView> owner(this);
  viewportLink_ = clock_->startLink([owner](double mediaTime) {
    if (owner) owner->viewportTick(mediaTime);
  });
}

// Serves the fit first. A pending update cannot be waiting beside it, because scheduling one
// cancels the fit and starting a fit clears the pending flag.
void CanvasInteractionView::viewportTick(double mediaTime) {
  if (fitAnimation_) {
    const FitAnimation animation = *fitAnimation_;
    try {
      const CanvasSize size = viewSize();
      if (!animation.finishedAt(mediaTime)) {
        // The steps in between are painted but not stored; the document learns only the bounds
        // where the fit lands.
        viewport_ = CanvasViewport(animation.boundsAt(mediaTime), size);
        refreshCanvas();
        return;
      }
      viewport_ = CanvasViewport(animation.target, size);
    } catch (...) {
      stopViewportPump();
      reportError(std::current_exception());
      return;
    }
    // Landed: the refresh shows the drawing begun for its target.
    fitAnimation_.reset();
    // With fitAnimation_ already empty, this stops the link but leaves the drawing made ahead.
    // Called before the reset, it would drop the very drawing the refresh below is to show.
    stopViewportPump();
    requestedViewport_ = animation.target;
    if (const std::shared_ptr<Source> source = source_.lock()) source->setViewport(animation.target);
    refreshCanvas();
    return;
  }
  if (viewportUpdatePending_) {
    flushPendingViewport();
  } else if (!isPanning()) {
    // The link keeps running during a pan even on frames without a move, so it need not be started
    // again for the next one.
    viewportLink_.reset();
  }
}

void CanvasInteractionView::flushPendingViewport() {
  if (!viewportUpdatePending_ || !viewport_) return;
  // Cleared before the refresh, so an update scheduled while it runs counts as a new one and is
  // not lost.
  viewportUpdatePending_ = false;
  const ChainBounds bounds = viewport_->bounds();
  requestedViewport_ = bounds;
  refreshCanvas();
  if (const std::shared_ptr<Source> source = source_.lock()) source->setViewport(bounds);
  pauseViewportLinkIfIdle();
}

void CanvasInteractionView::settleViewport() {
  // A fit cut short stays where it stood, and the document stores that viewport as it would a
  // zoom's rather than keep the one from before the fit.
  if (fitAnimation_) {
    cancelFitAnimation();
    // flushPendingViewport does nothing without this flag, and an animation does not set it.
    viewportUpdatePending_ = true;
  }
  flushPendingViewport();
  stopViewportPump();
}

void CanvasInteractionView::pauseViewportLinkIfIdle() {
  if (!viewportUpdatePending_ && !fitAnimation_ && !isPanning()) viewportLink_.reset();
}

// Drops a pending update without storing it. Where the shown viewport must reach the document,
// settleViewport is the call to use.
void CanvasInteractionView::stopViewportPump() {
  viewportLink_.reset();
  viewportUpdatePending_ = false;
  cancelFitAnimation();
}

void CanvasInteractionView::cancelFitAnimation() {
  if (!fitAnimation_) return;
  fitAnimation_.reset();
  // Ended short of its target: the drawing begun for the target would only hold memory and keep
  // the render queue from the drawings asked for after it.
  canvas_->dropViewportAhead();
}

void CanvasInteractionView::wheelEvent(QWheelEvent* event) {
  // Accepted even when the canvas ignores it, so that scrolling over the canvas does not move an
  // enclosing scroll area.
  event->accept();
  if (!interactionsEnabled_ || !interaction_.allowsZooming) return;
  // After a press or a fit request, momentum events are ignored until an event of another phase
  // shows that a new scroll has begun.
  if (discardWheelMomentum_) {
    if (event->phase() == Qt::ScrollMomentum) return;
    discardWheelMomentum_ = false;
  }
  if (!graph_ || !viewport_ || !fitBounds_) return;
  // Pixel deltas are used as they come. Otherwise 120 angle units make one notch: 120 gives 16
  // points and a factor of exp(-0.112), about 0.894, while -120 gives about 1.119. The two
  // multiply to 1, so a notch back undoes a notch forward.
  const double delta =
      event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * wheelLineHeight : static_cast<double>(event->pixelDelta().y());
  if (delta == 0) return;
  const double factor = std::exp(-0.007 * delta);
  try {
    double largestExtent = std::numeric_limits<double>::infinity();
    // Only a growing extent needs an upper limit, twice the longer side of the fit: with fitted
    // bounds of 300 by 200 the limit is 600. In the other direction the fit is not worked out at
    // all.
    if (factor > 1) {
      const ChainBounds fitted = fit(*graph_, viewSize());
      largestExtent = 2 * std::max(fitted.width(), fitted.height());
    }
    const std::optional<CanvasViewport> zoomed = viewport_->zoomed(pointOf(event->position()), factor, minimumZoomWidth, largestExtent);
    // No viewport means that this step changes nothing, so the background click below is left out
    // as well.
    if (!zoomed) return;
    scheduleViewportUpdate(*zoomed);
    // The display frame that applies the zoom comes up to a frame later: the canvas begins its
    // drawing meanwhile.
    if (renderer_) renderer_->drawViewportAhead(*zoomed, *canvas_, true);
  } catch (...) {
    reportError(std::current_exception());
    return;
  }
  // A zoom counts as a click on the background. It comes last, so nothing here depends on what the
  // callback changes.
  call(callbacks_.onBackgroundClick);
}

// ---------------------------------------------------------------------------------------------
// Layout and window changes

bool CanvasInteractionView::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Tab and Backtab move among the nodes before Qt's focus chain sees them.
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        keyDown(key);
        return true;
      }
      break;
    }
    case QEvent::ParentChange: {
      const bool handled = QWidget::event(event);
      movedToWindow();
      return handled;
    }
    case QEvent::Show: {
      const bool handled = QWidget::event(event);
      // refreshCanvas puts off the first viewport until the widget is visible, so being shown has
      // to lay out again even if the size stayed the same.
      hasWindow_ = hasWindow();
      layoutCanvas();
      return handled;
    }
    default:
      break;
  }
  return QWidget::event(event);
}

void CanvasInteractionView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutCanvas();
}

void CanvasInteractionView::layoutCanvas() {
  const auto body = [this] {
    if (performance_) performance_->count("canvasLayoutCalls", 1);
    refreshCanvas();
  };
  if (performance_) {
    // The local copy keeps the recorder alive while it measures, even if the refresh leads to an
    // update that replaces performance_.
    const std::shared_ptr<NativePerformanceRecorder> performance = performance_;
    performance->measure(NativePerformanceRecorder::Work::canvasLayout, body);
  } else {
    body();
  }
  if (onGeometryReady_ && hasWindow() && width() > 0 && height() > 0) {
    // Taken out and cleared before it runs, so it is called once, and a layout it sets off does
    // not call it again.
    const auto ready = std::move(onGeometryReady_);
    onGeometryReady_ = nullptr;
    ready(*this);
  }
}

void CanvasInteractionView::movedToWindow() {
  const bool had = hasWindow_;
  hasWindow_ = hasWindow();
  // Leaving the window ends the gesture, whose release may not arrive any more. The viewport is
  // settled first, so that a zoom or pan not yet applied is still stored.
  if (had && !hasWindow_) {
    settleViewport();
    cancelPointerSession();
  }
  // Laid out again once the change is complete.
  QTimer::singleShot(0, this, [this] { layoutCanvas(); });
}

// ---------------------------------------------------------------------------------------------
// Pointer input

void CanvasInteractionView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  // Applies what is still pending, so that the hit test and the session start from the viewport
  // that stays on show.
  settleViewport();
  if (session_) {
    // The release of the last gesture never came (another window took the mouse): it ends here
    // as if cancelled, so that a moved node's preview does not stay in the document.
    cancelPointerSession();
    refreshCanvas();
  }
  if (!interactionsEnabled_ || !graph_ || !viewport_) return;

  setFocus(Qt::MouseFocusReason);
  discardWheelMomentum_ = true;
  const ChainPoint point = pointOf(event->position());

  // The session keeps its own viewport and graph: a pan is measured from the viewport at the
  // press, and a drop is judged against the graph as pressed, whatever the previews do to graph_
  // meanwhile.
  PointerSession session{.viewport = *viewport_, .graph = *graph_};
  std::optional<CanvasHit> hit;
  if (renderer_) {
    try {
      hit = renderer_->hitTest(*graph_, *viewport_, point, 0);
    } catch (...) {
      reportError(std::current_exception());
      return;
    }
  }
  if (hit) {
    session.kind = hit->kind == CanvasHit::Kind::node ? PointerSession::Kind::node : PointerSession::Kind::edge;
    session.id = hit->id;
  } else {
    std::optional<ChainPoint> place;
    // The grid is asked only when a placement is allowed and someone would receive it; without a
    // free point the press becomes a pan.
    if (interaction_.placesNodes() && callbacks_.onPlaceNode)
      place = CanvasGridGeometry::placementPoint(*graph_, viewport_->graphPoint(point));
    if (place) {
      session.kind = PointerSession::Kind::place;
      session.place = *place;
    } else {
      session.kind = PointerSession::Kind::pan;
      if (!interaction_.rapidEdgeActive) {
        QPointer<CanvasInteractionView> self(this);
        call(callbacks_.onBackgroundClick);
        // The callback may have run a host update, which can remove the graph or viewport or
        // replace them. The press ends if they are gone, and the session takes the current ones
        // otherwise.
        if (!self || !viewport_ || !graph_) return;
        session.viewport = *viewport_;
        session.graph = *graph_;
      }
    }
  }
  session.start = point;
  session.dragEnabled = allowsNodeDragging_ && interaction_.dragsNodes();
  // Decided once, at the press: pressing or letting go of Shift during the drag does not turn a
  // move into an edge or back.
  session.edgeDragEnabled = event->modifiers().testFlag(Qt::ShiftModifier) && static_cast<bool>(callbacks_.onEdgeDrag);
  // A node that may be dragged: what its drag's previews share is made in a turn of its own, so
  // that neither the press nor the drag's first step holds the window up for it (a dense chain's
  // texts and bounds).
  if (session.kind == PointerSession::Kind::node && session.dragEnabled && !session.edgeDragEnabled) {
    QTimer::singleShot(0, this, [self = QPointer<CanvasInteractionView>(this), id = session.id] {
      // By the time this turn runs, the button may have been released or another node pressed, and
      // the work would be wasted.
      if (!self || !self->session_ || self->session_->kind != PointerSession::Kind::node || self->session_->id != id) return;
      // The drag's first scene first: it is laid out on the canvas's pool while the document works.
      if (self->renderer_ && !self->session_->moving) self->renderer_->anticipateNodeDrag(id, *self->canvas_);
      if (const std::shared_ptr<Source> source = self->source_.lock()) source->prepareNodeMove(id);
    });
  }
  // Stored only after the callbacks above, so an update they cause finds no half-made session to
  // cancel.
  session_ = std::move(session);
  hover(point);
}

void CanvasInteractionView::mouseMoveEvent(QMouseEvent* event) {
  const ChainPoint point = pointOf(event->position());
  if (!event->buttons().testFlag(Qt::LeftButton)) {
    hover(point);
    return;
  }
  event->accept();
  if (!interactionsEnabled_ || !session_) return;
  // Set directly and not through hover, because the cursor depends on the drag state and is
  // updated once at the end.
  hoverPoint_ = point;
  const double moved = distance(point, session_->start);
  QPointer<CanvasInteractionView> self(this);

  switch (session_->kind) {
    case PointerSession::Kind::node: {
      if (!session_->dragEnabled) break;
      // The threshold only decides when a drag begins. Once it has, coming back close to the start
      // still moves the node or the edge's end.
      if (moved < dragThreshold && !session_->moving && !session_->edgeDragging) break;
      if (session_->edgeDragEnabled) {
        if (!session_->edgeDragging) {
          session_->edgeDragging = true;
          call(callbacks_.onBackgroundClick);
          if (!self || !session_) return;
        }
        if (!renderer_) break;
        const ChainPoint target = graphPoint(point, *session_);
        // The preview canvas is made at the first edge drag and then kept, hidden between drags.
        // Like the main drawing it lets the mouse through, so this view goes on receiving the
        // moves.
        if (edgePreview_ == nullptr) {
          edgePreview_ = new CanvasSceneView(QRectF(), this);
          edgePreview_->setAttribute(Qt::WA_TransparentForMouseEvents);
          edgePreview_->hide();
          edgePreview_->setViewportFrame(QRectF(0, 0, width(), height()), false);
        }
        edgePreview_->raise();
        try {
          renderer_->paintEdgeDragPreview(session_->id, target, session_->graph, viewport_ ? *viewport_ : session_->viewport, *edgePreview_);
        } catch (...) {
          reportError(std::current_exception());
        }
      } else {
        if (!session_->moving) {
          // Set before the callback, so that an update it causes already sees a drag in progress.
          // The callback may also end the session, hence the check after it.
          session_->moving = true;
          call(callbacks_.onBackgroundClick);
          if (!self || !session_) return;
          if (!previewLink_) {
            previewLink_ = clock_->startLink([self](double) {
              if (self) self->flushPreview();
            });
          }
        }
        // Only the latest point is kept. Several moves within one frame thus lead to one preview
        // and one repaint, made by flushPreview.
        previewPoint_ = graphPoint(point, *session_);
      }
      break;
    }
    case PointerSession::Kind::edge:
    case PointerSession::Kind::place:
      break;
    case PointerSession::Kind::pan: {
      if (!interaction_.allowsPanning || moved < dragThreshold) break;
      session_->panning = true;
      // Each step is worked out from the viewport at the press, so no error adds up over a long
      // pan. At scale 2, a pointer 40 right and 20 down of the start gives dx -20 and dy +10; the
      // signs differ because the graph's y axis runs upward.
      const CanvasViewport& start = session_->viewport;
      const double scale = start.scale();
      const ChainBounds& b = start.bounds();
      const double dx = -(point.x - session_->start.x) / scale;
      const double dy = (point.y - session_->start.y) / scale;
      try {
        scheduleViewportUpdate(CanvasViewport({b.minX + dx, b.minY + dy, b.maxX + dx, b.maxY + dy}, start.size()));
      } catch (...) {
        reportError(std::current_exception());
      }
      break;
    }
  }
  updateCursor();
}

void CanvasInteractionView::flushPreview() {
  if (!previewPoint_ || !session_ || session_->kind != PointerSession::Kind::node) return;
  const ChainPoint point = *previewPoint_;
  // Taken out before use, so a frame without a new move neither previews nor repaints.
  previewPoint_.reset();
  if (const std::shared_ptr<Source> source = source_.lock()) source->previewNodeMove(session_->id, point.x, point.y);
  refreshCanvas();
}

void CanvasInteractionView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  // The last step of a pan may still wait for its frame; it is applied and stored while the
  // session exists.
  flushPendingViewport();
  if (!interactionsEnabled_ || !session_) return;

  // The session ends before the callbacks run, so an update they cause has nothing to cancel and
  // the refresh no longer paints the node as moving.
  const PointerSession session = std::move(*session_);
  session_.reset();
  if (edgePreview_ != nullptr) edgePreview_->hide();
  if (renderer_ && session.kind == PointerSession::Kind::node) renderer_->anticipateNodeDrag(std::nullopt, *canvas_);
  const ChainPoint point = pointOf(event->position());
  const double moved = distance(point, session.start);
  // A tick after this point would preview the node again once it was dropped. The point it had
  // still to show is not needed, as the drop uses the release position.
  stopPreviewPump();

  QPointer<CanvasInteractionView> self(this);
  // One copy serves the whole release, so a callback that runs a host update does not change which
  // callbacks are consulted after it.
  const Callbacks callbacks = callbacks_;
  const std::shared_ptr<Source> source = source_.lock();
  switch (session.kind) {
    case PointerSession::Kind::node:
      // A node release has four outcomes: a node that cannot be dragged is clicked or left alone,
      // a Shift drag past the threshold looks for an edge's target, a press without a drag is a
      // click even with Shift, and the rest is a drop.
      if (!session.dragEnabled) {
        if (moved < dragThreshold) call(callbacks.onNodeClick, session.id);
      } else if (session.edgeDragEnabled && (session.edgeDragging || moved >= dragThreshold)) {
        const std::optional<std::string> target = CanvasGridGeometry::nodeAtGridPoint(session.graph, graphPoint(point, session));
        // A release over no node, or over the node the drag began at, draws no edge.
        if (target && *target != session.id) call(callbacks.onEdgeDrag, session.id, *target);
      } else if (!session.moving && moved < dragThreshold) {
        call(callbacks.onNodeClick, session.id);
      } else {
        const std::optional<ChainPoint> target = CanvasGridGeometry::moveTarget(session.graph, session.id, graphPoint(point, session));
        if (source) {
          if (target) {
            source->moveNode(session.id, target->x, target->y);
          } else {
            // Without a target the move is abandoned, and the preview has to go or the node would
            // stay where it was last shown.
            source->clearPreview();
          }
        }
        // Each step of a dense chain's drag made and let go of its drawing's pieces (the complete
        // digraph on 100 states: hundreds of megabytes, which the allocator kept).
        ZelvoraFreedMemory::returnSoon();
        if (callbacks.onNodeDragSelection) {
          call(callbacks.onNodeDragSelection, session.id);
        } else {
          call(callbacks.onNodeClick, session.id);
        }
      }
      break;
    case PointerSession::Kind::edge:
      // An edge reacts to a click only. While a new edge waits for its target, the click goes to
      // the background handler instead of selecting this edge.
      if (moved < dragThreshold && !interaction_.rapidEdgeActive) {
        if (interaction_.pendingEdgeFromID) {
          call(callbacks.onBackgroundClick);
        } else {
          call(callbacks.onEdgeClick, session.id);
        }
      }
      break;
    case PointerSession::Kind::place: {
      // The coordinates are doubles, so equality is tested with a tolerance: a node 0.0000001 away
      // from the place occupies it, and no second node is put there.
      const bool occupied = std::any_of(session.graph->nodes.begin(), session.graph->nodes.end(), [&](const ChainCanvasSnapshot::Node& node) {
        return distance({node.x, node.y}, session.place) <= 1e-6;
      });
      if (moved < dragThreshold && !occupied) call(callbacks.onPlaceNode, session.place);
      break;
    }
    // Nothing is left to do: the viewport was flushed above, and any background click was already
    // sent at the press.
    case PointerSession::Kind::pan:
      break;
  }
  if (!self) return;
  refreshCanvas();
  hover(point);
}

void CanvasInteractionView::cancelPointerSession() {
  // Asked while the session still exists, as the answer decides whether the document holds a
  // preview to clear.
  const bool wasMoving = isMovingNode();
  if (renderer_ && session_ && session_->kind == PointerSession::Kind::node) renderer_->anticipateNodeDrag(std::nullopt, *canvas_);
  session_.reset();
  if (edgePreview_ != nullptr) edgePreview_->hide();
  stopPreviewPump();
  // By now the preview link is stopped, so no later tick brings the preview back. Nothing is
  // repainted here; that is left to the callers.
  if (wasMoving) {
    if (const std::shared_ptr<Source> source = source_.lock()) source->clearPreview();
  }
  updateCursor();
}

void CanvasInteractionView::stopPreviewPump() {
  previewLink_.reset();
  previewPoint_.reset();
}

ChainPoint CanvasInteractionView::graphPoint(ChainPoint viewPoint, const PointerSession& session) const {
  // Prefers the current viewport, because a resize or a wheel zoom during the drag changes which
  // graph point lies under the pointer.
  return (viewport_ ? *viewport_ : session.viewport).graphPoint(viewPoint);
}

void CanvasInteractionView::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hover(pointOf(event->position()));
}

void CanvasInteractionView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hover(std::nullopt);
}

void CanvasInteractionView::hover(std::optional<ChainPoint> point) {
  hoverPoint_ = point;
  updateCursor();
}

// Asks the same conditions and the same grid function as a press on empty space, so the cross
// cursor appears where a press would place a node.
bool CanvasInteractionView::offersPlacement() const {
  if (!hoverPoint_ || !graph_ || !viewport_ || !interaction_.placesNodes() || !callbacks_.onPlaceNode) return false;
  return CanvasGridGeometry::placementPoint(*graph_, viewport_->graphPoint(*hoverPoint_)).has_value();
}

void CanvasInteractionView::updateCursor() {
  const Qt::CursorShape shape = cursorShape();
  if (cursor().shape() != shape) setCursor(shape);
}

Qt::CursorShape CanvasInteractionView::cursorShape() const {
  // A drag in progress decides first, since the pointer may be passing over other nodes and edges.
  // After it come the node or edge under the pointer, a free place, and last the plain background.
  if (session_ && session_->edgeDragging) return Qt::DragCopyCursor;
  if (session_ && (session_->moving || session_->panning)) return Qt::ClosedHandCursor;
  if (hoverPoint_ && graph_ && viewport_ && renderer_) {
    std::optional<CanvasHit> hit;
    try {
      hit = renderer_->hitTest(*graph_, *viewport_, *hoverPoint_, 0);
    } catch (...) {
      // The pointer's shape does without a hit.
    }
    if (hit && hit->kind == CanvasHit::Kind::edge) return Qt::PointingHandCursor;
    if (hit) {
      if (interaction_.pendingEdgeFromID) return Qt::DragCopyCursor;
      if (interaction_.rapidEdgeActive) return Qt::PointingHandCursor;
      return allowsNodeDragging_ ? Qt::OpenHandCursor : Qt::PointingHandCursor;
    }
  }
  if (offersPlacement()) return Qt::CrossCursor;
  return interaction_.pendingEdgeFromID ? Qt::DragCopyCursor : Qt::OpenHandCursor;
}

// ---------------------------------------------------------------------------------------------
// Keyboard and accessibility

bool CanvasInteractionView::canBecomeKeyView() const {
  return interactionsEnabled_ && !accessibleNodeIDs_.empty() && isVisible();
}

void CanvasInteractionView::updateFocusPolicy() {
  // Tab may stop here only when there are nodes to walk through. With none, a click still gives
  // the focus, so Escape and Delete reach the canvas; a disabled canvas takes no focus.
  const Qt::FocusPolicy policy = !interactionsEnabled_ ? Qt::NoFocus : !accessibleNodeIDs_.empty() ? Qt::StrongFocus : Qt::ClickFocus;
  if (focusPolicy() != policy) setFocusPolicy(policy);
}

void CanvasInteractionView::setFocusedNode(const std::optional<std::string>& id) { setFocusedNode(id, true); }

void CanvasInteractionView::setFocusedNode(const std::optional<std::string>& id, bool announce) {
  // An id that is not among the accessible nodes is treated like none, so focusedNodeID_ does not
  // name a node that Tab could not reach.
  const bool offered = id && std::find(accessibleNodeIDs_.begin(), accessibleNodeIDs_.end(), *id) != accessibleNodeIDs_.end();
  if (!offered) {
    focusedNodeID_.reset();
    showFocusRing();
    return;
  }
  // Setting the same node again neither moves the ring nor repeats the announcement.
  if (focusedNodeID_ == id) return;
  focusedNodeID_ = id;
  showFocusRing();
  if (announce) announceFocusedNode();
}

void CanvasInteractionView::announceFocusedNode() {
  if (!focusedNodeID_) return;
  if (const auto found = nodeElements_.find(*focusedNodeID_); found != nodeElements_.end()) {
    QAccessibleEvent focused(found->second, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
  }
}

void CanvasInteractionView::focusInEvent(QFocusEvent* event) {
  if (!interactionsEnabled_) {
    clearFocus();
    return;
  }
  QWidget::focusInEvent(event);
  if (accessibleNodeIDs_.empty()) return;
  // Only entry by keyboard picks a node: Tab enters at the first and Shift+Tab at the last. A
  // mouse click gives the canvas the focus without marking a node.
  const bool forward = event->reason() == Qt::TabFocusReason;
  if (!forward && event->reason() != Qt::BacktabFocusReason) return;
  const std::string entered = forward ? accessibleNodeIDs_.front() : accessibleNodeIDs_.back();
  // Qt announces the canvas itself as focused once this returns; the state it enters is announced
  // after it, so that a listener hears the state last.
  setFocusedNode(entered, false);
  QMetaObject::invokeMethod(
      this, [this, entered] {
        // The focus may have moved on before this queued call runs, and announcing the old node
        // would then mislead.
        if (hasFocus() && focusedNodeID_ == entered) announceFocusedNode();
      },
      Qt::QueuedConnection);
}

void CanvasInteractionView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // The window going to the background or a menu opening over it keeps the view focused.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  setFocusedNode(std::nullopt);
}

void CanvasInteractionView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Unhandled, Escape goes on to the parent.
    event->setAccepted(!interactionsEnabled_ || cancelOperation());
    return;
  }
  keyDown(event);
}

void CanvasInteractionView::keyDown(QKeyEvent* event) {
  // Accepted at first and ignored only at the very end, so each early return means the key was
  // used up, including on a disabled canvas.
  event->accept();
  if (!interactionsEnabled_) return;
  const ZelvoraWorkspaceKeyboardEvent key = ZelvoraWorkspaceKeyboardEvent::from(*event);
  // Qt can deliver Shift+Tab as a key of its own, Backtab, so that key counts as shifted whatever
  // the modifiers say.
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier) || event->key() == Qt::Key_Backtab;

  if (key.keyCode == tabKeyCode && !key.hasCommandControlOrOption) {
    const auto count = static_cast<std::ptrdiff_t>(accessibleNodeIDs_.size());
    std::optional<std::ptrdiff_t> current;
    if (focusedNodeID_) {
      const auto found = std::find(accessibleNodeIDs_.begin(), accessibleNodeIDs_.end(), *focusedNodeID_);
      if (found != accessibleNodeIDs_.end()) current = found - accessibleNodeIDs_.begin();
    }
    std::optional<std::ptrdiff_t> next;
    if (count > 0) {
      // With three nodes and no current one, Tab gives 0 and Shift+Tab 2. From 2, Tab gives 3,
      // which is out of range, so next is emptied and the focus leaves the canvas instead of
      // wrapping round.
      next = !current ? (shift ? count - 1 : 0) : (shift ? *current - 1 : *current + 1);
      if (*next < 0 || *next >= count) next.reset();
    }
    if (next) {
      setFocusedNode(accessibleNodeIDs_[static_cast<std::size_t>(*next)]);
    } else {
      setFocusedNode(std::nullopt);
      focusNextPrevChild(!shift);
    }
    return;
  }

  const bool activation = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
  if (activation && focusedNodeID_) {
    // During a move the key is used up without effect, so the node being dragged is not activated
    // halfway.
    if (!isMovingNode()) activateNode(*focusedNodeID_);
    return;
  }

  if ((key.keyCode == deleteKeyCode || key.keyCode == forwardDeleteKeyCode) && !key.hasCommandControlOrOption && !shift &&
      callbacks_.onCanvasCommand) {
    const auto command = callbacks_.onCanvasCommand;
    // When the host declines, the key is ignored below and travels on to the parent.
    if (command(CanvasInputCommand::deleteSelectedNode)) return;
  }
  event->ignore();
}

// Serves both the keyboard and accessibility presses, and returns whether a callback was called.
// The keyboard callback has precedence; the ordinary click stands in for it only while no edge
// waits for its target.
bool CanvasInteractionView::activateNode(const std::string& id) {
  if (!interactionsEnabled_ || isMovingNode() ||
      std::find(accessibleNodeIDs_.begin(), accessibleNodeIDs_.end(), id) == accessibleNodeIDs_.end())
    return false;
  if (callbacks_.onNodeKeyboardActivate) {
    call(callbacks_.onNodeKeyboardActivate, id);
    return true;
  }
  if (interaction_.pendingEdgeFromID || !callbacks_.onNodeClick) return false;
  call(callbacks_.onNodeClick, id);
  return true;
}

// Escape is offered to the host first. Without a gesture it then closes an inspector or a waiting
// edge through a background click, or returns false so that the key goes on. With a gesture, only
// that gesture is cancelled.
bool CanvasInteractionView::cancelOperation() {
  if (!interactionsEnabled_) return true;
  if (callbacks_.onCanvasCommand) {
    const auto command = callbacks_.onCanvasCommand;
    if (command(CanvasInputCommand::escape)) return true;
  }
  if (!session_) {
    if (!interaction_.hasInspectorSelection && !interaction_.pendingEdgeFromID) return false;
    call(callbacks_.onBackgroundClick);
    return true;
  }
  // Copied because cancelling empties session_, and the kind and id are needed after it.
  const PointerSession session = *session_;
  cancelPointerSession();
  QPointer<CanvasInteractionView> self(this);
  if (session.kind == PointerSession::Kind::node && session.moving) {
    // A node whose move was cancelled is still reported as selected, just as after a drop,
    // although it did not move.
    if (callbacks_.onNodeDragSelection) {
      call(callbacks_.onNodeDragSelection, session.id);
    } else {
      call(callbacks_.onNodeClick, session.id);
    }
  }
  if (self) refreshCanvas();
  return true;
}

void CanvasInteractionView::undo() {
  // The history is worked out at each call, so it follows the latest host bridge or document; an
  // unset closure does nothing.
  if (interactionsEnabled_) call(CanvasHistory::effective(history_, source_).onUndo);
}

void CanvasInteractionView::redo() {
  if (interactionsEnabled_) call(CanvasHistory::effective(history_, source_).onRedo);
}

bool CanvasInteractionView::validateUserInterfaceItem(MenuCommand command) const {
  if (!interactionsEnabled_) return false;
  if (command == MenuCommand::other) return true;
  const CanvasHistory history = CanvasHistory::effective(history_, source_);
  return command == MenuCommand::undo ? history.canUndo : history.canRedo;
}

void CanvasInteractionView::updateAccessibility(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport) {
  std::vector<ChainCanvasSnapshot::Node> records;
  // When node buttons are not exposed, the list stays empty, which removes the elements made
  // earlier and takes the canvas out of the Tab order.
  if (interaction_.exposesNodeButtons && renderer_) records = renderer_->accessibleNodes(snapshot);

  std::vector<std::string> ids;
  ids.reserve(records.size());
  for (const auto& record : records) ids.push_back(record.id);
  // The elements are those of the last nodes: when the nodes are the same (a zoom, a pan), none goes.
  const bool changed = ids != accessibleNodeIDs_;
  for (auto element = nodeElements_.begin(); changed && element != nodeElements_.end();) {
    if (std::find(ids.begin(), ids.end(), element->first) == ids.end()) {
      QAccessible::deleteAccessibleInterface(element->second->id);
      element = nodeElements_.erase(element);
    } else {
      ++element;
    }
  }

  // At scale 2, with a radius of 10 and an edge width of 2, this is 2 * (10 + 1) = 22, so the
  // frame measures 44 on each side.
  const double halfSide = viewport.scale() * (snapshot.nodeRadius + (renderer_ ? renderer_->edgeWidth() : 0) / 2);
  // The same nodes keep their elements in the same order: each is found without a lookup by id,
  // and its label is made again only when the node's name changed. Both took most of the update,
  // which runs on every refresh of the canvas (every key typed in the chain text among them).
  if (changed) orderedNodeElements_.clear();
  for (std::size_t index = 0; index < records.size(); ++index) {
    const auto& record = records[index];
    // A reference into the map or the list, so that a new element made below is stored in the map
    // as well. orderedNodeElements_ must run parallel to accessibleNodeIDs_, which holds because
    // both are rebuilt whenever the ids change.
    NodeElement*& element = changed ? nodeElements_[record.id] : orderedNodeElements_[index];
    if (element == nullptr) {
      element = new NodeElement(this, record.id);
      element->id = QAccessible::registerAccessibleInterface(element);
    }
    if (changed) orderedNodeElements_.push_back(element);
    if (element->label.isEmpty() || element->name != record.name) {
      element->name = record.name;
      element->label = (editsNodes_ ? QStringLiteral("Edit node ") : QStringLiteral("Node ")) + QString::fromStdString(record.name);
    }
    const ChainPoint center = viewport.viewPoint({record.x, record.y});
    const QRectF frame(center.x - halfSide, center.y - halfSide, 2 * halfSide, 2 * halfSide);
    if (element->frame != frame) element->frame = frame;
  }

  // Replaced before the focus policy and the reorder event below, since both the policy and a
  // listener asking for the children read this list.
  accessibleNodeIDs_ = std::move(ids);
  if (changed) {
    updateFocusPolicy();
    QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
  }
  if (focusedNodeID_ && std::find(accessibleNodeIDs_.begin(), accessibleNodeIDs_.end(), *focusedNodeID_) == accessibleNodeIDs_.end())
    setFocusedNode(std::nullopt);
  // Runs even when the nodes are the same, because a zoom or pan moves the focused node's frame
  // and the ring has to follow it.
  showFocusRing();
}

void CanvasInteractionView::showFocusRing() {
  std::optional<QRectF> area;
  if (focusedNodeID_)
    if (const auto found = nodeElements_.find(*focusedNodeID_); found != nodeElements_.end()) area = found->second->frame;
  // Without a focused node or its element, the area stays empty and the ring is told so.
  ZelvoraFocusRing::setFocusArea(this, area);
}
