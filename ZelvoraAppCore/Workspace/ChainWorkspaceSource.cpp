/*
 * Passes each question about a chain to one shared ChainWorkspaceCoreAdapter, which holds the
 * caches, and adds checks or error wrapping in two places. Chain text enters through parseSnapshot
 * and libraryInput, which turn parser failures into ChainSourceError; the calls that take graph
 * JSON let the adapter's exceptions through as they are. The direct snapshot and move calls pass
 * false for diagnostics, while the functions bundled by editOperations pass true to the same
 * adapter, so both routes share its state.
 */
#include "Workspace/ChainWorkspaceSource.hpp"

#include "Canvas/ChainCanvasBounds.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Engine/ChainSourceError.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora {
namespace {

// Counted in bytes, as std::string::size gives them, so a non-ASCII character uses up more than
// one. The limit is inclusive: 65536 bytes pass and 65537 are refused.
constexpr std::size_t largestLibraryText = 65536;

} // namespace

// The adapter is held by shared pointer because the functions handed out by editOperations keep a
// share of it and may outlive this object.
ChainWorkspaceSource::ChainWorkspaceSource(MeasureTextWidth measureTextWidth)
    : native_(std::make_shared<ChainWorkspaceCoreAdapter>(std::move(measureTextWidth))) {}

::ChainCanvasSnapshot ChainWorkspaceSource::parseSnapshot(const std::string& text, const ::ChainCanvasDisplayOptions& options) {
  try {
    return native_->parsedSnapshot(text, options, false);
  } catch (const std::exception& error) {
    // Keeps the message but drops the original type, so a caller of parseSnapshot has one
    // exception type to catch for a bad text.
    throw ChainSourceError(error.what());
  }
}

::ChainCanvasSnapshot ChainWorkspaceSource::snapshot(const std::string& json, const ::ChainCanvasDisplayOptions& options,
                                                     const std::optional<ProducerHints>& producerHints) {
  // The hints go through here alone; the bundled snapshot function calls the same adapter method
  // without them and with diagnostics on.
  return native_->snapshotForText(json, options, false, producerHints);
}

::ChainCanvasSnapshot ChainWorkspaceSource::moveNode(const std::string& json, const std::string& nodeID, double x, double y,
                                                     const ::ChainCanvasDisplayOptions& options) {
  return native_->moveNode(json, nodeID, x, y, options, false);
}

::ChainCanvasSnapshot ChainWorkspaceSource::previewMove(const std::string& json, const std::string& nodeID, double x, double y,
                                                        const ::ChainCanvasDisplayOptions& options) {
  return native_->previewMove(json, nodeID, x, y, options, false);
}

// The checks run in a fixed order, name, text, parsing, node count, then size, and the first to
// fail decides the message. A request with both an empty name and an unreadable text therefore
// reports the name.
ChainLibraryInput ChainWorkspaceSource::libraryInput(const std::string& name, const std::string& text,
                                                     const std::string& probabilityDisplay,
                                                     const std::optional<EngineJSON>& dynamicsMetadata,
                                                     const std::optional<EngineJSON>& graphCoupling) {
  const std::string trimmedName = trimmingWhitespace(name);
  if (trimmedName.empty()) throw ChainSourceError("Local chain name is required.");
  const std::string trimmedText = trimmingWhitespace(text);
  if (trimmedText.empty()) throw ChainSourceError("Local chain text is required.");
  ::ChainGraph graph;
  try {
    graph = ChainTextParser::parse(trimmedText);
  } catch (const std::exception& error) {
    throw ChainSourceError(error.what());
  }
  // A text can be non-empty and parse without an error and still describe no node, so this is
  // checked apart from the parser's own failures.
  if (graph.nodes.empty()) throw ChainSourceError("Local chain must contain at least one node.");
  // The size is measured on the text written back from the graph, since that is what gets stored.
  // A long input whose canonical form is short enough passes.
  std::string canonical = graph.chainText();
  if (canonical.size() > largestLibraryText) throw ChainSourceError("Local chain text must be 64 KiB or smaller.");
  std::string display = UnicodeText::lowercased(trimmingWhitespaceAndNewlines(probabilityDisplay));
  // An unknown display falls back instead of failing: " Fraction" becomes "fraction", while
  // "percent" or an empty text becomes "decimal".
  if (display != "fraction" && display != "decimal" && display != "hide") display = "decimal";
  // The fields are filled by position, so this order must follow the struct's. The canonical text
  // and the display are moved from here and must not be read afterwards.
  return ChainLibraryInput{trimmedName,
                           UnicodeText::lowercased(trimmedName),
                           std::move(canonical),
                           std::move(display),
                           static_cast<std::int64_t>(graph.nodes.size()),
                           dynamicsMetadata,
                           graphCoupling};
}

