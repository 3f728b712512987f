/*
 * Draws graphs given as JSON text or as models. Apart from move previews, drawing goes through
 * render into one pipeline, built on first use, which calls back into this object for routes and
 * text widths. A text handed to render is kept for the snapshot, while nullopt leaves it to be
 * written from the graph. mutate stores the edited model beside the text it drew, so the next edit
 * of exactly that text continues from the model instead of a newly built one.
 */
#include "Graphs/GraphsSource.hpp"

#include <chrono>
#include <cmath>

#include "Canvas/ChainViewport.hpp"
#include "Chain/ChainCoordinates.hpp"
#include "Engine/ChainValueConversion.hpp"
#include "Graphs/GraphsCanvasProducer.hpp"
#include "Graphs/GraphsPresetBuilders.hpp"
#include "Graphs/GraphsTextParser.hpp"

namespace zelvora {

namespace {

// The nodes of a graph on an edgeless directed chain graph, for the coordinate functions.
ChainGraph nodesOnly(const GraphsGraph& graph, const std::string& polarAxis) {
  ChainGraph chain;
  chain.mode = "directed";
  chain.grid = graph.grid;
  chain.angularDivisions = graph.angularDivisions;
  // The caller gives the axis because a rotation needs the one the nodes stand on now, whatever
  // the graph says.
  chain.polarAxis = polarAxis;
  chain.nodes = graph.nodes;
  return chain;
}

} // namespace

GraphsSource::GraphsSource(MeasureTextWidth measureTextWidth) : measureTextWidth_(std::move(measureTextWidth)) {}

std::int64_t GraphsSource::nowMilliseconds() {
  const auto seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The cast cuts off the fraction, so 1.2349 seconds gives 1234.
  return static_cast<std::int64_t>(seconds * 1000);
}

GraphsSource::Pipeline& GraphsSource::edits() {
  if (!edits_) {
    edits_ = std::make_unique<Pipeline>(
        4, [](const std::string& text) { return GraphsGraph::fromJSON(ChainValue::parse(text)); },
        [](const GraphsGraph& graph) { return graph.jsonText(); }, [](const ChainCanvasSnapshot& snapshot) { return snapshot.graphJSON; },
        [](const ChainCanvasSnapshot& snapshot, const std::string& text) {
          // The drawing is copied and only its text replaced, so nothing is laid out or routed
          // again.
          ChainCanvasSnapshot relabelled = snapshot;
          relabelled.graphJSON = text;
          return relabelled;
        },
        // The source owns the pipeline, so the closure never outlives it.
        [this](const GraphsGraph& graph, const std::string& text, const GraphsCanvasDisplayOptions& options, bool diagnostics,
               const std::optional<Pipeline::ProducerHints>& labelWidths) {
          // The routes are copied because routes() returns a reference to what the cache holds,
          // and a later request may change that.
          const ChainRouteMap prepared = routes(graph, options.polarEdgeCurveStrength);
          const auto measure = [this](const std::vector<std::string>& lines, double fontSize) -> std::optional<double> {
            return measureTextWidth_(lines, fontSize);
          };
          return GraphsCanvasProducer::snapshot(graph, options, text, std::nullopt, diagnostics, labelWidths, measure, prepared);
        });
  }
  return *edits_;
}

ChainCanvasSnapshot GraphsSource::render(const GraphsGraph& graph, const std::optional<std::string>& json,
                                         const GraphsCanvasDisplayOptions& options) {
  return edits().snapshot(graph, json, options, true);
}

ChainCanvasSnapshot GraphsSource::parse(const std::string& text, const GraphsCanvasDisplayOptions& options) {
  // The text passes through a model first, so what is drawn and stored is the normalised graph,
  // not the graph as typed.
  const GraphsGraphModel model(GraphsTextParser::parse(text), nowMilliseconds());
  return render(model.normalizedGraph(), std::nullopt, options);
}

GraphsGraph GraphsSource::graph(const std::string& json) { return edits().cachedGraph(json); }

EngineJSON GraphsSource::graphValue(const std::string& json) {
  // Only one text is remembered and it must match exactly; the same graph with other spacing is
  // converted again.
  if (engineCache_ && engineCache_->first == json) return engineCache_->second;
  EngineJSON value = engineJSONFromChainValue(graph(json).jsonValue());
  engineCache_.emplace(json, value);
  return value;
}

ChainCanvasSnapshot GraphsSource::snapshot(const std::string& json, const GraphsCanvasDisplayOptions& options) {
  return render(graph(json), json, options);
}

ChainCanvasSnapshot GraphsSource::snapshot(const GraphsGraph& graph, const GraphsCanvasDisplayOptions& options) {
  return render(graph, std::nullopt, options);
}

ChainCanvasSnapshot GraphsSource::mutate(const std::string& json, const GraphsMutation& mutation, const GraphsCanvasDisplayOptions& options,
                                         const LiveValues& liveValues) {
  const GraphsGraph unedited = graph(json);
  // After an undo, for example, the caller's text differs from the session's, and a new model is
  // built from it. The model is a copy either way, so an edit that throws leaves the session as it
  // was.
  GraphsGraphModel model = editSession_ && editSession_->json == json ? editSession_->model : GraphsGraphModel(unedited, nowMilliseconds());
  model.applying(mutation);
  model.normalizeWeights(liveValues);
  // If the edit changed nothing, the caller's own text is passed on, so the document's text is not
  // rewritten for an equal graph.
  ChainCanvasSnapshot drawn = render(model.graph(), model.graph() == unedited ? std::optional<std::string>(json) : std::nullopt, options);
  // The session is stored under the text just drawn, since that is what the caller hands back for
  // the next edit.
  editSession_ = EditSession{drawn.graphJSON, std::move(model)};
  return drawn;
}

ChainCanvasSnapshot GraphsSource::move(const std::string& json, const std::string& id, double x, double y, bool preview,
                                       const GraphsCanvasDisplayOptions& options, const LiveValues& liveValues) {
  const GraphsGraph unmoved = graph(json);
  // These two checks hold for previews as well; occupied places and whole numbers are tested only
  // on a commit.
  if (!unmoved.node(id)) throw ChainGraphError("The selected node no longer exists.");
  if (!std::isfinite(x) || !std::isfinite(y)) throw ChainGraphError("Node coordinates must be finite.");
  if (preview) {
    // Each step of a drag asks for the routes of the same unmoved graph, so the cache can answer
    // and edges are not rerouted at every pointer position.
    const ChainRouteMap unmovedRoutes = routes(unmoved, options.polarEdgeCurveStrength);
    GraphsGraph moved = unmoved;
    for (ChainNode& node : moved.nodes) {
      if (node.id == id) {
        node.x = x, node.y = y;
        break;
      }
    }
    const auto measure = [this](const std::vector<std::string>& lines, double fontSize) -> std::optional<double> {
      return measureTextWidth_(lines, fontSize);
    };
    // Calling the producer directly keeps the passing positions of a drag out of the pipeline and
    // the edit session.
    return GraphsCanvasProducer::snapshot(moved, options, std::nullopt, std::nullopt, true, std::nullopt, measure, unmovedRoutes);
  }
  for (const ChainNode& node : unmoved.nodes) {
    // The node itself is skipped, so it may be dropped where it was. With a node at (2, 3), the
    // place (2, 3.0000005) is refused and (2, 3.00001) is accepted.
    if (node.id != id && std::hypot(node.x - x, node.y - y) < 0.000001) throw ChainGraphError("A node already occupies that coordinate.");
  }
  // This is 2^53 - 1, the limit up to which a double tells each whole number from its neighbours.
  constexpr double safeInteger = 9007199254740991.0;
  const auto isSafeInteger = [](double v) { return std::trunc(v) == v && std::fabs(v) <= safeInteger; };
  // Here 2.5 fails because trunc gives 2. Polar grids are exempt, since points on rings and rays
  // seldom have whole coordinates.
  if (unmoved.grid != "polar" && (!isSafeInteger(x) || !isSafeInteger(y)))
    throw ChainGraphError("Cartesian node coordinates must be safe integers.");
  return mutate(json, {GraphsMutation::MoveNode{id, {x, y}}}, options, liveValues);
}

ChainCanvasSnapshot GraphsSource::liveSnapshot(const std::string& json, const LiveValues& values, const GraphsCanvasDisplayOptions& options) {
  // The model is built anew and not kept, so drawing with live values leaves the edit session
  // alone.
  GraphsGraphModel model(graph(json), nowMilliseconds());
  model.normalizeWeights(values);
  return render(model.graph(), std::nullopt, options);
}

ChainCanvasSnapshot GraphsSource::remapAngularDivisions(const std::string& json, std::int64_t from, std::int64_t to,
                                                        const std::string& axis, const GraphsCanvasDisplayOptions& options) {
  GraphsGraph remapped = graph(json);
  // The nodes are converted first, because nodesOnly copies the division count the graph still
  // has; the new count is set afterwards.
  remapped.nodes = ChainCoordinates::changingAngularDivisions(nodesOnly(remapped, axis), from, to, axis).nodes;
  remapped.angularDivisions = to;
  return render(remapped, std::nullopt, options);
}

ChainCanvasSnapshot GraphsSource::rotatePolarAxis(const std::string& json, const std::string& from, const std::string& to,
                                                  const GraphsCanvasDisplayOptions& options) {
  GraphsGraph turned = graph(json);
  // The old axis goes in with the nodes and the new one as the target; the graph's own axis is
  // changed only afterwards, to match the turned nodes.
  turned.nodes = ChainCoordinates::changingPolarAxis(nodesOnly(turned, from), to).nodes;
  turned.polarAxis = to;
  return render(turned, std::nullopt, options);
}

GraphsPreparedBuilder GraphsSource::prepareBuilder(const std::string& kind, const EngineJSON& arguments,
                                                   const GraphsCanvasDisplayOptions& options, const RandomSource& random) {
  const GraphsBuiltGraph built = GraphsBuilders::build(kind, chainValueFromEngineJSON(arguments), random);
  // The caller's options are copied, so only this drawing hides the weights.
  GraphsCanvasDisplayOptions unweighted = options;
  unweighted.weighted = false;
  return {render(built.graph, std::nullopt, unweighted), built.coupling};
}

ChainBounds GraphsSource::fit(const ChainCanvasSnapshot& snapshot, double width, double height) {
  std::vector<ChainNode> nodes;
  for (const auto& node : snapshot.nodes) nodes.push_back({node.id, node.name, node.x, node.y, false, {}});
  // Only the ratio of the area counts: 800 by 400 and 400 by 200 both pass 2 and give the same
  // bounds.
  return ChainViewport::fitBounds(nodes, 1.5, 15, 12, width / height, 1);
}

// The curve strength goes to the cache along with the graph, because it shapes the routes too.
// Copy the result if it must outlast another call.
const ChainRouteMap& GraphsSource::routes(const GraphsGraph& graph, std::optional<double> curveStrength) {
  return routeCache_.routes(GraphsCanvasProducer::chainGraph(graph), curveStrength);
}

} // namespace zelvora
