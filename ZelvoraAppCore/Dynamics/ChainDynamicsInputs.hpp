#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// Everything the user set on one calculator card, exactly as typed. The defaults are the fresh
// inputs of every card and of the chain analysis request.
struct ChainDynamicsInputs {
  std::optional<std::string> startStateID;
  std::vector<std::string> targetStateIDs;
  std::vector<std::string> setAStateIDs;
  std::vector<std::string> setBStateIDs;
  std::vector<std::string> escapeSetStateIDs;
  std::string stepsText;
  std::string epsilonText = "1/4";
  // "decimal" or "fraction".
  std::string display = "decimal";
  // "default" or "az".
  std::string stateOrder = "default";
  bool useStartingDistribution = false;
  std::optional<EngineJSON> startingDistribution;

  static ChainDynamicsInputs readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;

  friend bool operator==(const ChainDynamicsInputs&, const ChainDynamicsInputs&) = default;
};

} // namespace zelvora
