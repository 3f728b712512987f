/*
 * Completes a host's canvas update from its document and hands it to the view; overloaded
 * accessors hide how the two document types differ, so one template serves both public forms.
 */
#include "Canvas/CanvasHostUpdate.hpp"

#include "Graphs/GraphsDocument.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

namespace {

std::uint64_t fitRequestOf(const zelvora::ChainWorkspaceDocument& document) { return *document.fitRequestID(); }
std::uint64_t fitRequestOf(const zelvora::GraphsDocument& document) { return document.canvasFitRequestID(); }
const std::string& committedTextOf(const zelvora::ChainWorkspaceDocument& document) { return document.state()->graph->text; }
const std::string& committedTextOf(const zelvora::GraphsDocument& document) { return document.canvasSourceText(); }

template <typename Document>
void update(const std::shared_ptr<Document>& document, CanvasInteractionView::HostUpdate update, CanvasInteractionView& view) {
  // With no document, the fit request and text stay as the host gave them, and the view receives a
  // null source, which makes it drop its graph and viewport.
  update.document = document;
  if (document) {
    update.fitRequestID = fitRequestOf(*document);
    update.committedGraphText = committedTextOf(*document);
  }
  view.applyHostUpdate(update);
}

}  // namespace

void updateCanvasInteractionView(const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document, CanvasInteractionView::HostUpdate hostUpdate,
                                 CanvasInteractionView& view) {
  update(document, std::move(hostUpdate), view);
}

void updateCanvasInteractionView(const std::shared_ptr<zelvora::GraphsDocument>& document, CanvasInteractionView::HostUpdate hostUpdate,
                                 CanvasInteractionView& view) {
  update(document, std::move(hostUpdate), view);
}