::ChainBounds ChainWorkspaceSource::fitBounds(const std::string& json, double width, double height, double labelFontSize,
                                              const ChainViewport::CornerCuts& cornerCuts) {
  // The corner cuts come second in ChainViewport::fit but last in this method, so take care when
  // changing either argument list.
  return ChainViewport::fit(native_->graph(json), cornerCuts, width, height, labelFontSize);
}

::ChainCanvasSnapshot ChainWorkspaceSource::applyMutation(const std::string& json, const std::string& kind, const EngineJSON& payload,
                                                          const ::ChainCanvasDisplayOptions& options) {
  return native_->applyMutation(json, kind, payload, options);
}

std::vector<ChainWorkspaceProbabilityRow> ChainWorkspaceSource::probabilityRows(const std::string& json) {
  return native_->probabilityRows(json);
}

std::vector<ChainZeroEdgeGroup> ChainWorkspaceSource::zeroEdgeGroups(const std::string& json) { return native_->zeroEdgeGroups(json); }

EngineJSON ChainWorkspaceSource::graphValue(const std::string& json) { return native_->graphValue(json); }

::ChainGraph ChainWorkspaceSource::graph(const std::string& json) { return native_->graph(json); }

::ChainBounds ChainWorkspaceSource::graphBounds(const std::string& json, double zoom) {
  return ChainCanvasBounds::zoomedNodeBounds(native_->graph(json).nodes, zoom);
}

ChainWorkspaceBuiltGraph ChainWorkspaceSource::buildChain(const std::string& key, const EngineJSON& parameters,
                                                          const ::ChainCanvasDisplayOptions& options,
                                                          const ChainBuilders::RandomUnit& random) {
  return native_->buildChain(key, parameters, options, random);
}

ChainWorkspaceLiveResult ChainWorkspaceSource::liveResult(const std::string& json, const std::optional<EngineJSON>& records,
                                                          const std::optional<EngineJSON>& coupling,
                                                          const std::optional<EngineJSON>& edit,
                                                          const ::ChainCanvasDisplayOptions& options) {
  return native_->liveResult(json, records, coupling, edit, options);
}

ChainWorkspaceSource::Operations ChainWorkspaceSource::editOperations() {
  // The functions below capture this copy of the pointer and not the source itself, so they stay
  // usable after the source is destroyed and work on the same caches as its own methods.
  const std::shared_ptr<ChainWorkspaceCoreAdapter> adapter = native_;
  Operations operations;
  // Unlike parseSnapshot, this does not convert errors: the caller meets the exception types of
  // the adapter and the parser.
  operations.parse = [adapter](const std::string& text, const ::ChainCanvasDisplayOptions& options) {
    return adapter->parsedSnapshot(text, options, true);
  };
  operations.snapshot = [adapter](const std::string& json, const ::ChainCanvasDisplayOptions& options) {
    return adapter->snapshotForText(json, options, true);
  };
  operations.move = [adapter](const std::string& json, const std::string& nodeID, double x, double y,
                              const ::ChainCanvasDisplayOptions& options) { return adapter->moveNode(json, nodeID, x, y, options, true); };
  operations.preview = [adapter](const std::string& json, const std::string& nodeID, double x, double y,
                                 const ::ChainCanvasDisplayOptions& options) {
    return adapter->previewMove(json, nodeID, x, y, options, true);
  };
  // Gives the caller no value, so what it prepares has to stay in the adapter. It takes the same
  // graph, node and diagnostics setting as preview, but no coordinates.
  operations.preparePreview = [adapter](const std::string& json, const std::string& nodeID, const ::ChainCanvasDisplayOptions& options) {
    adapter->prepareMove(json, nodeID, options, true);
  };
  operations.graphValue = [adapter](const std::string& json) { return adapter->graphValue(json); };
  return operations;
}

} // namespace zelvora
