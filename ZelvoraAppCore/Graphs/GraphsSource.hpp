#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Canvas/ChainRouteCache.hpp"
#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsCanvasDisplayOptions.hpp"
#include "Graphs/GraphsCoupling.hpp"
#include "Graphs/GraphsGraphModel.hpp"
#include "Workspace/GraphEditPipeline.hpp"

namespace zelvora {

// A drawn preset graph and, for the live random families, its live edge sample.
struct GraphsPreparedBuilder {
  ChainCanvasSnapshot snapshot;
  std::optional<GraphsCoupling> coupling;
};

// The graphs workspace's bridge between the graph JSON text a document keeps (the `graphJSON` of
// every snapshot) and the graph model: parses graph text, decodes and draws through the edit
// pipeline and its caches, applies edits through a kept edit session, checks and performs node
// moves, re-places nodes on coordinate changes, builds presets and fits viewports. Every
// operation renders with routing diagnostics on; errors of the parts it calls pass through
// unchanged. Main thread only.
class GraphsSource {
public:
  // Widest rendered width of the lines at the font size.
  using MeasureTextWidth = std::function<double(const std::vector<std::string>& lines, double fontSize)>;
  using LiveValues = GraphsGraphModel::LiveValues;
  using Pipeline = GraphEditPipeline<GraphsGraph, GraphsCanvasDisplayOptions, ChainCanvasSnapshot>;
  using RandomSource = std::function<double()>;

  explicit GraphsSource(MeasureTextWidth measureTextWidth);
  GraphsSource(const GraphsSource&) = delete;
  GraphsSource& operator=(const GraphsSource&) = delete;

  // The canonical graph of the text, drawn.
  ChainCanvasSnapshot parse(const std::string& text, const GraphsCanvasDisplayOptions& options);
  GraphsGraph graph(const std::string& json);
  // The graph as engine JSON; the last text converted is cached.
  EngineJSON graphValue(const std::string& json);
  // Keeps the given text as the snapshot's graphJSON.
  ChainCanvasSnapshot snapshot(const std::string& json, const GraphsCanvasDisplayOptions& options);
  ChainCanvasSnapshot snapshot(const GraphsGraph& graph, const GraphsCanvasDisplayOptions& options);
  ChainCanvasSnapshot mutate(const std::string& json, const GraphsMutation& mutation, const GraphsCanvasDisplayOptions& options,
                             const LiveValues& liveValues);
  // A preview draws the moved graph on the unmoved graph's routes, unchecked and uncached; a
  // commit checks the place and edits. Throws ChainGraphError with the placement messages.
  ChainCanvasSnapshot move(const std::string& json, const std::string& id, double x, double y, bool preview,
                           const GraphsCanvasDisplayOptions& options, const LiveValues& liveValues);
  ChainCanvasSnapshot liveSnapshot(const std::string& json, const LiveValues& values, const GraphsCanvasDisplayOptions& options);
  ChainCanvasSnapshot remapAngularDivisions(const std::string& json, std::int64_t from, std::int64_t to, const std::string& axis,
                                            const GraphsCanvasDisplayOptions& options);
  ChainCanvasSnapshot rotatePolarAxis(const std::string& json, const std::string& from, const std::string& to,
                                      const GraphsCanvasDisplayOptions& options);
  // Draws the preset unweighted; the random source is used only during the call.
  GraphsPreparedBuilder prepareBuilder(const std::string& kind, const EngineJSON& arguments, const GraphsCanvasDisplayOptions& options,
                                       const RandomSource& random);
  static ChainBounds fit(const ChainCanvasSnapshot& snapshot, double width, double height);
  // The current time in whole milliseconds since 1970, the timestamp of new graph models.
  static std::int64_t nowMilliseconds();
  void resetEditSession() { editSession_.reset(); }
  const ChainRouteMap& routes(const GraphsGraph& graph, std::optional<double> curveStrength);

  int snapshotPreparationCount() const { return edits_ ? edits_->snapshotPreparationCount() : 0; }
  int routePreparationCount() const { return routeCache_.preparationCount(); }
  Pipeline& edits();

private:
  struct EditSession {
    std::string json;
    GraphsGraphModel model;
  };

  ChainCanvasSnapshot render(const GraphsGraph& graph, const std::optional<std::string>& json, const GraphsCanvasDisplayOptions& options);

  MeasureTextWidth measureTextWidth_;
  ChainRouteCache routeCache_;
  std::optional<std::pair<std::string, EngineJSON>> engineCache_;
  std::optional<EditSession> editSession_;
  std::unique_ptr<Pipeline> edits_;
};

} // namespace zelvora
