#pragma once
// What the pointer may do on the interactive canvas. The canvas host rebuilds it on every update;
// the canvas compares it over all fields to see whether anything changed.

#include <optional>
#include <string>

struct CanvasInteraction {
  // A press on empty space where the grid offers a free position starts a placement.
  bool allowsNodePlacement = false;
  // An inspector is open: no placement, and Escape with no pointer session clicks the background.
  bool hasInspectorSelection = false;
  // A new edge waits for its target node: no placement and no node dragging.
  std::optional<std::string> pendingEdgeFromID;
  // Rapid edge entry: no placement, no node dragging, empty space only pans, edges are ignored.
  bool rapidEdgeActive = false;
  // The visible states are offered to accessibility and Tab navigation as buttons.
  bool exposesNodeButtons = true;
  bool allowsPanning = true;
  bool allowsZooming = true;

  // Whether a press on empty space may start placing a node.
  bool placesNodes() const { return allowsNodePlacement && !hasInspectorSelection && !pendingEdgeFromID && !rapidEdgeActive; }
  // Whether a press on a node may start dragging it.
  bool dragsNodes() const { return !pendingEdgeFromID && !rapidEdgeActive; }

  friend bool operator==(const CanvasInteraction&, const CanvasInteraction&) = default;
};
