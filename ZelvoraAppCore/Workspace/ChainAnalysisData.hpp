#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The structure of a chain as the analysis panel shows it: recurrent and transient states, the
// communicating classes, irreducibility, the period and the stationary values by state and by
// closed class.
struct ChainAnalysisData {
  // One communicating class, identified by `id`.
  struct Class {
    std::string id;
    std::int64_t index = 0;
    std::vector<std::string> stateIDs;
    bool closed = false;
    bool recurrent = false;
    std::optional<std::int64_t> period;

    friend bool operator==(const Class&, const Class&) = default;
  };

  // States that share one stationary value, identified by `id`.
  struct StationaryGroup {
    std::string id;
    std::vector<std::string> stateIDs;
    std::string valueText;

    friend bool operator==(const StationaryGroup&, const StationaryGroup&) = default;
  };

  // The stationary distribution of one closed class, identified by `id`.
  struct StationaryClass {
    std::string id;
    std::int64_t classIndex = 0;
    std::vector<std::string> stateIDs;
    std::string latex;

    friend bool operator==(const StationaryClass&, const StationaryClass&) = default;
  };

  std::vector<std::string> recurrentStateIDs;
  std::vector<std::string> transientStateIDs;
  bool allRecurrent = false;
  std::vector<Class> classes;
  bool irreducible = false;
  bool uniqueStationary = false;
  std::optional<std::int64_t> period;
  bool uniformStationary = false;
  std::vector<StationaryGroup> stationaryGroups;
  std::vector<StationaryClass> stationaryClasses;

  // Every member required but the two periods, which may be missing or null. Throws
  // EngineJSON::DecodingError naming the member.
  static ChainAnalysisData fromJSON(const EngineJSON& value);

  friend bool operator==(const ChainAnalysisData&, const ChainAnalysisData&) = default;
};

} // namespace zelvora
