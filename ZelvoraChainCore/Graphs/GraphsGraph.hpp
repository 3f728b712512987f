#pragma once
// The graph of the graphs workspace: undirected or directed, on a cartesian or polar grid, with
// exact edge weights that may follow named parameters. Its JSON text (compact, keys sorted,
// slashes unescaped) is the identity of a drawn graph. Unknown JSON members are kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainNode.hpp"
#include "Chain/ChainValue.hpp"
#include "Graphs/GraphsEdge.hpp"
#include "Graphs/GraphsParameter.hpp"

struct GraphsGraph {
  std::string mode;  // "directed" or "undirected"; other texts are carried
  std::string grid;  // "cartesian" or "polar"; other texts are carried
  std::optional<std::int64_t> angularDivisions;
  std::string polarAxis;  // "right" or "up"
  std::vector<GraphsParameter> parameters;
  std::vector<ChainNode> nodes;
  std::vector<GraphsEdge> edges;
  ChainObject extraFields;

  // Throw ChainGraphError: "Invalid Graphs graph.", or the first failing record's own message
  // (the JSON reader's errors first for text).
  static GraphsGraph fromJSON(const ChainValue& json);
  static GraphsGraph fromJSONText(std::string_view text);
  ChainValue jsonValue() const;
  std::string jsonText() const;

  // The graph text; without weights it leaves out parameter lines and edge weights.
  std::string graphText(bool weighted) const;

  // First match in list order, ids compared byte for byte.
  const ChainNode* node(std::string_view id) const;
  const GraphsEdge* edge(std::string_view id) const;

  friend bool operator==(const GraphsGraph&, const GraphsGraph&) = default;
};
