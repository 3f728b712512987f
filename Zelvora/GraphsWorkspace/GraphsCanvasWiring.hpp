#pragma once
// What the graphs canvas's gestures do besides the interaction controller's clicks and commands:
// placing a node on the grid, selecting a node by dragging it, drawing an edge by dragging from
// one node onto another, and clearing the selection on a click on empty canvas.

#include <memory>
#include <string>

#include "Chain/ChainPoint.hpp"

class GraphsInteractionController;

class GraphsCanvasWiring {
 public:
  explicit GraphsCanvasWiring(std::shared_ptr<GraphsInteractionController> controller);

  // A placed node clears the selection and asks for the geometry rule.
  void placeNode(ChainPoint point);
  void selectNodeByDrag(const std::string& nodeID);
  // An edge that already exists is named in an informational message; no self-loop is drawn.
  void dragEdge(const std::string& sourceID, const std::string& targetID);
  // Selection and pending edge source go; rapid edge stays as it is.
  void clickBackground();

 private:
  std::shared_ptr<GraphsInteractionController> controller_;
};
