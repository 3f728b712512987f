#pragma once
// The service between the calculator screens and the chain engine. It owns one engine client,
// runs every card calculation as a task registered under the calculation's request id with a
// generation of its own, so that a cancelled or replaced calculation can neither remove its
// successor's entry nor deliver progress for it, and answers the synchronous questions the
// calculator, the analysis panel and the simulator ask about a chain they hold as a snapshot.
// Lives on the GUI thread; every operation runs there.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainGraph.hpp"
#include "Concurrency/SharedTask.hpp"
#include "Dynamics/ChainDynamicsCard.hpp"
#include "Dynamics/ChainDynamicsGraphSignatures.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Dynamics/ChainDynamicsRestoration.hpp"
#include "Dynamics/ChainDynamicsResult.hpp"
#include "Dynamics/ChainDynamicsValidation.hpp"
#include "Engine/EngineJSON.hpp"
#include "Engine/OstrelClient.hpp"
#include "Workspace/ChainAnalysisData.hpp"

namespace zelvora {

class ChainDynamicsDomain : public std::enable_shared_from_this<ChainDynamicsDomain> {
public:
  using ProgressHandler = std::function<void(const EngineJSON&)>;

  struct Calculation {
    // Made by the calculate call that registered the entry.
    std::string generation;
    SharedTask<EngineJSON> task;
  };

  // Calculation tasks hold the domain weakly until they start, so it always lives in a shared
  // pointer.
  static std::shared_ptr<ChainDynamicsDomain> make(OstrelClient client);

  // A random version 4 UUID, upper-case, from the system's secure random bytes.
  static std::string newRequestID();

  // The built-in cards, in catalogue order.
  static std::vector<ChainDynamicsCard> catalogCards();
  static std::string progressText(std::string_view cardKey, const EngineJSON& progress);
  // {"value": the conductance value with the next minimizer in place, "cutStateIDs": its states}.
  // Throws ChainDynamicsError "Conductance minimizer catalog is unavailable." without a usable
  // catalogue or a positive count, and "Select a conductance cut rank before cycling." when no
  // current rank is known.
  static EngineJSON cycleConductanceMinimizer(const EngineJSON& value, const std::vector<std::string>& shownStateIDs);

  static EngineJSON storedMetadata(std::string_view cardKey, const EngineJSON& value, const ChainDynamicsInputs& inputs);
  // The card's entry of the stored dynamics metadata, signed with this domain's cached signature.
  EngineJSON metadataEntry(std::string_view cardKey, const ChainCanvasSnapshot& snapshot, const ChainDynamicsInputs& inputs,
                           const std::optional<EngineJSON>& result);

  std::string graphSignature(std::string_view cardKey, const ChainCanvasSnapshot& snapshot);
  // Signatures made ahead for a chain about to be shown. They stand in for the ones this domain
  // would make only when a snapshot with exactly their graph text asks; any other graph is signed
  // here as before. An offer for the graph already signed here is not kept.
  void offerSignatures(ChainDynamicsGraphSignatures signatures);
  // A copy of the signatures this domain holds for exactly this graph text, made here or offered;
  // nothing for any other graph. Another domain asked about the same chain takes it as an offer.
  std::optional<ChainDynamicsGraphSignatures> heldSignatures(std::string_view graphJSON) const;
  // Whether signatures offered are still held, waiting for their graph.
  bool holdsOfferedSignatures() const { return offeredSignatures_.has_value(); }
  ChainDynamicsValidation validation(std::string_view cardKey, const ChainCanvasSnapshot& snapshot,
                                     const ChainDynamicsInputs& inputs);
  ChainDynamicsResult makeResult(std::string_view cardKey, const EngineJSON& value, const ChainCanvasSnapshot& snapshot,
                                 const ChainDynamicsInputs& inputs);
  // The graph key the calculator keeps its history under.
  std::string engineGraph(const ChainCanvasSnapshot& snapshot);
  static EngineJSON exactValueURL(std::string_view link, std::string_view fraction);
  std::string contourPath(const ChainCanvasSnapshot& snapshot, const std::vector<std::string>& stateIDs);
  bool isAnalyzable(const ChainCanvasSnapshot& snapshot);
  // The card as stored in `entry`, compared with this domain's cached signature for the card.
  ChainDynamicsRestoration restoration(std::string_view cardKey, const std::optional<EngineJSON>& entry,
                                       const ChainCanvasSnapshot& snapshot);
  // Only the kept result of that restoration.
  std::optional<EngineJSON> restoredValue(std::string_view cardKey, const std::optional<EngineJSON>& entry,
                                          const ChainCanvasSnapshot& snapshot);
  std::optional<ChainAnalysisData> restoredAnalysis(const ChainCanvasSnapshot& snapshot, const EngineJSON& value,
                                                    std::string_view stateOrder);

  // The card's engine value in canonical tagged form. Throws the chain's parse errors, a
  // ChainDynamicsError for inputs the card refuses, CancellationError, and every error of the
  // engine requests. Cancelling the caller's token cancels the calculation.
  QCoro::Task<EngineJSON> calculate(std::string requestID, std::string cardKey, const ChainCanvasSnapshot& snapshot,
                                    ChainDynamicsInputs inputs, ProgressHandler progress,
                                    std::stop_token stopToken = {});
  // The chain analysis the analysis panel shows, under a request id of its own.
  QCoro::Task<EngineJSON> analyze(const ChainCanvasSnapshot& snapshot, std::stop_token stopToken = {});
  // The exact value the simulator shows beside its figures; registers nothing.
  QCoro::Task<EngineJSON> simulationTheory(const ChainCanvasSnapshot& snapshot, EngineJSON endCondition,
                                           std::stop_token stopToken = {});

  void cancelCalculation(std::string_view requestID);
  void resetCalculations();

  // Never replaced.
  const OstrelClient client;
  // The structural signature whose profile is retained or being built.
  std::optional<std::string> profileSignature;
  std::optional<EngineJSON> retainedProfile;
  std::map<std::string, Calculation, std::less<>> calculations;

private:
  explicit ChainDynamicsDomain(OstrelClient client);

  const ChainGraph& cachedGraph(const ChainCanvasSnapshot& snapshot);
  const ChainGraph& cachedGraph(const std::string& graphJSON);
  QCoro::Task<EngineJSON> calculateGraph(std::string requestID, std::string cardKey, std::string graphJSON,
                                         ChainDynamicsInputs inputs, ProgressHandler progress,
                                         std::stop_token stopToken);
  QCoro::Task<EngineJSON> simulationTheoryOfGraph(std::string graphJSON, EngineJSON endCondition,
                                                  std::stop_token stopToken);
  void forwardProgress(std::string_view requestID, std::string_view generation, const ProgressHandler& progress,
                       const EngineJSON& document) const;
  void finishCalculation(std::string_view requestID, std::string_view generation);

  // Whether the cached graph is well formed, once asked: every card's readiness asks it again.
  bool cachedGraphIsWellFormed();

  std::optional<std::pair<std::string, ChainGraph>> graphCache_;
  std::optional<bool> graphWellFormed_;
  std::optional<ChainDynamicsGraphSignatures> signatureCache_;
  std::optional<ChainDynamicsGraphSignatures> offeredSignatures_;
};

} // namespace zelvora
