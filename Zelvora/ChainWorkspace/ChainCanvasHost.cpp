/*
 * Keeps one canvas in step with a chain document. A change in the document schedules a refresh, a
 * new document or configuration refreshes directly, and configure() turns the held configuration
 * into what the canvas view is given. Dismantling ends this for good.
 */
#include "ChainWorkspace/ChainCanvasHost.hpp"

#include "Canvas/CanvasGraphValueProvider.hpp"
#include "Canvas/CanvasHostUpdate.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

ChainCanvasHost::ChainCanvasHost(std::shared_ptr<zelvora::ChainWorkspaceDocument> document, Configuration configuration, QWidget* parent,
                                 std::shared_ptr<ZelvoraFrameClock> clock)
    : CanvasHostView(parent, std::move(clock)), document_(std::move(document)), configuration_(std::move(configuration)) {
  observe();
  start(configuration_.onViewReady);
}

ChainCanvasHost::~ChainCanvasHost() {
  changes_.cancel();
  dismantle();
}

void ChainCanvasHost::observe() {
  // Without a document the host holds an empty subscription and waits for setDocument().
  changes_ = document_ ? document_->objectWillChange().add([this] { scheduleRefresh(); }) : zelvora::Subscription();
}

void ChainCanvasHost::setDocument(std::shared_ptr<zelvora::ChainWorkspaceDocument> document) {
  document_ = std::move(document);
  observe();
  refresh();
}

void ChainCanvasHost::setConfiguration(Configuration configuration) {
  configuration_ = std::move(configuration);
  refresh();
}

void ChainCanvasHost::configure(CanvasInteractionView& view) {
  if (dismantled_) return;
  const Configuration& c = configuration_;
  // The lambda holds its own copy of the callback, so it does not reach into configuration_, which
  // setConfiguration() replaces.
  view.setOnGeometryReady([onGeometryReady = c.onGeometryReady](CanvasInteractionView& ready) {
    if (onGeometryReady) onGeometryReady(&ready);
  });
  renderer_->setStyle(c.style, paintPresentation(), canvasGraphValueProvider(document_));

  // Editable where a state can be placed or moved.
  const bool edits = c.onPlaceNode != nullptr || c.allowsNodeDragging;
  CanvasInteractionView::HostUpdate update = hostUpdate(c, edits ? accessibilityLabel : readOnlyAccessibilityLabel);
  update.editsNodes = edits;
  update.allowsDrawingOverflow = c.allowsDrawingOverflow;
  update.onPaintApplied = c.onPaintApplied;
  // A chain canvas never reports an edge drawn by dragging.
  update.callbacks.onEdgeDrag = nullptr;
  updateCanvasInteractionView(document_, std::move(update), view);
}

void ChainCanvasHost::dismantle() {
  if (dismantled_) return;
  // The flag must go up after the refresh: configure() returns at once when it is set, and the
  // emptied onPaintApplied would not reach the canvas.
  configuration_.onPaintApplied = nullptr;
  refresh();
  dismantled_ = true;
  view().cancelPointerSession();
}
