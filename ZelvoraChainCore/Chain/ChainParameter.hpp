#pragma once
// A named parameter of a chain (one ASCII letter in chain text), used in weight expressions.

#include <optional>
#include <string>

#include "Chain/ChainValue.hpp"

struct ChainParameter {
  std::string name;
  std::string value;
  std::optional<std::string> valueExpression;
  ChainObject extraFields;

  // Throws ChainGraphError "Invalid Chain parameter.".
  static ChainParameter fromJSON(const ChainValue& json);
  ChainValue jsonValue() const;

  friend bool operator==(const ChainParameter& a, const ChainParameter& b);
};
