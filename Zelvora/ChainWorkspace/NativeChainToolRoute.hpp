#pragma once
// The tool panel the chain workspace shows over its canvas. A route is a value without an equality
// of its own: two routes are the same route exactly when their ids are equal, and the workspace
// compares them only by id (the model's reaction to a new route, the panel's identity, its focus
// session and its Escape handling).

#include <optional>
#include <string>
#include <vector>

struct NativeChainToolRoute {
  enum class Kind { repair, zeroEdges, matrix, startingDistribution, analysis, settings, colors, interactions, export_ };

  Kind kind = Kind::matrix;
  // The nodes to repair, in the order given; repair only.
  std::vector<std::string> nodeIDs;
  // A batch repair of every node whose probabilities are not valid; repair only.
  bool isBatch = false;

  static NativeChainToolRoute repair(std::vector<std::string> nodeIDs, bool isBatch) {
    return {Kind::repair, std::move(nodeIDs), isBatch};
  }
  static NativeChainToolRoute zeroEdges() { return {Kind::zeroEdges, {}, false}; }
  static NativeChainToolRoute matrix() { return {Kind::matrix, {}, false}; }
  static NativeChainToolRoute startingDistribution() { return {Kind::startingDistribution, {}, false}; }
  static NativeChainToolRoute analysis() { return {Kind::analysis, {}, false}; }
  static NativeChainToolRoute settings() { return {Kind::settings, {}, false}; }
  static NativeChainToolRoute colors() { return {Kind::colors, {}, false}; }
  static NativeChainToolRoute interactions() { return {Kind::interactions, {}, false}; }
  static NativeChainToolRoute exportPanel() { return {Kind::export_, {}, false}; }

  // "matrix", "analysis", ...; a repair is "repair:", "true" or "false", ":" and the node ids joined
  // by "," as they are, so ids holding "," or ":" may give the id of another list.
  std::string id() const;
  // The panels that receive the graph by a canvas pull: "analysis" and "starting-distribution".
  bool isPullRoute() const { return kind == Kind::analysis || kind == Kind::startingDistribution; }
};

// Whether two optional routes are the same route: both none, or equal ids.
bool sameRoute(const std::optional<NativeChainToolRoute>& lhs, const std::optional<NativeChainToolRoute>& rhs);
// Whether the route is there and has the id.
bool routeHasID(const std::optional<NativeChainToolRoute>& route, std::string_view id);
