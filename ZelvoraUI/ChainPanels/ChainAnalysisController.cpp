/*
 * Runs the chain analysis for the graph on the canvas and tracks which state or class is singled
 * out by pin, hover or focus. A refresh starts a coroutine tagged with a fresh generation id, and
 * the coroutine stores its outcome only while that id is still current. The raw result is kept
 * beside the summary built from it, so a change of state order rebuilds the summary without a new
 * analysis. The target state is separate from the run and ends in a presentation that dims
 * everything outside the active target.
 */
#include "ChainPanels/ChainAnalysisController.hpp"

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/HeldBetweenWaits.hpp"

#include <set>
#include <unordered_map>

using zelvora::ChainAnalysisData;
using zelvora::ChainDynamicsDomain;
using zelvora::EngineJSON;

ChainAnalysisController::Target ChainAnalysisController::Target::forState(const std::string& stateID) {
  // The prefixes keep the two kinds of key apart: a state with id 1 becomes "state:1" and the
  // class with index 1 "class:1".
  return {"state:" + stateID, {stateID}};
}

ChainAnalysisController::Target ChainAnalysisController::Target::forClass(const ChainAnalysisData::Class& chainClass) {
  return {"class:" + std::to_string(chainClass.index), chainClass.stateIDs};
}

std::shared_ptr<ChainAnalysisController> ChainAnalysisController::make(zelvora::OstrelClient client) {
  return make(ChainDynamicsDomain::make(std::move(client)));
}

// The controller has to be owned by a shared pointer, because refresh passes weak_from_this to the
// run; without an owner that pointer is empty and the run ends at once.
std::shared_ptr<ChainAnalysisController> ChainAnalysisController::make(std::shared_ptr<ChainDynamicsDomain> domain) {
  return std::shared_ptr<ChainAnalysisController>(new ChainAnalysisController(std::move(domain)));
}

ChainAnalysisController::ChainAnalysisController(std::shared_ptr<ChainDynamicsDomain> domain) : domain_(std::move(domain)) {}

void ChainAnalysisController::refresh(const ChainCanvasSnapshot& snapshot) {
  // Stored before the early return below, so names and highlights follow the newest snapshot even
  // when the held result is kept.
  graph_ = std::optional<ChainCanvasSnapshot>(snapshot);
  std::string signature;
  try {
    signature = domain_->graphSignature("hitting-time", snapshot);
  } catch (const std::exception&) {
    // Without a signature the graph's JSON stands in, so a difference in that text counts as a new
    // graph.
    signature = snapshot.graphJSON;
  }
  // The held or expected result still applies: only the graph changed.
  if (signature == signature_ && (result_ || *isLoading_)) return;

  // An unchanged signature also gets here when no result is held and nothing is loading, for
  // example after a failed analysis, so the same graph is tried again.
  if (task_) task_->request_stop();
  task_.reset();
  // Stopping is only a request. The new id is what makes a run that finishes anyway drop its
  // outcome.
  generation_ = QUuid::createUuid();
  signature_ = std::move(signature);
  result_.reset();
  analysis_ = std::nullopt;
  error_ = std::nullopt;
  pinned_ = std::nullopt;
  hovered_ = std::nullopt;
  focused_ = std::nullopt;
  suppressedKey_.clear();
  bool analyzable = false;
  try {
    analyzable = domain_->isAnalyzable(snapshot);
  } catch (const std::exception&) {
    // A check that throws counts as not analyzable and leaves no error text.
    analyzable = false;
  }
  available_ = analyzable;
  if (!analyzable) {
    isLoading_ = false;
    return;
  }
  // The loading flag and the stop source are set before the call because a QCoro task starts at
  // once and may clear both before run returns.
  isLoading_ = true;
  task_.emplace();
  run(weak_from_this(), generation_, snapshot, task_->get_token());
}

// The parameters are taken by value since the coroutine outlives the call that started it.
QCoro::Task<> ChainAnalysisController::run(std::weak_ptr<ChainAnalysisController> weak, QUuid generation,
                                           ChainCanvasSnapshot snapshot, std::stop_token stopToken) {
  zelvora::HeldBetweenWaits<ChainAnalysisController> self(std::move(weak));
  if (!self) co_return;
  std::optional<EngineJSON> document;
  std::exception_ptr failure;
  // The wait is made in full before it is awaited.
  QCoro::Task<EngineJSON> analysis = self->domain_->analyze(snapshot, stopToken);
  QCoro::Task<EngineJSON> released = self.across(std::move(analysis));
  try {
    document.emplace(co_await std::move(released));
  } catch (...) {
    // Kept for later rather than handled here, because a failure too must first pass the
    // generation check.
    failure = std::current_exception();
  }
  // The controller may be gone after the wait, so it is tested before a member is read. A run that
  // has been replaced leaves the loading flag alone, as that now belongs to whoever changed the
  // generation.
  if (!self || self->generation_ != generation) co_return;
  if (failure) {
    self->endRun(failure);
    co_return;
  }

  self->result_ = *document;
  try {
    // Reads the state order as it is now, not as it was at the start, so a choice made during the
    // wait is honoured.
    std::optional<ChainAnalysisData> summary = self->domain_->restoredAnalysis(snapshot, *document, *self->stateOrder_);
    const bool present = summary.has_value();
    self->analysis_ = std::move(summary);
    // A missing summary marks the analysis unavailable without setting an error.
    self->available_ = present;
    self->isLoading_ = false;
    self->task_.reset();
  } catch (...) {
    self->endRun(std::current_exception());
  }
}

