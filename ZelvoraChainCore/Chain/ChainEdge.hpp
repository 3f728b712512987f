#pragma once
// A transition of a chain, with its probability weight as written.

#include <optional>
#include <string>

#include "Chain/ChainValue.hpp"

struct ChainEdge {
  std::string id;
  std::string from;
  std::string to;
  std::optional<std::string> weight;
  std::optional<std::string> weightExpression;
  std::optional<std::string> routing;
  std::optional<bool> generatedByUndirectedMode;
  ChainObject extraFields;

  // Throws ChainGraphError "Invalid Chain edge.".
  static ChainEdge fromJSON(const ChainValue& json);
  ChainValue jsonValue() const;

  // Texts compare under canonical equivalence.
  friend bool operator==(const ChainEdge& a, const ChainEdge& b);
};
