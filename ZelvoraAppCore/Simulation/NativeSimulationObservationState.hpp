#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Simulation/NativeSimulationObservation.hpp"

namespace zelvora {

// The observation state of one configured run: the chain it walks, the visits recorded step by
// step and the analyses published for it, with caches of reachability. Everything observed is
// computed on demand from the ascending visit lists.
class NativeSimulationObservationState {
public:
  // One closed class of a published stationary analysis.
  struct Profile {
    std::vector<std::string> ids;
    std::vector<NativeSimulationObservation::Probability> probabilities;
    friend bool operator==(const Profile&, const Profile&) = default;
  };

  NativeSimulationObservationState(EngineJSON graph, std::string signature, std::optional<std::string> initial);

  // States reachable from x along positive transitions. Throws NativeSimulationError for an
  // unknown state or a chain that is not a finite Markov chain; results are cached.
  NativeSimulationObservation::Reachability reachability(std::string_view x);
  // The reachable states of x as a set, for membership questions asked at every step.
  const std::set<std::string, std::less<>>& reachableSet(std::string_view x);

  // The observation at a step (see NativeSimulationConfigurationBuilder::observation).
  NativeSimulationObservation observation(std::int64_t step, const std::optional<std::string>& stateID,
                                          const std::optional<NativeSimulationPendingVisit>& pendingVisit);
  // Return statistics of every node at max(min(head, step), 0), in node order.
  std::vector<NativeSimulationObservation::Recurrence> recurrence(std::int64_t step) const;
  // The same for the node at one index of nodes.
  NativeSimulationObservation::Recurrence recurrence(std::int64_t step, std::size_t nodeIndex) const;

  const EngineJSON graph;
  const std::string signature;
  const EngineJSON::Array nodes;
  const std::optional<std::string> initial;
  std::int64_t head = 0;
  std::map<std::string, std::vector<std::int64_t>, std::less<>> visits;
  std::vector<Profile> profiles;
  bool stationaryReady = false;
  std::string stationaryStatus = "idle";
  std::optional<EngineJSON::Array> returns;
  bool reduced = false;
  std::map<std::string, NativeSimulationObservation::Reachability, std::less<>> reachable;
  std::optional<std::map<std::string, std::vector<std::string>, std::less<>>> adjacency;

private:
  struct ClassMatch {
    const Profile* profile;
    NativeSimulationObservation::ClassContext context;
  };

  // The closed class the walker is in at a step, counting the pending visit when given.
  std::optional<ClassMatch> classContext(std::int64_t step, const std::optional<std::string>& stateID,
                                         const std::optional<NativeSimulationPendingVisit>& pendingVisit) const;
  std::vector<NativeSimulationObservation::Probability>
  observedDistribution(std::int64_t step, const std::optional<NativeSimulationPendingVisit>& pendingVisit,
                       const std::optional<ClassMatch>& closedClass) const;
  // Recorded visits of a state at steps up to bound.
  std::int64_t visitsUpTo(std::string_view stateID, std::int64_t bound) const;
  void buildAdjacency();

  // The state ids of the nodes, in node order, and whether they are nonempty and distinct.
  const std::vector<std::string> nodeOrder_;
  const bool nodeIDsValid_;
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> reachableSets_;
};

} // namespace zelvora
