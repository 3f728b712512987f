#pragma once
// The graph generators of the graphs workspace: complete graphs, G(n, p), hypercubes, grids and
// complete bipartite graphs, optionally with a live edge sample. Layouts and candidate sets come
// from the chain families; every generated graph is undirected with edges of weight "1".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainBuilders.hpp"
#include "Chain/GraphsBuilders.hpp"
#include "Graphs/GraphsCoupling.hpp"
#include "Graphs/GraphsGraph.hpp"

struct GraphsBuiltGraph {
  GraphsGraph graph;
  std::optional<GraphsCoupling> coupling;  // only for the live random families

  friend bool operator==(const GraphsBuiltGraph&, const GraphsBuiltGraph&) = default;
};

namespace GraphsBuilders {

// Key "complete", "erdos-renyi", "hypercube", "grid" or "bipartite"; parameters that are not an
// object count as empty. The random source is called once per drawn threshold. Throws
// ChainGraphError "Unknown Graphs builder." or the family's ChainBuilderError / ChainGraphError.
GraphsBuiltGraph build(std::string_view key, const ChainValue& parameters, const ChainBuilders::RandomUnit& random);

bool boolParameter(std::string_view key, bool defaultValue, const ChainValue& parameters);
// A LaTeX fraction becomes "n/d"; any other text is returned unchanged.
std::string normalizedProbabilityText(const std::string& text);
GraphsGraph graphsGraph(const ChainGraph& chain, const std::vector<ChainEdge>& edges);
std::vector<ChainCouplingCandidate> liveCandidates(const std::vector<GraphsEdge>& edges, const ChainBuilders::RandomUnit& random);
GraphsCoupling liveCoupling(const GraphsGraph& graph, const std::string& probability, const std::optional<std::string>& family,
                            std::optional<std::int64_t> rows, std::optional<std::int64_t> columns, std::optional<std::int64_t> left,
                            std::optional<std::int64_t> right, const ChainBuilders::RandomUnit& random);

}  // namespace GraphsBuilders
