#pragma once
// Everything about one paint of a chain canvas besides the snapshot and the style: the layers
// shown, what is hidden, selected, dragged or checked, the walker, node and edge decorations, the
// minigraph highlight, decorative curves, the animated cut and the scene's opacity and blur. The
// scene builder refuses values out of range; nothing here clamps them. Plain value, no Qt.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ChainDrawing/NativeChainDecorativeQuadratic.hpp"
#include "ChainDrawing/NativeChainEdgeAnnotation.hpp"
#include "ChainDrawing/NativeChainNodeAnnotation.hpp"
#include "Chain/ChainPoint.hpp"
#include "Scene/CanvasEdgeRedrawRequest.hpp"

struct ChainCanvasSnapshot;

struct NativeChainCanvasPresentation {
  bool showGrid = true;
  bool showGraph = true;
  bool showLabels = true;
  bool showCuts = true;
  bool walkerOnly = false;
  std::set<std::string> hiddenNodeIDs;
  std::set<std::string> hiddenEdgeIDs;
  std::optional<std::string> selectedNodeID;
  std::optional<std::string> selectedEdgeID;
  std::optional<CanvasEdgeRedrawRequest> edgeRedrawRequest;
  std::optional<std::string> edgeRedrawNodeID;
  bool edgeRedrawAll = false;
  std::optional<std::string> pendingNodeID;
  std::optional<std::string> movingNodeID;
  std::optional<std::string> checkerNodeID;
  bool checkerIsGood = false;
  std::optional<std::string> currentStateID;
  std::optional<ChainPoint> walkerPoint;
  std::optional<double> walkerHaloIntensity;
  double walkerScale = 1;
  double walkerBrightness = 1;
  std::map<std::string, NativeChainNodeAnnotation> nodeAnnotations;
  std::map<std::string, NativeChainEdgeAnnotation> edgeAnnotations;
  double edgeOpacity = 1;
  std::optional<std::set<std::string>> minigraphHighlightIDs;
  bool minigraphHighlightUsesHalo = true;
  std::vector<NativeChainDecorativeQuadratic> decorativeQuadratics;
  // SVG path data of a cut; absent uses the snapshot's, empty draws none.
  std::optional<std::string> cutPath;
  double cutFillOpacity = 1;
  std::optional<double> cutStrokeProgress;
  double opacity = 1;
  double blurRadius = 0;

  // A small chain thumbnail without grid. With node illumination, the edge opacities become edge
  // annotations and the hovered (else the selected) state is focused: every other state is dimmed
  // to half, and so are the edges.
  static NativeChainCanvasPresentation minigraph(const ChainCanvasSnapshot& snapshot, const std::optional<std::string>& selectedID,
                                                 const std::optional<std::string>& hoveredID,
                                                 const std::map<std::string, double>& edgeOpacities, bool usesNodeIllumination);

  friend bool operator==(const NativeChainCanvasPresentation&, const NativeChainCanvasPresentation&) = default;
};
