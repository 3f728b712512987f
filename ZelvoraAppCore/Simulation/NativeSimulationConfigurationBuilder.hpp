#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Simulation/NativeSimulationConfiguration.hpp"
#include "Simulation/NativeSimulationEndCondition.hpp"
#include "Simulation/NativeSimulationExperimentHistory.hpp"
#include "Simulation/NativeSimulationObservation.hpp"
#include "Simulation/NativeSimulationObservationState.hpp"
#include "Simulation/NativeSimulationRestorePlan.hpp"

namespace zelvora {

// The domain half of one simulation controller: turns the chain graph on the canvas (its JSON
// form) into run configurations, keeps the observation contexts of the prepared and the active
// run, and builds and reads experiment records. Used on the main thread only. Failures are
// NativeSimulationError unless a called codec or exact-value reader fails first.
class NativeSimulationConfigurationBuilder {
public:
  using ObservationState = NativeSimulationObservationState;
  using StateSet = NativeSimulationEndCondition::StateSet;

  // Which observation context a question is asked of.
  enum class Context { active, prepared };

  // --- Configurations ---

  // The configuration of a run from a starting state, a starting distribution (a canonical array
  // of {stateId, probability} objects) or, without either, the uniform start. It reads nothing
  // else, so it may be worked out on any thread.
  static NativeSimulationConfiguration configuration(const EngineJSON& graph, const std::optional<EngineJSON>& startingDistribution,
                                                     std::string_view seedText,
                                                     const std::optional<std::string>& startingStateID);
  // One transition per edge, in edge order, with its exact probability.
  static std::vector<NativeSimulationKernelTransition> kernelTransitions(const EngineJSON& graph);
  // The compact JSON text that identifies the exact random walk of the graph.
  static std::string kernelSignature(const EngineJSON& graph);
  static void validateEndCondition(const StateSet& stateIDs, const NativeSimulationEndCondition& condition);

  // --- Observations (of the active context) ---

  void markStationaryPending();
  void publishStationaryAnalysis(const std::optional<EngineJSON>& analysis);
  void publishReturnTimeAnalysis(const std::optional<EngineJSON>& analysis);
  NativeSimulationObservation observation(std::int64_t step, const std::optional<std::string>& stateID,
                                          const std::optional<NativeSimulationPendingVisit>& pendingVisit);
  EngineJSON returnTimeComparison(std::int64_t step);
  // The comparison's row of one state, plain (not in the canonical tagged form), or nothing for a
  // state not on the chain: the walk shows the current state's row at every step.
  std::optional<EngineJSON> returnTimeRow(std::int64_t step, std::string_view stateID);

  // Whether the end condition can no longer be met from stateID at step.
  bool isImpossible(const NativeSimulationEndCondition& condition, const std::string& stateID,
                    const std::string& startingStateID, const StateSet& visited, std::int64_t step, Context context);
  void prepare(const EngineJSON& graph, const std::optional<std::string>& initialStateID, bool activate);
  // The same with the graph's kernel signature already made (see `kernelSignature`).
  void prepare(const EngineJSON& graph, std::string kernelSignature, const std::optional<std::string>& initialStateID,
               bool activate);
  void activatePrepared();
  // Records the states of consecutive steps from firstStep on, which must follow the head.
  void consumeVisits(std::int64_t firstStep, const std::vector<std::string>& stateIDs);

  std::shared_ptr<ObservationState> active;
  std::shared_ptr<ObservationState> prepared;

  // --- Experiment records ---

  // The cohort record under which a configured run is filed.
  static EngineJSON cohortRecord(const EngineJSON& graph, const NativeSimulationConfiguration& configuration,
                                 const std::optional<NativeSimulationEndCondition>& condition,
                                 const std::optional<std::string>& startingStateID);
  // What a stored cohort and session give to rebuild the walk on the graph.
  static NativeSimulationRestorePlan restorePlan(const EngineJSON& graph, const EngineJSON& cohort,
                                                 const EngineJSON& session);
  static NativeSimulationExperimentHistory experimentHistory(const std::optional<EngineJSON>& cohort,
                                                             const EngineJSON::Array& runs);

private:
  ObservationState& requireActive(const char* message) const;
};

} // namespace zelvora
