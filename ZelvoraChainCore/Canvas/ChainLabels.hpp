#pragma once
// Edge labels on the canvas: their estimated size, the sampled drawn path of every edge, the
// candidate positions along the stretches of an edge that no other edge crosses, the placement of
// all labels at once through the label selection, and the shapes of two-way labels. Placement
// angles are degrees of atan2(-dy, dx), folded into [-90, 90] so text never reads upside down.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Canvas/ChainLabelSelection.hpp"
#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainNode.hpp"

namespace ChainLabels {

struct Placement {
  double x = 0;
  double y = 0;
  double rotation = 0;
  // The cubic's parameter on a curved edge, the share of the drawn length otherwise.
  double pathRatio = 0.5;
  friend bool operator==(const Placement&, const Placement&) = default;
};

struct Metrics {
  double width = 0;
  double height = 0;
  std::vector<double> lineYs;
  // Two-way labels only.
  std::optional<std::vector<double>> lineXs;
  std::optional<double> arrowWidth;
  friend bool operator==(const Metrics&, const Metrics&) = default;
};

using Sample = ChainLabelSelection::Sample;

// An edge's drawn path sampled for measuring, from its start (at least one sample).
struct Path {
  ChainEdgeGeometry geometry;
  std::vector<Sample> samples;
  double length = 0;
  ChainBounds bounds;
};

using LinesByEdgeID = std::unordered_map<std::string, std::vector<std::string>>;
using MetricsByEdgeID = std::unordered_map<std::string, Metrics>;
using PlacementsByEdgeID = std::unordered_map<std::string, Placement>;

// Text width from the UTF-16 length of the longest line (at least 0.22), lines 0.19 apart. The
// two-way layout (more than one line and the flag on) adds direction arrows and, when given,
// uses the measured text width.
Metrics estimatedMetrics(const std::vector<std::string>& lines, bool twoWay, std::optional<double> measuredTextWidth);

// 0.5, then outwards in steps of 0.08 on alternate sides: 13 ratios.
const std::vector<double>& candidateRatios();

// Where a label goes when nothing better is known: the far point of a self-loop, or the middle of
// the edge moved by the sagitta towards its bow.
Placement defaultPlacement(const ChainNode& source, const ChainNode& target, const ChainRoute& route);

// Places every label that has a non-empty line. Edges without text, with a missing node or
// without an acceptable candidate have no entry. Self-loop labels are fixed first; the others
// are chosen in the "en_US" order of their end names, weight and routing (ties in edge order).
PlacementsByEdgeID place(const ChainGraph& graph, const std::vector<ChainEdge>& edges, const ChainRouteMap& routes,
                         const LinesByEdgeID& lines, const MetricsByEdgeID& metrics, bool hidesSelfLoops, double nodeRadius,
                         double directedEndInset, double arrowShaftInset);

// Sampling and measuring of drawn paths.
Path path(const ChainEdgeGeometry& geometry);
ChainBounds pointBounds(const std::vector<ChainPoint>& points);
ChainLabelSelection::PathPoint pointAtDistance(const Path& path, double distance);
// Distances along the path where other paths cross it, ascending, without near repeats.
std::vector<double> crossingDistances(const std::string& edgeID, const Path& path,
                                      const std::vector<std::pair<std::string, Path>>& paths);

// Two-way labels: the lines in reading order, the arrows of a straight edge, and the arrows,
// baselines and backdrop of a curved edge, in label-local coordinates.
std::vector<std::string> reciprocalLines(const std::string& text, const std::string& reverseText, const ChainNode& source,
                                         const ChainNode& target, double rotation);
std::vector<std::vector<ChainPoint>> arrowPolygons(double arrowWidth);
struct CurvedLabelShapes {
  std::vector<std::vector<ChainPoint>> arrowPolygons;
  std::vector<std::vector<ChainPoint>> textPolylines;
  std::vector<std::vector<ChainPoint>> backdropPolygons;
};
CurvedLabelShapes curvedLabelPolylines(const ChainNode& source, const ChainNode& target, const ChainRoute& route,
                                       const Metrics& metrics, double x, double y, double rotation, double pathRatio);

// The value rounded to six decimals (left as it is when the rounded text does not read back).
double roundedToSixDecimals(double value);

}  // namespace ChainLabels
