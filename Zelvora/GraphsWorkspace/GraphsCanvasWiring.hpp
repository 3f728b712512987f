#pragma once
// What the graphs canvas's gestures do besides the interaction controller's clicks and commands:
// placing a node on the grid, selecting a node by dragging it, drawing an edge by dragging from
// one node onto another, and clearing the selection on a click on empty canvas.

#include <memory>
#include <string>

#include "Canvas/CanvasHistory.hpp"
#include "Canvas/CanvasInteractionView.hpp"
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

  // What the canvas host hands the canvas: node clicks and keyboard activations to the interaction
  // controller, edge clicks and Escape and Delete too, and the gestures above. They hold the
  // controller weakly.
  CanvasInteractionView::Callbacks callbacks() const;
  // Undo and Redo through the document, with its flags as they stand now.
  CanvasHistory history() const;
  // The bounds that show the whole snapshot in a view of that size.
  ChainBounds fitBounds(const ChainCanvasSnapshot& snapshot, CanvasSize size) const;
  // The canvas the host made; the interaction controller keeps it weakly.
  void viewReady(QWidget* canvas) const;

 private:
  std::shared_ptr<GraphsInteractionController> controller_;
};
