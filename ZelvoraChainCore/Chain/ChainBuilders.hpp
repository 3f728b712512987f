#pragma once
// The preset chain families (walks on a path and a cycle, circulant, star, complete bipartite,
// grid, cube, G(n,p), complete graph, Coin Pattern Race) behind one dispatcher. Parameters arrive
// as texts; every bad parameter throws ChainBuilderError with the message shown to the user.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainBuilderError.hpp"
#include "Chain/ChainCoupling.hpp"
#include "Chain/ChainGraph.hpp"
#include "ExactValues/ExactRational.hpp"

struct ChainBuiltGraph {
  ChainGraph graph;
  std::optional<ChainCoupling> coupling;  // only for the live random families
};

namespace ChainBuilders {

// A uniform source over [0, 1); every value it gives is checked.
using RandomUnit = std::function<double()>;

// Throws ChainGraphError "Unknown Chain builder." for any other key, else the family's errors.
ChainBuiltGraph build(std::string_view key, const ChainValue& parameters, const RandomUnit& randomUnit);

bool flagParameter(std::string_view name, const ChainObject& members);
// A LaTeX fraction (\frac{1}{2}, optionally signed) becomes its reduced value; anything else is
// returned unchanged.
std::string weightText(const std::string& text);

std::int64_t integerParameter(std::string_view text, std::int64_t minimum, std::int64_t maximum, const std::string& message);
ExactRational::ParsedWeight probabilityParameter(std::string_view text, const std::string& label);
ExactRational complement(const ExactRational& r);

struct CircleLayout {
  std::vector<ChainNode> nodes;
  std::int64_t angularDivisions = 0;
};
CircleLayout circleLayout(std::int64_t count);
void appendEdge(std::int64_t fromIndex, std::int64_t toIndex, const ExactRational& weight, std::vector<ChainEdge>& edges);
// Every undirected edge becomes its "a" and "b" directions without weights; every node uniform.
ChainGraph chainForm(const ChainGraph& graph);

ChainBuiltGraph erdosRenyi(std::string_view n, std::string_view p, bool live, const RandomUnit& randomUnit);
ChainBuiltGraph complete(std::string_view n, std::string_view p, bool live);
ChainBuiltGraph grid(std::string_view rows, std::string_view columns, bool live, const RandomUnit& randomUnit);

ChainGraph path(std::string_view n, std::string_view p, std::string_view boundary);
ChainGraph circulant(std::string_view n, std::string_view jumps);
ChainGraph cycle(std::string_view n, std::string_view p, std::string_view h);
ChainGraph star(std::string_view leaves);
ChainGraph hypercube(std::string_view n, bool lazy, std::string_view h);

ChainGraph coinPatternRace(const std::optional<std::string>& patternA, const std::optional<std::string>& patternB,
                           std::string_view p);

}  // namespace ChainBuilders
