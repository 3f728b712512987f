#pragma once
// The checker row of one state: its exact outgoing sum as fixed-point text and as a reduced
// fraction, and whether the sum is exactly 1.

#include <string>

#include "Chain/ChainValue.hpp"

struct ChainProbabilityRow {
  std::string id;
  std::string name;
  bool valid = false;
  std::string decimal;
  std::string numerator;
  std::string denominator;

  // {"id", "name", "valid", "decimal", "numerator", "denominator"}, `valid` a boolean.
  ChainValue jsonValue() const;
  // Reads the same six members; throws ChainJSONDecodingError when one is missing or mistyped.
  static ChainProbabilityRow fromJSON(const ChainValue& json);

  // The label after the state's name in the checker list for the display mode.
  std::string probabilityLabel(std::string_view mode) const;

  friend bool operator==(const ChainProbabilityRow&, const ChainProbabilityRow&) = default;
};
