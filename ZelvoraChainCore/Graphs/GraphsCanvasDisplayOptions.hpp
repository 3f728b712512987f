#pragma once
// How a graphs-workspace graph is drawn on the chain canvas.

#include <optional>
#include <string>

struct GraphsCanvasDisplayOptions {
  bool weighted = false;
  std::string edgeLabelDisplay;  // "show" shows weight labels
  std::string selfLoopDisplay;   // "show", "dim" or "hide"; other texts show
  std::optional<double> polarEdgeCurveStrength;
  bool suppressesEdgeLabels = false;

  // The curve strength compares numerically (0 equals -0, NaN equals nothing).
  friend bool operator==(const GraphsCanvasDisplayOptions&, const GraphsCanvasDisplayOptions&) = default;
};
