#include "GraphsWorkspace/GraphsCanvasHost.hpp"

#include "Canvas/CanvasHostUpdate.hpp"
#include "Graphs/GraphsDocument.hpp"

GraphsCanvasHost::GraphsCanvasHost(std::shared_ptr<zelvora::GraphsDocument> document, Configuration configuration, QWidget* parent,
                                   std::shared_ptr<ZelvoraFrameClock> clock)
    : CanvasHostView(parent, std::move(clock)), document_(std::move(document)), configuration_(std::move(configuration)) {
  observe();
  start(configuration_.onViewReady);
}

GraphsCanvasHost::~GraphsCanvasHost() { changes_.cancel(); }

void GraphsCanvasHost::observe() {
  changes_ = document_ ? document_->objectWillChange().add([this] { scheduleRefresh(); }) : zelvora::Subscription();
}

void GraphsCanvasHost::setDocument(std::shared_ptr<zelvora::GraphsDocument> document) {
  document_ = std::move(document);
  observe();
  refresh();
}

void GraphsCanvasHost::setConfiguration(Configuration configuration) {
  // The screen makes the host before it has the callbacks: a ready callback given later still
  // hears of the canvas view (the selection's inspector is placed against it).
  const bool newlyReady = configuration.onViewReady && !configuration_.onViewReady;
  configuration_ = std::move(configuration);
  refresh();
  if (newlyReady) configuration_.onViewReady(&view());
}

void GraphsCanvasHost::configure(CanvasInteractionView& view) {
  const Configuration& c = configuration_;
  // The graph of a text through the document's source, while the document lives.
  const std::weak_ptr<zelvora::GraphsDocument> weak = document_;
  renderer_->setStyle(c.style, paintPresentation(), [weak](const std::string& json) -> std::optional<zelvora::EngineJSON> {
    const auto document = weak.lock();
    if (!document) return std::nullopt;
    return document->source().graphValue(json);
  });

  CanvasInteractionView::HostUpdate update = hostUpdate(c, accessibilityLabel);
  update.callbacks.onEdgeDrag = c.onEdgeDrag;
  updateCanvasInteractionView(document_, std::move(update), view);
}
