#pragma once

#include <functional>
#include <string>

namespace zelvora {

// The functions through which a workspace document reaches its source for every text-to-snapshot
// step, so that the document never touches the graph model itself. Each may throw.
template <typename Snapshot, typename Options, typename GraphValue> struct GraphEditOperations {
  // (text in the model's own text language, options)
  std::function<Snapshot(const std::string& text, const Options& options)> parse;
  // (graph JSON text, options)
  std::function<Snapshot(const std::string& json, const Options& options)> snapshot;
  // Commits a node move to the graph of the JSON text.
  std::function<Snapshot(const std::string& json, const std::string& nodeID, double x, double y, const Options& options)> move;
  // The drawing shown while a node is dragged; commits nothing.
  std::function<Snapshot(const std::string& json, const std::string& nodeID, double x, double y, const Options& options)> preview;
  // Makes ahead what `preview` keeps through a drag of the node (as it is pressed); may be left empty.
  std::function<void(const std::string& json, const std::string& nodeID, const Options& options)> preparePreview;
  // The graph of a JSON text as a value for the engines; may be left empty.
  std::function<GraphValue(const std::string& json)> graphValue;
};

} // namespace zelvora
