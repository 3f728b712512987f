#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainViewport.hpp"
#include "Chain/ChainPoint.hpp"
#include "Library/ChainLibraryInput.hpp"
#include "Workspace/ChainWorkspaceCoreAdapter.hpp"
#include "Workspace/ChainWorkspaceFitPolicy.hpp"
#include "Workspace/GraphEditOperations.hpp"

namespace zelvora {

// The chain workspace's one entry into the chain core: every question the workspace asks about a
// chain goes through one of these operations. It keeps no document state; what it needs between
// calls lives in its adapter's caches. Two kinds of text arrive: chain text (parseSnapshot,
// libraryInput and the bundle's parse) and the graph JSON text of a snapshot (everything else).
// The operations may be overridden; the bundle of editOperations() bypasses overrides. Errors of
// its own are ChainSourceError; those of the model, parser, builders and converters pass on.
// Main thread only.
class ChainWorkspaceSource {
public:
  using MeasureTextWidth = ChainWorkspaceCoreAdapter::MeasureTextWidth;
  using ProducerHints = ChainWorkspaceCoreAdapter::ProducerHints;
  using Operations = GraphEditOperations<::ChainCanvasSnapshot, ::ChainCanvasDisplayOptions, EngineJSON>;

  explicit ChainWorkspaceSource(MeasureTextWidth measureTextWidth);
  virtual ~ChainWorkspaceSource() = default;
  ChainWorkspaceSource(const ChainWorkspaceSource&) = delete;
  ChainWorkspaceSource& operator=(const ChainWorkspaceSource&) = delete;

  ChainWorkspaceCoreAdapter& native() { return *native_; }

  // A counter for the owner; no operation here changes it.
  virtual std::int64_t operationCount() const { return operationCount_; }
  virtual void setOperationCount(std::int64_t count) { operationCount_ = count; }
  // Snapshots prepared rather than served from the cache (makes the pipeline), and route
  // computations.
  virtual int snapshotPreparationCount() { return native_->snapshotPreparationCount(); }
  virtual int routePreparationCount() const { return native_->routePreparationCount(); }

  // The drawing of a chain text. Every failure becomes a ChainSourceError with its message.
  virtual ::ChainCanvasSnapshot parseSnapshot(const std::string& text, const ::ChainCanvasDisplayOptions& options);
  virtual ::ChainCanvasSnapshot snapshot(const std::string& json, const ::ChainCanvasDisplayOptions& options,
                                         const std::optional<ProducerHints>& producerHints = std::nullopt);
  // Commits a node move: "The selected node no longer exists.", "Node coordinates must be
  // finite.", "A node already occupies that coordinate.", "Cartesian node coordinates must be
  // safe integers.".
  virtual ::ChainCanvasSnapshot moveNode(const std::string& json, const std::string& nodeID, double x, double y,
                                         const ::ChainCanvasDisplayOptions& options);
  // The drawing while a node is dragged; only the node and finiteness are checked.
  virtual ::ChainCanvasSnapshot previewMove(const std::string& json, const std::string& nodeID, double x, double y,
                                            const ::ChainCanvasDisplayOptions& options);
  // A save into the local chain library, checked; it stores the canonical text of the chain.
  virtual ChainLibraryInput libraryInput(const std::string& name, const std::string& text, const std::string& probabilityDisplay,
                                         const std::optional<EngineJSON>& dynamicsMetadata,
                                         const std::optional<EngineJSON>& graphCoupling);
  // The viewport that shows the graph in a view of width by height points.
  virtual ::ChainBounds fitBounds(const std::string& json, double width, double height, double labelFontSize,
                                  const ChainViewport::CornerCuts& cornerCuts);
  virtual ChainWorkspaceFitPolicy fitPolicy() const { return ChainWorkspaceFitPolicy{}; }
  virtual ::ChainCanvasSnapshot applyMutation(const std::string& json, const std::string& kind, const EngineJSON& payload,
                                              const ::ChainCanvasDisplayOptions& options);
  virtual std::vector<ChainWorkspaceProbabilityRow> probabilityRows(const std::string& json);
  virtual std::vector<ChainZeroEdgeGroup> zeroEdgeGroups(const std::string& json);
  virtual EngineJSON graphValue(const std::string& json);
  virtual ::ChainGraph graph(const std::string& json);
  // The node bounds (with margins) shrunk about their centre to 1/zoom.
  virtual ::ChainBounds graphBounds(const std::string& json, double zoom);
  virtual ChainWorkspaceBuiltGraph buildChain(const std::string& key, const EngineJSON& parameters,
                                              const ::ChainCanvasDisplayOptions& options, const ChainBuilders::RandomUnit& random);
  virtual ChainWorkspaceLiveResult liveResult(const std::string& json, const std::optional<EngineJSON>& records,
                                              const std::optional<EngineJSON>& coupling, const std::optional<EngineJSON>& edit,
                                              const ::ChainCanvasDisplayOptions& options);
  // The functions a chain document uses for every text-to-snapshot step, all with diagnostics on.
  // They keep this source's adapter alive and call it directly.
  virtual Operations editOperations();

private:
  std::shared_ptr<ChainWorkspaceCoreAdapter> native_;
  std::int64_t operationCount_ = 0;
};

} // namespace zelvora
