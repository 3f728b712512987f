#pragma once
// An edge of a graphs-workspace graph with its exact weight. A weight source that is one ASCII
// letter, or "1-" and one letter, makes the weight follow that parameter.

#include <optional>
#include <string>

#include "Chain/ChainValue.hpp"

struct GraphsEdge {
  std::string id;
  std::string from;
  std::string to;
  std::string weight;        // "n" or "n/d"
  std::string weightSource;  // as written; empty when no weight was written
  std::optional<std::string> routing;  // absent for automatic routing
  ChainObject extraFields;

  // Throws ChainGraphError "Invalid Graphs edge.".
  static GraphsEdge fromJSON(const ChainValue& json);
  ChainValue jsonValue() const;

  friend bool operator==(const GraphsEdge&, const GraphsEdge&) = default;
};
