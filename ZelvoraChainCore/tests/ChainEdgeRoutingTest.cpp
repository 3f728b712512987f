#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Canvas/ChainCubic.hpp"
#include "Canvas/ChainRouteCache.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "Canvas/ChainSelfLoop.hpp"
#include "Chain/ChainBuilders.hpp"
#include "Export/UniqueUnorderedPairs.hpp"
#include "CanvasTestGraphs.hpp"

namespace chain_edge_routing_test {
namespace {

using CanvasTestGraphs::placed;

ChainRouteMap routesOf(const ChainGraph& graph, std::optional<double> strength = std::nullopt) {
  return ChainRoutes::routes(graph, strength);
}

TEST(ChainEdgeRouting, EveryEdgeGetsARoute) {
  EXPECT_TRUE(routesOf(placed({"A 0 0"}, {})).empty());
  const ChainRouteMap routes = routesOf(placed({"A 0 0", "B 2 0"}, {"e1 A>B -", "e2 A>A -", "e3 A>Z -"}));
  EXPECT_EQ(routes.size(), 3u);
  // A plain edge keeps the default route; an edge to a missing node too.
  EXPECT_EQ(routes.at("e1").jsonText(), R"({"side":0,"sagitta":0,"loopAngle":-90})");
  EXPECT_EQ(routes.at("e3"), ChainRoute());
}

TEST(ChainEdgeRouting, ReciprocalPairsBowApart) {
  struct Case {
    ChainTestGraphs::Strings nodes;
    double sagitta;
  };
  for (const Case& c : {Case{{"A 0 0", "B 2 0"}, 0.22}, Case{{"A 0 0", "B 2 0", "C 0 5"}, 0.48}}) {
    const ChainRouteMap routes = routesOf(placed(c.nodes, {"e1 A>B -", "e2 B>A -"}));
    for (const char* id : {"e1", "e2"}) {
      const ChainRoute& r = routes.at(id);
      EXPECT_EQ(r.side, 1) << id;
      EXPECT_NEAR(r.sagitta, c.sagitta, 1e-12) << id;
      EXPECT_EQ(r.reciprocal, true) << id;
      EXPECT_FALSE(r.loopAngle) << id;
    }
  }
}

TEST(ChainEdgeRouting, SelfLoopsTurnAwayFromTheirSurroundings) {
  EXPECT_EQ(routesOf(placed({"A 0 0"}, {"l A>A -"})).at("l").loopAngle, 0);
  EXPECT_EQ(routesOf(placed({"A 0 0", "B 2 0"}, {"l A>A -"})).at("l").loopAngle, 180);
  EXPECT_EQ(routesOf(placed({"A 0 0", "B 0 2"}, {"l A>A -"})).at("l").loopAngle, 270 - 10);  // 270 is never offered
  const ChainRoute loop = routesOf(placed({"A 0 0", "B 2 0", "C 0 2"}, {"l A>A -", "e A>B -", "f A>C -"})).at("l");
  EXPECT_GT(*loop.loopAngle, 180);
  EXPECT_LT(*loop.loopAngle, 270);
}

TEST(ChainEdgeRouting, SelfLoopsStayClearOfEdges) {
  // In the lazy 3-cube every node has a loop and three edges, and the nodes crowd one side of the
  // corner states: turned away from the crowd alone, the loops of 011 and 100 would lie across
  // their own edges to 111 and 000.
  ChainGraph cube = ChainBuilders::hypercube("3", true, "1/2");
  std::unordered_set<std::string> seen;
  cube.edges = uniqueUnorderedPairs(cube.edges, seen);  // one drawn edge per pair, as on the canvas
  const ChainRouteMap routes = routesOf(cube);
  std::unordered_map<std::string, const ChainNode*> nodes;
  for (const ChainNode& n : cube.nodes) nodes[n.id] = &n;
  for (const ChainEdge& loopEdge : cube.edges) {
    if (loopEdge.from != loopEdge.to) continue;
    const ChainNode& n = *nodes.at(loopEdge.from);
    const ChainSelfLoop loop = ChainSelfLoop::make(n, routes.at(loopEdge.id), 0, ChainRoutes::referenceNodeRadius);
    for (const ChainEdge& edge : cube.edges) {
      if (edge.from == edge.to) continue;
      const ChainNode &a = *nodes.at(edge.from), &b = *nodes.at(edge.to);
      // Every point of the edge beyond the node's rim keeps clear of the loop's circle.
      for (int k = 0; k <= 400; ++k) {
        const ChainPoint p = ChainCubic::forRoute(a, b, routes.at(edge.id)).point(k / 400.0);
        if (std::hypot(p.x - n.x, p.y - n.y) < ChainRoutes::referenceNodeRadius + 0.05) continue;
        EXPECT_GT(std::hypot(p.x - loop.center.x, p.y - loop.center.y), loop.radius)
            << n.name << "'s loop at " << *routes.at(loopEdge.id).loopAngle << " and " << a.name << "-" << b.name;
        if (std::hypot(p.x - loop.center.x, p.y - loop.center.y) <= loop.radius) break;
      }
    }
  }
}

TEST(ChainEdgeRouting, StraightPreferences) {
  // Clear: stays straight and says so.
  const ChainGraph clear = placed({"A 0 0", "B 2 0"}, {"e A>B -"});
  ChainGraph wanting = clear;
  wanting.edges[0].routing = "straight";
  EXPECT_EQ(routesOf(wanting).at("e").jsonText(),
            R"({"side":0,"sagitta":0,"loopAngle":-90,"straightPreference":true,"straightObstructed":false})");

  // A node across the segment: flagged, and detoured on side -1 when both sides cost the same.
  ChainGraph blocked = placed({"A 0 0", "B 2 0", "C 1 0.2"}, {"e A>B -"});
  blocked.edges[0].routing = "straight";
  const ChainRoute r = routesOf(blocked).at("e");
  EXPECT_EQ(r.straightObstructed, true);
  EXPECT_EQ(r.obstructingNodeID, "C");
  EXPECT_EQ(r.side, -1);
  EXPECT_NEAR(r.sagitta, 0.48, 1e-12);

  // Without the preference, an obstructed edge is detoured on the cheaper side.
  const ChainRoute detour = routesOf(placed({"A 0 0", "B 2 0", "C 1 0.2"}, {"e A>B -"})).at("e");
  EXPECT_EQ(detour.side, -1);
  EXPECT_FALSE(detour.straightPreference);

  // Undirected: the reverse edge's preference counts.
  ChainGraph undirected = placed({"A 0 0", "B 2 0"}, {"e A>B -", "f B>A -"}, "undirected");
  undirected.edges[1].routing = "straight";
  const ChainRouteMap routes = routesOf(undirected);
  EXPECT_EQ(routes.at("e").straightPreference, true);
  EXPECT_EQ(routes.at("e").side, 0);
  EXPECT_EQ(routes.at("f").side, 0);
}

TEST(ChainEdgeRouting, CollinearEdgesTakeLanes) {
  // A -> B stays straight, A -> C takes lane 1 on side +1.
  const ChainRouteMap row = routesOf(placed({"A 0 0", "B 2 0", "C 4 0"}, {"ab A>B -", "ac A>C -"}));
  EXPECT_EQ(row.at("ab"), ChainRoute());
  EXPECT_EQ(row.at("ac").side, 1);
  EXPECT_NEAR(row.at("ac").sagitta, 0.24 * 4, 1e-12);

  // Further lanes alternate sides; two lanes on a side start lower.
  const ChainRouteMap fan = routesOf(placed({"A 0 0", "B 1 0", "C 2 0", "D 3 0", "E 4 0"},
                                            {"b A>B -", "c A>C -", "d A>D -", "e A>E -"}));
  EXPECT_EQ(fan.at("b").side, 0);
  EXPECT_EQ(std::abs(fan.at("c").side), 1);
  EXPECT_NEAR(fan.at("c").sagitta, 0.18 * 2, 1e-12);
  EXPECT_NEAR(fan.at("d").sagitta, 0.24 * 3, 1e-12);
  EXPECT_NEAR(fan.at("e").sagitta, 0.305 * 4, 1e-12);
  EXPECT_EQ(fan.at("c").side, fan.at("e").side);
  EXPECT_EQ(fan.at("d").side, -fan.at("c").side);
}

TEST(ChainEdgeRouting, LanesWithoutLengthAndNonFiniteDirections) {
  // An edge to a missing node paired with its reverse counts as length 0.
  const ChainRouteMap missing = routesOf(placed({"A 0 0"}, {"e A>Z -", "f Z>A -"}));
  EXPECT_NEAR(missing.at("e").sagitta, 0.78, 1e-12);
  // Coordinates that are not finite leave the lanes alone instead of looping forever.
  const double inf = std::numeric_limits<double>::infinity();
  ChainGraph far = placed({"A 0 0", "B 1 0", "C 2 0"}, {"b A>B -", "c A>C -"});
  far.nodes[2].x = inf;
  EXPECT_EQ(routesOf(far).size(), 2u);
  far.nodes[2].x = std::nan("");
  EXPECT_EQ(routesOf(far).size(), 2u);
}

TEST(ChainEdgeRouting, PolarNeighboursBowAlongTheirRing) {
  ChainGraph polar = placed({"A 2 0", "B 0 2", "C -2 0", "D 4 0"}, {"ab A>B -", "ac A>C -", "ad A>D -"});
  polar.grid = "polar";
  polar.angularDivisions = 4;
  const double phi = M_PI / 2;
  ChainRouteMap routes = routesOf(polar);
  const auto bowsOutwards = [&](const ChainRoute& route) {
    const ChainRouteSample middle = ChainRoutes::samples(polar.nodes[0], polar.nodes[1], route)[13];
    return std::hypot(middle.x, middle.y) > std::sqrt(2.0) + 0.3;  // beyond the chord's midpoint
  };
  EXPECT_TRUE(bowsOutwards(routes.at("ab")));
  EXPECT_NEAR(routes.at("ab").sagitta, 2 * (1 - std::cos(phi / 2)) * 0.55, 1e-12);
  EXPECT_EQ(routes.at("ac").side, 0);  // rays 0 and 2 are not adjacent
  EXPECT_EQ(routes.at("ad").side, 0);  // other ring
  EXPECT_NEAR(routesOf(polar, 2.0).at("ab").sagitta, 2 * (1 - std::cos(phi / 2)), 1e-12);
  EXPECT_EQ(routesOf(polar, 0.0).at("ab").side, 0);
  polar.polarAxis = "up";
  EXPECT_TRUE(bowsOutwards(routesOf(polar).at("ab")));
}

TEST(ChainRouteCache, RoutesAgainOnlyWhenRoutingInputsChange) {
  const ChainGraph base = placed({"A 0 0", "B 2 0"}, {"e A>B 1/2", "f B>A -"});
  ChainRouteCache cache;
  const ChainRouteMap first = cache.routes(base, std::nullopt);
  EXPECT_EQ(cache.preparationCount(), 1);

  ChainGraph renamed = base;
  renamed.nodes[0].name = "Start";
  renamed.edges[0].weight = "1/3";
  EXPECT_EQ(cache.routes(renamed, std::nullopt), first);
  EXPECT_EQ(cache.preparationCount(), 1);

  const std::vector<std::function<void(ChainGraph&, std::optional<double>&)>> changes{
      [](ChainGraph& g, auto&) { g.nodes[1].x = 3; },
      [](ChainGraph& g, auto&) { g.edges[0].routing = "straight"; },
      [](ChainGraph& g, auto&) { g.edges[1].to = "B"; },
      [](ChainGraph& g, auto&) { std::swap(g.edges[0], g.edges[1]); },
      [](ChainGraph& g, auto&) { g.mode = "undirected"; },
      [](ChainGraph& g, auto&) { g.angularDivisions = 8; },
      [](ChainGraph& g, auto&) { g.nodes[0].x = std::nan(""); },
  };
  int expected = 1;
  for (const auto& change : changes) {
    ChainGraph graph = base;
    std::optional<double> strength;
    change(graph, strength);
    cache.routes(graph, strength);
    EXPECT_EQ(cache.preparationCount(), ++expected);
    cache.routes(base, std::nullopt);
    EXPECT_EQ(cache.preparationCount(), ++expected);
  }
  // The strength counts as routing reads it: not at all off a polar grid, clamped on one.
  const auto strengthShared = [&](const ChainGraph& graph, std::optional<double> one, std::optional<double> other) {
    ChainRouteCache strengths;
    const ChainRouteMap first = strengths.routes(graph, one);
    const bool shared = strengths.routes(graph, other) == first && strengths.preparationCount() == 1;
    EXPECT_EQ(strengths.routes(graph, other), ChainRoutes::routes(graph, other));
    return shared;
  };
  ChainGraph polar = placed({"A 2 0", "B 0 2"}, {"e A>B 1/2", "f B>A -"});
  polar.grid = "polar";
  polar.angularDivisions = 4;
  const struct {
    const ChainGraph& graph;
    std::optional<double> one, other;
    bool shared;
  } strengths[] = {
      {base, std::nullopt, 0.55, true}, {base, 0.2, 0.9, true},    {polar, std::nullopt, 0.55, true},
      {polar, 1.0, 2.0, true},          {polar, std::nullopt, 0.3, false}, {polar, 0.2, 0.9, false},
  };
  for (const auto& c : strengths)
    EXPECT_EQ(strengthShared(c.graph, c.one, c.other), c.shared)
        << c.graph.grid << " " << c.one.value_or(-1) << " " << c.other.value_or(-1);

  // NaN never compares equal.
  ChainGraph nan = base;
  nan.nodes[0].x = std::nan("");
  cache.routes(nan, std::nullopt);
  cache.routes(nan, std::nullopt);
  EXPECT_EQ(cache.preparationCount(), expected + 2);
}

}  // namespace
}  // namespace chain_edge_routing_test
