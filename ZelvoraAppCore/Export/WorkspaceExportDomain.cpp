/*
 * Turns an export sheet's JSON request and a canvas snapshot into colours, bounds, TikZ payloads
 * and SVG documents. The small readers at the top give absent or mistyped members a default, and
 * appearance gathers the colour members for every path that needs colours. The workspace chosen at
 * construction decides whether snapshot JSON is read as a graph or a chain. The SVG counter is the
 * only state that changes between calls.
 */
#include "Export/WorkspaceExportDomain.hpp"

#include <QString>

#include "Chain/ChainGraph.hpp"
#include "Canvas/ChainCanvasBounds.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "Export/ChainExportAppearance.hpp"
#include "Export/ChainSVGExport.hpp"
#include "Graphs/GraphsCanvasProducer.hpp"
#include "Graphs/GraphsGraph.hpp"

namespace zelvora {
namespace {

std::string stringMember(const EngineJSON& request, std::string_view key) {
  const EngineJSON* value = request.member(key);
  const std::string* text = value == nullptr ? nullptr : value->stringPayload();
  return text == nullptr ? std::string() : *text;
}

// Compares with the JSON value true, so a string "true" or the number 1 counts as false.
bool isTrue(const EngineJSON& request, std::string_view key) {
  const EngineJSON* value = request.member(key);
  return value != nullptr && *value == EngineJSON(true);
}

// Accepts both number forms: 2 becomes 2.0 and 0.5 is read through its nearest double. No value
// means no strength was given, which differs from a strength of 0.
std::optional<double> curveStrength(const EngineJSON& request) {
  const EngineJSON* value = request.member("polarEdgeCurveStrength");
  if (value == nullptr) return std::nullopt;
  if (const std::int64_t* integer = value->integerPayload()) return static_cast<double>(*integer);
  if (const ExactDecimal* decimal = value->decimalPayload()) return decimal->nearestDouble();
  return std::nullopt;
}

ChainExportAppearance::Colors appearance(const EngineJSON& request) {
  return ChainExportAppearance::resolvedColors(stringMember(request, "format"), isTrue(request, "custom"),
                                               stringMember(request, "graphColor"), stringMember(request, "backgroundColor"),
                                               isTrue(request, "transparent"), stringMember(request, "canvasGraphColor"));
}

} // namespace

WorkspaceExportColors WorkspaceExportDomain::resolveColors(const EngineJSON& request) const {
  return WorkspaceExportColors::from(appearance(request));
}

WorkspaceExportPreparation WorkspaceExportDomain::preparation(const ChainCanvasSnapshot& snapshot,
                                                              const EngineJSON& request) const {
  // Unusable colours do not throw here. Their message travels in the result beside the colours and
  // bounds, and the caller has to look at it.
  const ChainExportAppearance::Colors colors = appearance(request);
  const ChainValue json = ChainValue::parse(snapshot.graphJSON);
  const std::vector<ChainNode> nodes =
      workspace_ == ExportWorkspace::graphs ? GraphsGraph::fromJSON(json).nodes : ChainGraph::fromJSON(json).nodes;
  // The bounds start from the nodes alone and are then passed through holdingDrawing with the
  // snapshot.
  return {WorkspaceExportColors::from(colors), ChainExportAppearance::validationMessage(colors, isTrue(request, "custom")),
          ChainCanvasBounds::holdingDrawing(ChainCanvasBounds::bounds(nodes, {}, {}), snapshot)};
}

ChainTikzExport::Payload WorkspaceExportDomain::tikzPayload(const ChainCanvasSnapshot& snapshot,
                                                            const EngineJSON& request) const {
  const WorkspaceExportColors colors = resolveColors(request);
  const ChainValue json = ChainValue::parse(snapshot.graphJSON);
  if (workspace_ == ExportWorkspace::graphs) {
    // The graph as the canvas draws it: the same layout, each edge weighted by its exact weight text.
    const ChainGraph graph = GraphsCanvasProducer::chainGraph(GraphsGraph::fromJSON(json));
    const ChainRouteMap routes = ChainRoutes::routes(graph, curveStrength(request));
    // Labels are keyed by edge id. With the display set to "hide" the map stays empty; otherwise
    // an edge without a weight still gets an entry, with empty text.
    ChainTikzExport::LabelsByEdgeID labels;
    if (snapshot.probabilityDisplay != "hide")
      for (const ChainEdge& edge : graph.edges) labels[edge.id] = {edge.weight.value_or("")};
    return ChainTikzExport::routedPayload(graph, routes, labels, snapshot.selfLoopDisplay, colors.graphColor,
                                          colors.backgroundColor, colors.transparent);
  }
  // Here the display options come from the request, so changing the snapshot's own options does
  // not affect a chain's payload.
  return ChainTikzExport::chainPayload(ChainGraph::fromJSON(json), stringMember(request, "probabilityDisplay"),
                                       stringMember(request, "selfLoopDisplay"), colors.graphColor, colors.backgroundColor,
                                       colors.transparent);
}

std::string WorkspaceExportDomain::svgDocument(std::string_view sceneData, const std::optional<std::string>& metadata) {
  // Incremented before the writing, so a document that throws still uses up its number: if the
  // first fails with 1, the next gets 2 and no number repeats.
  const std::int64_t index = ++nextSVG_;
  // The round trip through QString is what replaces ill-formed bytes, so the writer receives
  // well-formed UTF-8.
  const std::string scene = QString::fromUtf8(sceneData.data(), static_cast<qsizetype>(sceneData.size())).toStdString();
  return ChainSVGExport::document(scene, metadata ? std::optional<std::string_view>(*metadata) : std::nullopt, index);
}

} // namespace zelvora
