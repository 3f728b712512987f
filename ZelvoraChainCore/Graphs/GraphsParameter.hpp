#pragma once
// A named exact value of a graph, kept with the expression the user wrote.

#include <string>

#include "Chain/ChainValue.hpp"

struct GraphsParameter {
  std::string name;
  std::string value;        // "n" or "n/d"
  std::string valueSource;  // as written; empty when none was kept
  ChainObject extraFields;

  // Throws ChainGraphError "Invalid Graphs parameter.".
  static GraphsParameter fromJSON(const ChainValue& json);
  ChainValue jsonValue() const;

  friend bool operator==(const GraphsParameter&, const GraphsParameter&) = default;
};
