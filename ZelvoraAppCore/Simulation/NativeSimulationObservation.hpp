#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// What the walk has observed at one step, beside the theory it is compared with: occupation
// frequencies, the stationary distribution of the closed class the walker is in, return
// statistics per state and reachability from where the walker stands. Every type reads from a
// JSON object with its field names as keys (Reachability's id keys end in "Ids"); optional
// members may be absent or null. Reading throws EngineJSON::DecodingError.
struct NativeSimulationObservation {
  struct Probability {
    std::string stateID;
    double probability = 0;

    static Probability decode(const EngineJSON& value);
    friend bool operator==(const Probability&, const Probability&) = default;
  };

  struct ClassContext {
    std::vector<std::string> stateIDs;
    std::optional<std::int64_t> entryStep;
    std::optional<double> outsideMass;
    std::optional<double> despawnThreshold;
    bool conditionOnClosedClass = false;

    static ClassContext decode(const EngineJSON& value);
    friend bool operator==(const ClassContext&, const ClassContext&) = default;
  };

  struct Recurrence {
    std::string stateID;
    std::string status;  // "finite" or "unavailable"
    std::int64_t step = 0;
    std::optional<std::int64_t> firstVisitStep;
    std::optional<std::int64_t> lastVisitStep;
    std::int64_t visitCount = 0;
    std::int64_t completedReturnCount = 0;
    std::optional<std::int64_t> elapsedSteps;
    std::optional<std::int64_t> sinceLastVisit;
    std::optional<std::int64_t> numerator;
    std::optional<std::int64_t> denominator;
    std::optional<double> value;

    static Recurrence decode(const EngineJSON& value);
    friend bool operator==(const Recurrence&, const Recurrence&) = default;
  };

  struct Reachability {
    std::string stateID;
    std::vector<std::string> reachableStateIDs;
    std::vector<std::string> unreachableStateIDs;
    bool isFullGraph = true;
    bool isProperSubset = false;

    static Reachability decode(const EngineJSON& value);
    friend bool operator==(const Reachability&, const Reachability&) = default;
  };

  std::int64_t step = 0;
  std::optional<std::vector<Probability>> observed;
  std::vector<std::string> observedNodeOrder;
  std::string stationaryStatus;  // "unique", "waiting", "pending" or "unavailable"
  std::optional<std::vector<Probability>> stationary;
  std::optional<ClassContext> stationaryContext;
  std::optional<ClassContext> closedClassContext;
  std::vector<Recurrence> recurrence;
  std::optional<Reachability> reachability;
  bool reducedReachabilityEncountered = false;

  static NativeSimulationObservation decode(const EngineJSON& value);
  friend bool operator==(const NativeSimulationObservation&, const NativeSimulationObservation&) = default;
};

// A visit about to be shown that is not recorded yet.
struct NativeSimulationPendingVisit {
  std::int64_t step = 0;
  std::string stateID;

  friend bool operator==(const NativeSimulationPendingVisit&, const NativeSimulationPendingVisit&) = default;
};

} // namespace zelvora
