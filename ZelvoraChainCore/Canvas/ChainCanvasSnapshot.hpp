#pragma once
// The drawable model of one chain or graph: nodes with their label sizes, edges with their routed
// shapes and laid-out labels, the arrow marker, the graph's text forms, its display settings and
// the bounds of the drawing, in canvas units (graph space, y up, nodes of radius 0.33).

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas/ChainEdgeGeometry.hpp"
#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainPoint.hpp"
#include "Chain/ChainValue.hpp"

struct ChainCanvasSnapshot {
  struct Node {
    std::string id;
    std::string name;
    double x = 0;
    double y = 0;
    bool uniform = false;
    double fontSize = 0;
    friend bool operator==(const Node&, const Node&) = default;
  };

  // The label of a self-loop set along the loop's circle (angles in radians); the arc is as long
  // as the label is wide.
  struct LoopLabelArc {
    ChainPoint center;
    double radius = 0;
    double startAngle = 0;
    double endAngle = 0;
    friend bool operator==(const LoopLabelArc&, const LoopLabelArc&) = default;
  };

  struct Label {
    std::vector<std::string> lines;
    double x = 0;
    double y = 0;
    double rotation = 0;  // degrees
    double fontSize = 0;
    std::optional<LoopLabelArc> arc;
    double width = 0;
    double height = 0;
    std::vector<double> lineXs;
    std::vector<double> lineYs;
    // Label-local polygons and polylines of two-way labels.
    std::vector<std::vector<ChainPoint>> arrowPolygons;
    std::vector<std::vector<ChainPoint>> textPolylines;
    std::optional<std::vector<std::vector<ChainPoint>>> backdropPolygons;
    friend bool operator==(const Label&, const Label&) = default;
  };

  // An SVG-style marker definition.
  struct ArrowMarker {
    std::vector<double> viewBox;
    double refX = 0;
    double refY = 0;
    double markerWidth = 0;
    double markerHeight = 0;
    std::string orient;
    std::string path;

    // The standard arrowhead for an edge stroke width.
    static ArrowMarker forStrokeWidth(double width);
    friend bool operator==(const ArrowMarker&, const ArrowMarker&) = default;
  };

  struct Edge {
    std::string id;
    std::string from;
    std::string to;
    ChainEdgeGeometry geometry;
    Label label;
    std::optional<bool> straightObstructed;
    std::optional<ArrowMarker> arrowMarker;
    friend bool operator==(const Edge&, const Edge&) = default;
  };

  std::string graphJSON;
  std::string text;
  std::string probabilityDisplay;
  std::string selfLoopDisplay;
  std::string mode;
  std::string grid;
  std::optional<std::int64_t> angularDivisions;
  std::string polarAxis;
  std::vector<Node> nodes;
  std::vector<Edge> edges;
  ChainBounds bounds;
  double nodeRadius = 0;
  double maxNodeLabelFontSize = 0;
  std::optional<std::string> cutPath;
  std::optional<ArrowMarker> arrowMarker;

  bool isDirected() const;

  // The assembly for a graph of the graphs workspace, which has already checked the graph, chosen
  // the drawn edges, routed them and written its texts. One label line per edge: "" when labels
  // are hidden, else its entry of `edgeLabels` or "1".
  static ChainCanvasSnapshot graphsSnapshot(
      const ChainGraph& graph, const std::vector<ChainEdge>& drawnEdges, const std::unordered_map<std::string, ChainRoute>& routes,
      const std::unordered_map<std::string, ChainNode>& nodesByID, const std::string& probabilityDisplay,
      const std::string& selfLoopDisplay, const std::string& graphJSON, const std::string& text, bool twoWayLabels,
      bool reportsObstruction, const std::optional<std::unordered_map<std::string, double>>& labelWidths,
      const std::function<std::optional<double>(const std::vector<std::string>&, double)>& measureTextWidth,
      bool hidesEdgeLabels, const std::unordered_map<std::string, std::string>& edgeLabels);

  // Members in field order, absent optionals left out. A number that is not finite throws
  // ChainGraphError "Invalid JSON number.".
  void writeJSON(std::string& out) const;
  std::string jsonText() const;
  // Every non-optional member is required; a missing or null optional is absent. Throws
  // ChainJSONDecodingError (ChainGraphError for text that is not JSON).
  static ChainCanvasSnapshot fromJSON(const ChainValue& json);
  static ChainCanvasSnapshot fromJSONText(std::string_view text);

  friend bool operator==(const ChainCanvasSnapshot&, const ChainCanvasSnapshot&) = default;
};
