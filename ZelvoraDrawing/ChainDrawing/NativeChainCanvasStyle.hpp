#pragma once
// The colours of a chain or graph canvas. An absent optional colour always stands for another
// colour of the style (see the resolving accessors), never for transparency. Plain value, no Qt.

#include <optional>
#include <vector>

#include "Scene/CanvasColor.hpp"

struct NativeChainCanvasStyle {
  CanvasColor background;
  CanvasColor graph;
  CanvasColor text;
  CanvasColor grid;
  CanvasColor majorGrid;
  CanvasColor accent;
  CanvasColor error;
  CanvasColor success;
  CanvasColor info;
  std::optional<CanvasColor> edge;
  std::optional<CanvasColor> node;
  std::optional<CanvasColor> nodeFill;
  std::optional<CanvasColor> surface;
  CanvasColor splittingSetA;
  CanvasColor splittingSetB;
  std::optional<CanvasColor> annotationText;
  CanvasColor targetRing;
  std::optional<CanvasColor> cutFill;
  std::optional<CanvasColor> cutStroke;
  CanvasColor simulatorTransition;
  CanvasColor minigraphHaloColor;
  // One opacity per stage of the minigraph halo; a halo needs exactly three.
  std::vector<double> minigraphHaloOpacities{0.92, 0.7, 0.38};
  std::optional<CanvasColor> minigraphHighlightStroke;
  std::optional<double> minigraphHighlightStrokeWidth;

  static const NativeChainCanvasStyle& light();
  static const NativeChainCanvasStyle& dark();
  // The style of builder and catalogue card previews: graph and text in the annotation text
  // colour, on a clear background.
  static NativeChainCanvasStyle builderPreview(bool dark);
  // A clear background; nodes keep the opaque interior they had on the opaque canvas.
  NativeChainCanvasStyle withTransparentBackground() const;

  // The optional colours resolved as every reader resolves them.
  CanvasColor edgeColor() const { return edge.value_or(graph); }
  CanvasColor nodeColor() const { return node.value_or(graph); }
  CanvasColor surfaceColor() const { return surface.value_or(background); }
  CanvasColor nodeFillColor() const { return nodeFill.value_or(surfaceColor()); }
  CanvasColor annotationTextColor() const { return annotationText.value_or(text); }
  CanvasColor cutFillColor() const;
  CanvasColor cutStrokeColor() const;
  double minigraphHighlightWidth() const { return minigraphHighlightStrokeWidth.value_or(0.055); }

  friend bool operator==(const NativeChainCanvasStyle&, const NativeChainCanvasStyle&) = default;
};
