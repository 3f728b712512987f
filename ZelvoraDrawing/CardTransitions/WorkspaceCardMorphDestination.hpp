#pragma once
// Where a card morph lands: the panel at rest, the panel graph's nodes with their circles and
// scenes (ids unique), a scene of the graph without its nodes (or that scene on its way from the
// thread pool, which then stands in for it), and the graph's rectangle inside the panel.
// Rectangles in the morph view's coordinates.

#include <QRectF>

#include <memory>
#include <vector>

#include "CardTransitions/WorkspaceCardMorphEdges.hpp"
#include "CardTransitions/WorkspaceCardMorphNode.hpp"
#include "Scene/CanvasScene.hpp"

struct WorkspaceCardMorphDestination {
  QRectF panelRect;
  std::vector<WorkspaceCardMorphNode> nodes;
  CanvasScene edges;
  QRectF graphRect;
  std::shared_ptr<WorkspaceCardMorphEdges> preparedEdges;
};