void ChainAnalysisController::endRun(const std::exception_ptr& failure) {
  isLoading_ = false;
  task_.reset();
  // A cancelled run stops loading but shows no message.
  if (!zelvora::isCancellation(failure)) error_ = std::optional<std::string>(zelvora::errorDescription(failure));
}

void ChainAnalysisController::setStateOrder(const std::string& order) {
  if (!*available_ || (order != "default" && order != "az") || order == *stateOrder_) return;
  // Stored even when no result is held yet; the run in progress picks it up when it finishes.
  stateOrder_ = order;
  if (!*graph_ || !result_) return;
  try {
    analysis_ = domain_->restoredAnalysis(**graph_, *result_, order);
  } catch (...) {
    error_ = std::optional<std::string>(zelvora::errorDescription(std::current_exception()));
  }
}

void ChainAnalysisController::togglePin(const Target& target) {
  // Toggling the pinned target unpins it. The pointer or focus may still be on it, so its key is
  // suppressed as well: after "class:1" is unpinned, a new hover on it stays without effect until
  // the pointer leaves or focus is lost.
  if (*pinned_ && (*pinned_)->key == target.key) {
    pinned_ = std::nullopt;
    hovered_ = std::nullopt;
    focused_ = std::nullopt;
    suppressedKey_ = target.key;
    return;
  }
  pinned_ = std::optional<Target>(target);
  suppressedKey_.clear();
}

void ChainAnalysisController::hover(const Target& target, bool entered) {
  if (entered) {
    hovered_ = std::optional<Target>(target);
    return;
  }
  // Leaving clears the hover only if it is still this target's. When moving from A to B reports
  // B's entry before A's exit, B stays hovered.
  if (*hovered_ && (*hovered_)->key == target.key) hovered_ = std::nullopt;
  if (suppressedKey_ == target.key) suppressedKey_.clear();
}

void ChainAnalysisController::focus(const std::optional<Target>& target, const std::optional<std::string>& losingKey) {
  // Losing focus lifts the suppression of that key, so the target can become active again.
  if (losingKey && *losingKey == suppressedKey_) suppressedKey_.clear();
  focused_ = target;
}

void ChainAnalysisController::clearTargets() {
  pinned_ = std::nullopt;
  hovered_ = std::nullopt;
  focused_ = std::nullopt;
  suppressedKey_.clear();
}

std::optional<ChainAnalysisController::Target> ChainAnalysisController::activeTarget() const {
  // Hover comes before focus and focus before pin. A suppressed target is passed over, so the next
  // kind can still supply one.
  for (const std::optional<Target>* target : {&*hovered_, &*focused_, &*pinned_})
    if (*target && (*target)->key != suppressedKey_) return *target;
  return std::nullopt;
}

NativeChainCanvasPresentation ChainAnalysisController::canvasPresentation() const {
  NativeChainCanvasPresentation presentation;
  presentation.showGrid = false;
  presentation.showLabels = false;
  const std::optional<Target> active = activeTarget();
  if (!active) return presentation;
  const std::set<std::string> highlighted(active->stateIDs.begin(), active->stateIDs.end());
  if (*graph_)
    for (const ChainCanvasSnapshot::Node& node : (*graph_)->nodes) {
      // Nodes of the active target get no annotation and keep their ordinary look; the others are
      // faded. The edge opacity below applies to the whole drawing, edges between highlighted
      // nodes included.
      if (highlighted.contains(node.id)) continue;
      NativeChainNodeAnnotation dimmed;
      dimmed.opacity = 0.5;
      dimmed.targetRingRadius = 0.43;
      presentation.nodeAnnotations[node.id] = dimmed;
    }
  presentation.edgeOpacity = 0.5;
  presentation.minigraphHighlightIDs = highlighted;
  return presentation;
}

std::string ChainAnalysisController::stateName(const std::string& stateID) const {
  if (!*graph_) return {};
  for (const ChainCanvasSnapshot::Node& node : (*graph_)->nodes)
    if (node.id == stateID) return node.name;
  return {};
}

std::string ChainAnalysisController::stateNames(const std::vector<std::string>& stateIDs) const {
  if (!*graph_) return {};
  // A repeated id keeps its first node's name.
  std::unordered_map<std::string, const std::string*> names;
  // One table serves all the ids, instead of a search through the nodes for each.
  for (const ChainCanvasSnapshot::Node& node : (*graph_)->nodes) names.try_emplace(node.id, &node.name);
  std::string joined;
  // A flag rather than a test for empty text, since the first name may itself be empty. Ids that
  // are not in the graph are skipped together with their separator: with the middle one of three
  // unknown, the result is "A, B".
  bool first = true;
  for (const std::string& id : stateIDs) {
    const auto found = names.find(id);
    if (found == names.end()) continue;
    if (!first) joined += ", ";
    joined += *found->second;
    first = false;
  }
  return joined;
}

void ChainAnalysisController::cancelAnalysis() {
  if (task_) task_->request_stop();
  task_.reset();
  // Makes a run that still completes discard its outcome. The signature and any held result stay,
  // so a later refresh of the same graph reuses that result, or starts again if there is none.
  generation_ = QUuid::createUuid();
  isLoading_ = false;
  pinned_ = std::nullopt;
  hovered_ = std::nullopt;
  focused_ = std::nullopt;
  suppressedKey_.clear();
}

void ChainAnalysisController::shutdown() {
  // Comes before the domain is reset, so a run that ends because of the reset finds a changed
  // generation and stores nothing.
  cancelAnalysis();
  domain_->resetCalculations();
}
