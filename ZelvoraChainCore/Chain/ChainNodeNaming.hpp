#pragma once
// Counters of generated node names ("S" followed by a number).

#include <cstdint>
#include <optional>
#include <vector>

#include "Chain/ChainValue.hpp"

struct ChainNode;

struct ChainNodeNaming {
  std::int64_t baseNumber = 1;
  std::int64_t nextNumber = 1;
  std::vector<std::int64_t> generated;
  ChainObject extraFields;

  // Nothing when the members are missing or not integers (never throws).
  static std::optional<ChainNodeNaming> fromJSON(const ChainObject& members);
  // As fromJSON, but throws ChainGraphError "Invalid Chain node naming metadata." (also for a
  // value that is not an object).
  static ChainNodeNaming decode(const ChainValue& json);
  ChainValue jsonValue() const;

  // The naming when it is consistent with the nodes, else nothing.
  static std::optional<ChainNodeNaming> validated(const ChainNodeNaming& naming, const std::vector<ChainNode>& nodes);
  // {b, b, empty, empty}: b is `firstNumber` when it lies in 1 to 2^53 - 1, else node count + 1.
  static ChainNodeNaming fresh(const std::vector<ChainNode>& nodes, std::optional<std::int64_t> firstNumber = std::nullopt);

  friend bool operator==(const ChainNodeNaming&, const ChainNodeNaming&) = default;
};
