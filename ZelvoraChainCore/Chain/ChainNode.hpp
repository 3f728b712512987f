#pragma once
// A state of a chain: placed on the canvas plane, optionally sharing its outgoing probability
// equally ("uniform").

#include <string>

#include "Chain/ChainValue.hpp"

struct ChainNode {
  std::string id;
  std::string name;
  double x = 0;
  double y = 0;
  bool uniform = false;
  ChainObject extraFields;

  // Throws ChainGraphError "Invalid Chain node.".
  static ChainNode fromJSON(const ChainValue& json);
  ChainValue jsonValue() const;

  // Ids and names compare by their UTF-8 bytes; coordinates numerically (0 equals -0).
  friend bool operator==(const ChainNode&, const ChainNode&) = default;
};
