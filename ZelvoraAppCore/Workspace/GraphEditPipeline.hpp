#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelvora {

// Turns the JSON text of a graph into a drawable snapshot and runs every edit as decode,
// transform, snapshot. Two caches keep redrawing cheap: the decoded graphs of the last
// `graphLimit` texts stored (keyed by their UTF-8 bytes; a lookup does not make a text younger)
// and, for each diagnostics flag, the last snapshot prepared without producer hints, which answers
// a request for an equal graph with equal options and that flag, relabelled when only the text
// differs. A caller that asks without diagnostics and one that asks with them (the workspace
// canvas) therefore keep each other's snapshot. Every function
// handed in may throw; its error reaches the caller unchanged. Main thread only.
template <typename Graph, typename Options, typename Snapshot> class GraphEditPipeline {
public:
  // Measurements a caller supplies to the producer; the pipeline passes them on unread.
  using ProducerHints = std::unordered_map<std::string, double>;
  using Decode = std::function<Graph(const std::string& text)>;
  using Encode = std::function<std::string(const Graph& graph)>;
  using SnapshotSource = std::function<std::string(const Snapshot& snapshot)>;
  using ReplacingSource = std::function<Snapshot(const Snapshot& snapshot, const std::string& text)>;
  using Prepare = std::function<Snapshot(const Graph& graph, const std::string& text, const Options& options, bool diagnostics,
                                         const std::optional<ProducerHints>& producerHints)>;

  GraphEditPipeline(int graphLimit, Decode decode, Encode encode, SnapshotSource snapshotSource,
                    ReplacingSource replacingSource, Prepare prepare)
      : graphLimit_(graphLimit), decode_(std::move(decode)), encode_(std::move(encode)),
        snapshotSource_(std::move(snapshotSource)), replacingSource_(std::move(replacingSource)),
        prepare_(std::move(prepare)) {}

  GraphEditPipeline(const GraphEditPipeline&) = delete;
  GraphEditPipeline& operator=(const GraphEditPipeline&) = delete;

  int graphLimit() const { return graphLimit_; }
  // How many snapshots were prepared rather than served from the canvas cache.
  int snapshotPreparationCount() const { return snapshotPreparationCount_; }
  // The cached texts, least recently stored first.
  const std::vector<std::string>& graphOrder() const { return graphOrder_; }

  Graph cachedGraph(const std::string& text) {
    if (const auto found = graphs_.find(text); found != graphs_.end()) return found->second;
    Graph graph = decode_(text);
    storeGraph(graph, text);
    return graph;
  }

  // The kept decoding of `text`, read in place; nothing when it is not kept. Valid until the next
  // graph is stored.
  const Graph* storedGraph(const std::string& text) const {
    const auto found = graphs_.find(text);
    return found != graphs_.end() ? &found->second : nullptr;
  }

  // Keeps `graph` as the decoding of `text`, as the newest entry; evicts the oldest when full.
  void storeGraph(const Graph& graph, const std::string& text) {
    graphs_.insert_or_assign(text, graph);
    graphOrder_.erase(std::remove(graphOrder_.begin(), graphOrder_.end(), text), graphOrder_.end());
    const std::size_t left = graphOrder_.size();
    graphOrder_.push_back(text);
    if (graphLimit_ >= 0 && left >= static_cast<std::size_t>(graphLimit_)) {
      graphs_.erase(graphOrder_.front());
      graphOrder_.erase(graphOrder_.begin());
    }
  }

  // The snapshot of `graph`, whose text is `text` (written by `encode` when absent).
  Snapshot snapshot(const Graph& graph, const std::optional<std::string>& text, const Options& options, bool diagnostics,
                    const std::optional<ProducerHints>& producerHints = std::nullopt) {
    const std::string source = text ? *text : encode_(graph);
    storeGraph(graph, source);
    if (const Snapshot* cached = producerHints ? nullptr : preparedSnapshot(graph, options, diagnostics)) {
      if (snapshotSource_(*cached) == source) return *cached;
      return replacingSource_(*cached, source);
    }
    Snapshot prepared = prepare_(graph, source, options, diagnostics, producerHints);
    ++snapshotPreparationCount_;
    if (!producerHints) canvasCache(diagnostics) = CanvasCache{graph, options, prepared};
    return prepared;
  }

  // The snapshot last prepared without hints when it is of `graph` with these options, with the
  // text it was prepared with; nothing otherwise.
  const Snapshot* preparedSnapshot(const Graph& graph, const Options& options, bool diagnostics) const {
    const std::optional<CanvasCache>& cache = diagnostics ? diagnosticCanvasCache_ : plainCanvasCache_;
    if (cache && cache->graph == graph && cache->options == options) return &cache->snapshot;
    return nullptr;
  }

  // Keeps a snapshot prepared elsewhere (by `prepare`'s work, off this thread) as if `snapshot`
  // had prepared it for `graph`, whose text is `text`.
  void storeSnapshot(const Graph& graph, const std::string& text, const Options& options, bool diagnostics, const Snapshot& prepared) {
    storeGraph(graph, text);
    ++snapshotPreparationCount_;
    canvasCache(diagnostics) = CanvasCache{graph, options, prepared};
  }

  Snapshot snapshot(const std::string& text, const Options& options, bool diagnostics,
                    const std::optional<ProducerHints>& producerHints = std::nullopt) {
    return snapshot(cachedGraph(text), text, options, diagnostics, producerHints);
  }

  // Makes a graph from nothing (`maker` returns the graph and a context) and snapshots it.
  template <typename Maker> auto build(const Options& options, Maker&& maker) {
    auto [graph, context] = maker();
    Snapshot made = snapshot(graph, std::nullopt, options, true);
    return std::make_pair(std::move(made), std::move(context));
  }

  // Runs `transform` (graph -> new graph and a context) on the graph of `text` and snapshots
  // the result; an unchanged graph keeps `text`, so it is neither encoded nor prepared again.
  template <typename Transform> auto edit(const std::string& text, const Options& options, bool diagnostics, Transform&& transform) {
    const Graph graph = cachedGraph(text);
    auto [changed, context] = transform(graph);
    const std::optional<std::string> source = changed == graph ? std::optional<std::string>(text) : std::nullopt;
    Snapshot edited = snapshot(changed, source, options, diagnostics);
    return std::make_pair(std::move(edited), std::move(context));
  }

private:
  struct CanvasCache {
    Graph graph;
    Options options;
    Snapshot snapshot;
  };

  std::optional<CanvasCache>& canvasCache(bool diagnostics) { return diagnostics ? diagnosticCanvasCache_ : plainCanvasCache_; }

  int graphLimit_;
  Decode decode_;
  Encode encode_;
  SnapshotSource snapshotSource_;
  ReplacingSource replacingSource_;
  Prepare prepare_;
  std::unordered_map<std::string, Graph> graphs_;
  std::vector<std::string> graphOrder_;
  std::optional<CanvasCache> plainCanvasCache_;      // prepared without diagnostics
  std::optional<CanvasCache> diagnosticCanvasCache_; // prepared with diagnostics
  int snapshotPreparationCount_ = 0;
};

} // namespace zelvora
