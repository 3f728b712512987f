#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"

// The calculator's per-card input history as one JSON value stored with the chain workspace
// draft: {"version": 1, "graphKey", "entries": [[calculation key, {"current", "undo", "redo"}]]}.
// Only the inputs that matter for each card are kept, and state ids are stored as indices into
// the chain's state order.
namespace zelvora::ChainCalculatorRecovery {

struct Entry {
  // The card's calculation key.
  std::string key;
  EngineJSON current;
  // Oldest first.
  std::vector<EngineJSON> undo;
  std::vector<EngineJSON> redo;

  friend bool operator==(const Entry&, const Entry&) = default;
};

// Each stack keeps no run of equal values, no trailing copies of the current value and at most
// `limit` entries. Keys are not checked: an unknown key keeps nothing.
EngineJSON encode(const std::vector<Entry>& entries, const std::string& graphKey,
                  const std::vector<std::string>& stateIDs, std::size_t limit);

// The entries of a recovery object for this graph, or nothing when the value is not one; entries
// that do not read are skipped, and state indices that do not resolve read as null.
std::optional<std::vector<Entry>> decode(const EngineJSON& value, const std::string& graphKey,
                                         const std::vector<std::string>& stateIDs, std::size_t limit);

} // namespace zelvora::ChainCalculatorRecovery
