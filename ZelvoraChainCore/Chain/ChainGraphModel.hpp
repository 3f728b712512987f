#pragma once
// Applies edits to a chain graph with the bookkeeping the graph does not carry: node naming
// counters, the next edge number and the edit time used in new identifiers. Every edit is all or
// nothing: it runs on a copy that replaces the model only when no check failed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainGraph.hpp"
#include "Chain/ChainMutation.hpp"

class ChainGraphModel {
 public:
  ChainGraphModel(ChainGraph graph, std::int64_t timestampMilliseconds);

  // A fresh model of the graph applies the edit; the result has its parameter weights resolved.
  // Throws ChainGraphError; the input is never changed.
  static ChainGraph applying(const ChainGraph& graph, const ChainMutation& mutation, std::int64_t timestampMilliseconds);

  // Applies the edit to this kept model (a given time replaces the model's first) and returns the
  // graph with parameter weights resolved; the stored graph stays unresolved. On failure the
  // model is unchanged and the error is thrown.
  ChainGraph apply(const ChainMutation& mutation, std::optional<std::int64_t> timestampMilliseconds = std::nullopt);

  // The edit semantics on this model, without copying first.
  void applyCore(const ChainMutation& mutation);

  // Edges with an empty id get "e" + timestamp + next edge number.
  std::vector<ChainEdge> assigningEdgeIDs(std::vector<ChainEdge> edges);

  const ChainGraph& graph() const { return graph_; }
  const ChainNodeNaming& nodeNaming() const { return nodeNaming_; }
  std::int64_t nextEdgeNumber() const { return nextEdgeNumber_; }
  std::int64_t timestampMilliseconds() const { return timestampMilliseconds_; }

  // Queries the edits use.
  std::size_t nodeIndex(std::string_view id) const;  // throws "The selected node no longer exists."
  std::size_t edgeIndex(std::string_view id) const;  // throws "The selected edge no longer exists."
  bool hasEdge(std::string_view from, std::string_view to) const;
  bool endpointsTaken(std::string_view edgeId, std::optional<std::string> partnerId, std::string_view from,
                      std::string_view to) const;
  bool nameTaken(std::string_view id, std::string_view name) const;
  std::optional<std::size_t> reverseEdge(const ChainEdge& edge) const;
  std::vector<ChainEdge> uniqueEdges() const { return graph_.uniqueEdges(); }
  void appendEdge(const std::string& from, const std::string& to, bool generated, const std::optional<std::string>& routing);
  void settleEdgeWeight(ChainEdge& edge) const;
  void refreshNodeNaming();
  void completeUndirectedEdges();

 private:
  bool undirected() const;
  std::string timestampText() const { return std::to_string(timestampMilliseconds_); }

  void applyMode(const ChainMutation::Mode& edit);
  void applyAddNode(const ChainMutation::AddNode& edit);
  void applyAddEdge(const ChainMutation::AddEdge& edit);
  void applyRenameNode(const ChainMutation::RenameNode& edit);
  void applyUniform(const ChainMutation::Uniform& edit);
  void applyDeleteNode(const ChainMutation::DeleteNode& edit);
  void applyDeleteEdge(const ChainMutation::DeleteEdge& edit);
  void applyWeight(const ChainMutation::Weight& edit);
  void applyRouting(const ChainMutation::Routing& edit);
  void applyEndpoints(const ChainMutation::Endpoints& edit);
  void applyMoveNode(const ChainMutation::MoveNode& edit);

  ChainGraph graph_;
  ChainNodeNaming nodeNaming_;
  std::int64_t nextEdgeNumber_ = 1;
  std::int64_t timestampMilliseconds_ = 0;
};
