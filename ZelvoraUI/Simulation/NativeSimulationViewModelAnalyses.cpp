// The chain engine's analyses that the controller publishes, the report (exact value of the end
// condition, the cohort's history, the return-time line) and the escape set's contour.
#include <array>
#include <exception>
#include <memory>

#include <QThreadPool>

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/FutureResult.hpp"
#include "Concurrency/HeldBetweenWaits.hpp"
#include "Concurrency/PoolWork.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "Simulation/NativeSimulationConfigurationBuilder.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "NativeSimulationViewModel.hpp"

namespace zelvora {

namespace {

constexpr std::string_view profileOperation = "analysis.buildStructuralProfile";
constexpr std::string_view stationaryOperation = "analysis.analyzeStationaryDecomposition";
constexpr std::string_view chainOperation = "analysis.analyzeChain";

} // namespace

void NativeSimulationViewModel::prepare(const std::shared_ptr<NativeSimulationControl>& simulation,
                                        ChainWorkspaceDocument& document) {
  if (!simulation) return;
  if (simulation_.lock() != simulation) attach(simulation);
  isOpen_ = true;
  setGraph(document.state()->graph);
  graphValue_ = document.currentGraphValue();
  if (!graphValue_) {
    requestRefresh();
    return;
  }
  std::string kernel;
  try {
    // The chain the simulation was configured for keeps the signature made then.
    std::optional<std::string> configured = simulation->configuredKernelSignature(*graphValue_);
    kernel = configured ? std::move(*configured) : NativeSimulationConfigurationBuilder::kernelSignature(*graphValue_);
  } catch (const std::exception&) {
    familyLabel_ = NativeSimulationFamilyLabel{};
    analysisKernel_.reset();
    requestRefresh();
    return;
  }
  if (kernel != analysisKernel_) startAnalyses(simulation, std::move(kernel), *graphValue_);
  requestRefresh();
}

void NativeSimulationViewModel::setGraph(std::optional<ChainCanvasSnapshot> snapshot) {
  const bool changed = !snapshot || !snapshotGraph_ || snapshot->graphJSON != snapshotGraph_->graphJSON;
  snapshotGraph_ = std::move(snapshot);
  if (!changed) return;
  routes_.clear();
  contours_.clear();
}

void NativeSimulationViewModel::startAnalyses(const std::shared_ptr<NativeSimulationControl>& simulation,
                                              std::string kernel, EngineJSON graph) {
  const std::uint64_t generation = ++analysisGeneration_;
  if (analysisTask_) analysisTask_->stop.request_stop();
  analysisKernel_ = std::move(kernel);
  familyLabel_ = NativeSimulationFamilyLabel{};
  try {
    simulation->markStationaryPending();
  } catch (const std::exception&) {
    // Not configured yet: the publications below answer false and the next prepare asks again.
  }
  analysisTask_.emplace();
  runAnalyses(weak_from_this(), simulation, generation, std::move(graph), analysisTask_->stop.get_token());
}

QCoro::Task<void> NativeSimulationViewModel::runAnalyses(std::weak_ptr<NativeSimulationViewModel> weak,
                                                         std::weak_ptr<NativeSimulationControl> weakSimulation,
                                                         std::uint64_t generation, EngineJSON graph,
                                                         std::stop_token stopToken) {
  HeldBetweenWaits<NativeSimulationViewModel> hold(weak);
  const OstrelClient client = hold->client;
  const auto current = [&] { return hold && hold->analysisGeneration_ == generation && !stopToken.stop_requested(); };

  // The chain's canonical form takes about a frame's time for a few hundred states, and the
  // simulator asks for it in the turn that opens its panel: it is made on the pool, with the copy
  // each of the three requests takes, so that the panel's frames copy none of it. The graph is
  // shared with the worker, not copied, and only read on either side while it works.
  const auto chain = std::make_shared<const EngineJSON>(std::move(graph));
  using Arguments = std::vector<EngineJSON>;
  QFuture<std::array<Arguments, 3>> encoding = runOnPool(*QThreadPool::globalInstance(), [chain] {
    Arguments form{ChainCanonicalCodec::encode(*chain, true)};
    return std::array<Arguments, 3>{form, form, std::move(form)};
  });
  auto released = hold.across(takeResult(std::move(encoding)));
  std::array<Arguments, 3> arguments = co_await std::move(released);
  if (!current()) co_return;

  // The family label: any failure leaves it empty.
  try {
    auto released = hold.across(client.execute(
        std::string(profileOperation), std::move(arguments[0]), ChainDynamicsDomain::newRequestID(), {}, stopToken));
    const OstrelResponse profile = co_await std::move(released);
    if (!current()) co_return;
    if (const auto simulation = weakSimulation.lock()) hold->familyLabel_ = simulation->structuralFamilyLabel(profile.value);
  } catch (const std::exception&) {
    if (!current()) co_return;
  }

  // The two analyses the controller publishes; a failed request publishes none, so the status
  // shows "unavailable" instead of staying pending.
  for (const bool stationary : {true, false}) {
    std::optional<EngineJSON> value;
    std::string operation(stationary ? stationaryOperation : chainOperation);
    try {
      QCoro::Task<OstrelResponse> request = client.execute(std::move(operation), std::move(arguments[stationary ? 1 : 2]),
                                                           ChainDynamicsDomain::newRequestID(), {}, stopToken);
      auto released = hold.across(std::move(request));
      // Taken, not copied: an answer for every state is a frame's worth of copying on this thread.
      OstrelResponse response = co_await std::move(released);
      value = std::move(response.value);
    } catch (...) {
      if (isCancellation(std::current_exception())) co_return;
    }
    if (!current()) co_return;
    bool accepted = false;
    if (const auto simulation = weakSimulation.lock()) {
      try {
        accepted = stationary ? simulation->publishStationaryAnalysis(value, *chain)
                              : simulation->publishReturnTimeAnalysis(value, *chain);
      } catch (const std::exception&) {
      }
    }
    // The controller runs another chain: the next prepare asks again.
    if (!accepted) hold->analysisKernel_.reset();
  }
  if (current()) hold->analysisTask_.reset();
}

void NativeSimulationViewModel::refreshReturnLine(NativeSimulationControl& simulation) {
  const NativeSimulationSnapshot& snapshot = simulation.snapshot().value();
  std::optional<std::string> line;
  if (NativeSimulationDisplay::runExists(snapshot) && snapshot.currentStateID) {
    try {
      if (const std::optional<EngineJSON> row = simulation.returnTimeRow(0, true, *snapshot.currentStateID)) {
        const NativeSimulationDisplay::StateNames names =
            snapshotGraph_ ? NativeSimulationDisplay::stateNames(*snapshotGraph_) : NativeSimulationDisplay::StateNames{};
        line = NativeSimulationDisplay::returnLine(*row, names);
      }
    } catch (const std::exception&) {
    }
  }
  setReport(&NativeSimulationReport::returnLine, std::move(line));
}

void NativeSimulationViewModel::refreshReport(NativeSimulationControl& simulation) {
  const NativeSimulationSnapshot& snapshot = simulation.snapshot().value();
  const bool running = NativeSimulationDisplay::runExists(snapshot);

  // The exact value of the end condition, once per chain drawing and run request.
  std::optional<EngineJSON> runRequest;
  if (running && snapshotGraph_ && simulation.condition()) runRequest = simulation.activeRunSpecification();
  if (runRequest) {
    std::string key = snapshotGraph_->graphJSON + "\n" + runRequest->encode();
    if (key != theoryKey_) {
      const std::uint64_t generation = ++theoryGeneration_;
      if (theoryTask_) theoryTask_->stop.request_stop();
      theoryKey_ = std::move(key);
      setReport(&NativeSimulationReport::theory, std::nullopt);
      theoryTask_.emplace();
      runTheory(weak_from_this(), generation, *snapshotGraph_, *runRequest, theoryTask_->stop.get_token());
    }
  } else {
    if (theoryTask_) theoryTask_->stop.request_stop();
    theoryTask_.reset();
    theoryKey_.reset();
    setReport(&NativeSimulationReport::theory, std::nullopt);
  }

  // The cohort's history, read again when the run, its seed or its completion changes.
  const std::optional<std::string> cohort = simulation.experimentCohortKey();
  if (!cohort) {
    historyKey_.reset();
    setReport(&NativeSimulationReport::history, nullptr);
    return;
  }
  const NativeSimulationResult* completion = simulation.completion() ? &*simulation.completion() : nullptr;
  std::string key = *cohort + "\n" + snapshot.initialStateID.value_or("-") + "\n" + snapshot.seed.value_or("-") + "\n" +
                    (completion != nullptr ? std::to_string(completion->step) : "-");
  if (key == historyKey_) return;
  historyKey_ = std::move(key);
  runHistory(weak_from_this(), simulation_, ++historyGeneration_, *cohort);
}

QCoro::Task<void> NativeSimulationViewModel::runTheory(std::weak_ptr<NativeSimulationViewModel> weak,
                                                       std::uint64_t generation, ChainCanvasSnapshot graph,
                                                       EngineJSON runRequest, std::stop_token stopToken) {
  HeldBetweenWaits<NativeSimulationViewModel> hold(weak);
  const std::shared_ptr<ChainDynamicsDomain> domain = hold->dynamicsDomain().shared_from_this();
  std::string text;
  try {
    auto released = hold.across(domain->simulationTheory(graph, std::move(runRequest), stopToken));
    const EngineJSON value = co_await std::move(released);
    text = NativeSimulationDisplay::theoryText(value);
  } catch (...) {
    if (isCancellation(std::current_exception())) co_return;
    text = "Unavailable";
  }
  if (!hold || hold->theoryGeneration_ != generation || stopToken.stop_requested()) co_return;
  hold->theoryTask_.reset();
  hold->setReport(&NativeSimulationReport::theory, std::optional(std::move(text)));
}

QCoro::Task<void> NativeSimulationViewModel::runHistory(std::weak_ptr<NativeSimulationViewModel> weak,
                                                        std::weak_ptr<NativeSimulationControl> weakSimulation,
                                                        std::uint64_t generation, std::string cohortKey) {
  // The reads keep neither the view model nor the controller alive; the history of a controller
  // that went meanwhile is dropped.
  HeldBetweenWaits<NativeSimulationControl> simulation(std::move(weakSimulation));
  if (!simulation) co_return;
  try {
    QCoro::Task<void> writes = simulation->awaitPendingExperimentWrites();
    auto released = simulation.across(std::move(writes));
    co_await std::move(released);
  } catch (...) {
    // The controller shows its own storage failures.
  }
  if (!simulation) co_return;
  try {
    QCoro::Task<NativeSimulationExperimentHistory> reading = simulation->experimentHistory(std::move(cohortKey));
    auto released = simulation.across(std::move(reading));
    NativeSimulationExperimentHistory history = co_await std::move(released);
    const auto self = weak.lock();
    if (!simulation || !self || self->historyGeneration_ != generation) co_return;
    self->setReport(&NativeSimulationReport::history, std::make_shared<const NativeSimulationExperimentHistory>(std::move(history)));
  } catch (...) {
    // The previous history stays.
  }
}

ChainDynamicsDomain& NativeSimulationViewModel::dynamicsDomain() {
  if (!domain_) domain_ = ChainDynamicsDomain::make(client);
  return *domain_;
}

std::optional<std::string> NativeSimulationViewModel::contourPath(const std::vector<std::string>& stateIDs) {
  if (stateIDs.empty() || !snapshotGraph_) return std::nullopt;
  std::string key = snapshotGraph_->graphJSON + "\n";
  for (std::size_t i = 0; i < stateIDs.size(); ++i) {
    if (i > 0) key.push_back('\0');
    key += stateIDs[i];
  }
  if (const auto found = contours_.find(key); found != contours_.end()) return found->second;
  try {
    std::string path = dynamicsDomain().contourPath(*snapshotGraph_, stateIDs);
    contours_.emplace(std::move(key), path);
    return path;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

} // namespace zelvora
