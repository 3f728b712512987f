#pragma once
// The routes of the last graph asked about, handed back while every input that routing reads is
// unchanged: mode, grid, angular divisions, polar axis, the strength as routing reads it, node ids and
// positions, edge ids, ends and routing preferences (all in order). Names, weights and the rest
// of the graph are not part of the key.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainGraph.hpp"

class ChainRouteCache {
 public:
  const ChainRouteMap& routes(const ChainGraph& graph, std::optional<double> strength);
  // How many times the routes were computed.
  int preparationCount() const { return preparationCount_; }
  // Takes the routes `other` holds, as if they had been computed here (its computations are
  // counted here too); `other` is left empty.
  void adopt(ChainRouteCache&& other);
  // Holds the routes `other` holds as well, shared and not copied, when it holds any: a graph
  // routed there is not routed here again. Nothing is counted; `other` is unchanged.
  void share(const ChainRouteCache& other);

 private:
  struct Node {
    std::string id;
    double x, y;
    friend bool operator==(const Node&, const Node&) = default;
  };
  struct Edge {
    std::string id, from, to;
    std::optional<std::string> routing;
    friend bool operator==(const Edge&, const Edge&) = default;
  };
  struct Key {
    std::string mode, grid;
    std::optional<std::int64_t> angularDivisions;
    std::string polarAxis;
    std::optional<double> strength;
    std::vector<Node> nodes;
    std::vector<Edge> edges;
    friend bool operator==(const Key&, const Key&) = default;
  };

  // Never changed once made, so that caches can share it.
  struct Kept {
    Key key;
    ChainRouteMap routes;
  };

  std::shared_ptr<const Kept> kept_;
  int preparationCount_ = 0;
};
