// The single-source searches and the all-pairs table checked against one another on seeded
// random graphs: they compute the same distances by different means.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "search/bfs.hpp"
#include "shortest_path/a_star.hpp"
#include "shortest_path/bellman_ford.hpp"
#include "shortest_path/dijkstra.hpp"
#include "shortest_path/floyd_warshall.hpp"
#include "support.hpp"

namespace Vannic::shortest_paths_agree_test {
namespace {


// Long weights (some edges' numerators pass a machine word) mix exact numbers of every length.
// Near-word weights (numerators of a few times 10^16 over small denominators) add up, over one
// common denominator, to about the most a machine word holds: some graphs within, some past.
Graph::t random_graph(std::mt19937& random, bool unit_weights, bool long_weights = false, bool near_word = false) {
  std::uniform_int_distribution<int> vertices(1, 7), edges(0, 14), numerator(0, 9), denominator(1, 4);
  const int n = vertices(random);
  std::vector<Support::Node> nodes;
  // Names out of input order, with a repeated name, so the orders differ.
  for (int v = 0; v < n; ++v) nodes.emplace_back("v" + std::to_string(v), std::string(1, static_cast<char>('a' + (v * 5) % 4)));
  std::vector<Support::Edge> edge_list;
  std::uniform_int_distribution<int> endpoint(0, n - 1);
  for (int e = edges(random); e > 0; --e) {
    std::string weight = unit_weights ? "1" : std::to_string(numerator(random)) + "/" + std::to_string(denominator(random));
    if (near_word) weight = std::to_string(std::stoll(weight) * 30'000'000'000'000'000 + 1) + weight.substr(weight.find('/'));
    if (long_weights && random() % 2 == 0) weight = std::to_string(numerator(random)) + "0000000000000000000000000/" + std::to_string(denominator(random));
    edge_list.push_back({"e" + std::to_string(e), "v" + std::to_string(endpoint(random)), "v" + std::to_string(endpoint(random)), weight});
  }
  Json::Document d;
  d.Parse(Support::graph(random() % 2 ? "directed" : "undirected", nodes, edge_list).c_str());
  return Graph::of_json(d);
}

TEST(ShortestPathsAgree, OnRandomGraphs) {
  std::mt19937 random(20261217);
  for (int round = 0; round < 200; ++round) {
    const bool unit = round % 4 == 0;
    Graph::t g = random_graph(random, unit, round % 4 == 1, round % 4 == 2);
    const int n = g.vertex_count();
    const std::string start = g.vertex_id(static_cast<int>(random() % static_cast<unsigned>(n)));
    auto dijkstra = Dijkstra::run(g, start, std::nullopt);
    auto bellman_ford = Bellman_ford::run(g, start, std::nullopt);
    auto all_pairs = Floyd_warshall::run(g);
    const int s = *g.vertex_index(start);

    std::vector<std::optional<Exact::t>> expected(static_cast<std::size_t>(n));
    for (const auto& d : dijkstra.result.distances) {
      EXPECT_TRUE(d.finalized);
      expected[static_cast<std::size_t>(d.vertex)] = dijkstra.result.distance(d);
    }
    for (const auto& v : bellman_ford.result.vertices) {
      EXPECT_EQ(v.distance, expected[static_cast<std::size_t>(v.vertex)]) << round;
      EXPECT_EQ(v.status, expected[static_cast<std::size_t>(v.vertex)] ? Bellman_ford::Status::finite : Bellman_ford::Status::unreachable);
    }
    ASSERT_TRUE(all_pairs.result.complete);
    for (const auto& pair : all_pairs.result.pairs) {
      if (pair.from != s) continue;
      EXPECT_EQ(pair.distance, expected[static_cast<std::size_t>(pair.to)]) << round;
      // The path's weight is its distance.
      if (pair.path) {
        Exact::t total;
        for (const auto& id : pair.path->edge_ids) total += g.edge(*g.edge_index(id)).weight;
        EXPECT_EQ(total, *pair.distance);
      }
    }
    // A* with zero estimates is Dijkstra's search towards one target.
    std::vector<A_star::Heuristic> zero;
    for (int v = 0; v < n; ++v) zero.push_back({g.vertex_id(v), Exact::of_string("0")});
    const std::string target = g.vertex_id(static_cast<int>(random() % static_cast<unsigned>(n)));
    auto a_star = A_star::run(g, start, target, zero);
    auto reach = expected[static_cast<std::size_t>(*g.vertex_index(target))];
    EXPECT_EQ(*a_star.result.found, reach.has_value());
    if (unit) {
      auto bfs = Bfs::run(g, start, std::nullopt);
      EXPECT_EQ(bfs.result.discoveries.size(), dijkstra.result.distances.size());
      for (const auto& d : bfs.result.discoveries) EXPECT_EQ(Exact::t(d.distance), *expected[static_cast<std::size_t>(d.vertex)]);
    }
  }
}

}  // namespace
}  // namespace Vannic::shortest_paths_agree_test
