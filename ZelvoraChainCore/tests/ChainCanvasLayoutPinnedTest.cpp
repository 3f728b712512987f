// Whole canvas snapshots (routes, label placements, edge shapes, bounds) of chains large enough
// for every routing and labelling pass to meet crowded neighbours, pinned by length and digest
// as the producer made them before its passes were indexed: grids of lazy walks, complete
// digraphs, cubes, a cycle on a polar grid, undirected and seeded random chains, with estimated
// and with measured label widths. A change to how the passes find their neighbours must not move
// a byte of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainBuilders.hpp"
#include "Chain/ChainTextParser.hpp"

namespace chain_canvas_layout_pinned_test {
namespace {

std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::string node(const std::string& name, int x, int y) { return "node " + name + " " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string edge(const std::string& from, const std::string& to, const std::string& weight) {
  return "edge " + from + " " + to + " " + weight + "\n";
}

// The lazy walk on a rows × columns grid, two units apart.
std::string gridWalk(int rows, int columns, const std::string& mode) {
  std::string text = mode + "\ncartesian\n";
  const auto cell = [](int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) text += node(cell(r, c), 2 * c, 2 * r);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      std::vector<std::string> next;
      if (r > 0) next.push_back(cell(r - 1, c));
      if (r + 1 < rows) next.push_back(cell(r + 1, c));
      if (c > 0) next.push_back(cell(r, c - 1));
      if (c + 1 < columns) next.push_back(cell(r, c + 1));
      text += edge(cell(r, c), cell(r, c), "1/2");
      for (const std::string& to : next) text += edge(cell(r, c), to, "1/" + std::to_string(2 * next.size()));
    }
  return text;
}

// Every state to every other, on a grid `perRow` wide.
std::string completeDigraph(int n, int perRow) {
  std::string text = "directed\ncartesian\n";
  for (int i = 0; i < n; ++i) text += node("s" + std::to_string(i), 2 * (i % perRow), 2 * (i / perRow));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (i != j) text += edge("s" + std::to_string(i), "s" + std::to_string(j), "1/" + std::to_string(n - 1));
  return text;
}

// Seeded: states on distinct points of a small grid, each with a loop or not and a few edges to
// random others, uniform weights.
std::string randomChain(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::string text = "directed\ncartesian\n";
  std::vector<int> cells(64);
  for (int i = 0; i < 64; ++i) cells[i] = i;
  std::shuffle(cells.begin(), cells.end(), random);
  for (int i = 0; i < n; ++i) text += node("v" + std::to_string(i), cells[i] % 8, cells[i] / 8);
  for (int i = 0; i < n; ++i) {
    std::vector<int> targets;
    if (random() % 2 == 0) targets.push_back(i);
    const int count = 1 + int(random() % 4);
    while (int(targets.size()) < count + (targets.empty() ? 0 : 1)) {
      const int j = int(random() % n);
      if (std::find(targets.begin(), targets.end(), j) == targets.end()) targets.push_back(j);
    }
    for (int j : targets) text += edge("v" + std::to_string(i), "v" + std::to_string(j), "1/" + std::to_string(targets.size()));
  }
  return text;
}

struct Case {
  const char* name;
  std::string text;
  ChainCanvasDisplayOptions options;
  bool measures;
  std::size_t length;
  std::uint64_t digest;
};

TEST(ChainCanvasLayoutPinned, SnapshotsOfCrowdedChainsKeepEveryByte) {
  const ChainCanvasDisplayOptions decimal{"decimal", "show", std::nullopt, false};
  const ChainCanvasDisplayOptions fraction{"fraction", "show", std::nullopt, false};
  const Case cases[] = {
      {"lazy walk on a 6 × 7 grid", gridWalk(6, 7, "directed"), decimal, false, 117799, 15629144687562126683ull},
      {"undirected 5 × 5 grid", gridWalk(5, 5, "undirected"), fraction, false, 63365, 6799444083683942037ull},
      {"complete digraph on 14 states", completeDigraph(14, 4), fraction, false, 108686, 2346017218210700465ull},
      {"complete digraph on 9 states in a row", completeDigraph(9, 9), decimal, false, 43039, 5724419642530221045ull},
      {"lazy 4-cube", ChainBuilders::hypercube("4", true, "1/2").chainText(), fraction, false, 64965, 12730308042863664915ull},
      {"cycle of 12 on a polar grid", ChainBuilders::cycle("12", "1/2", "1/4").chainText(), decimal, false, 74406, 13432946398363303531ull},
      {"seeded random chain of 30", randomChain(30, 7), decimal, false, 69073, 8968378508726343671ull},
      {"seeded random chain of 40", randomChain(40, 11), fraction, false, 91515, 9200546264095457063ull},
      {"lazy walk on a 4 × 4 grid, widths measured", gridWalk(4, 4, "directed"), fraction, true, 41660, 12039970887336374204ull},
  };
  const ChainLabelWidthMeasure measure = [](const std::vector<std::string>& lines, double fontSize) -> std::optional<double> {
    std::size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    return 0.55 * fontSize * static_cast<double>(widest);
  };
  for (const Case& c : cases) {
    const ChainGraph graph = ChainTextParser::parse(c.text);
    const ChainCanvasSnapshot snapshot = ChainCanvasProducer::snapshot(graph, c.options, std::nullopt, std::nullopt, false, std::nullopt,
                                                                       c.measures ? measure : ChainLabelWidthMeasure());
    const std::string json = snapshot.jsonText();
    EXPECT_EQ(json.size(), c.length) << c.name;
    EXPECT_EQ(fnv1a(json), c.digest) << c.name;
  }
}

}  // namespace
}  // namespace chain_canvas_layout_pinned_test
