#pragma once
// The one update both canvas hosts run on their interactive canvas: the host's configuration with
// the document's own values filled in (the document as the weakly held source, its fit request
// counter and the text of its committed graph), handed to the view, which applies it, follows the
// fit request or stored viewport and repaints. One routine over the document type, in a form for
// the chain and one for the graphs document.

#include <memory>

#include "Canvas/CanvasInteractionView.hpp"

namespace zelvora {
class ChainWorkspaceDocument;
class GraphsDocument;
}  // namespace zelvora

void updateCanvasInteractionView(const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document, CanvasInteractionView::HostUpdate update,
                                 CanvasInteractionView& view);
void updateCanvasInteractionView(const std::shared_ptr<zelvora::GraphsDocument>& document, CanvasInteractionView::HostUpdate update,
                                 CanvasInteractionView& view);
