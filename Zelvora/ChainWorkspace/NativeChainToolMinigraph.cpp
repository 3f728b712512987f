/*
 * Creates a minigraph view and copies the struct's inputs into it, leaving the painting to the
 * view.
 */
#include "ChainWorkspace/NativeChainToolMinigraph.hpp"

NativeChainToolMinigraphView* NativeChainToolMinigraph::makeView(QWidget* parent) const {
  auto* view = new NativeChainToolMinigraphView(parent);
  // Set here and not in updateView: the view clears this callback when it fires, and setting it
  // again would announce it twice.
  view->onGeometryReady = onViewReady;
  updateView(*view);
  return view;
}

void NativeChainToolMinigraph::updateView(NativeChainToolMinigraphView& view) const {
  view.updateLayoutContext({logicalPreviewSize, displayScale});
  view.snapshot = graph;
  view.graphBounds = graphBounds;
  view.style = style;
  view.selectedID = selectedID;
  view.hoveredID = hoveredID;
  view.onNodeClick = onNodeClick;
  view.edgeOpacities = edgeOpacities;
  view.usesNodeIllumination = usesNodeIllumination;
  view.onNodeHover = onNodeHover;
  view.paintIfNeeded();
}
