/*
 * Holds the calculator's queries, its reaction to a changed chain, and the writing and restoring
 * of its metadata. A change copies a card's state, edits the copy and stores it whole, so
 * observers see finished states rather than half-edited ones. updateGraph compares each card's
 * signature with the new chain, drops results that no longer apply and prunes picked states, while
 * restore rebuilds the calculation cards from a stored document and then starts the runs it asks
 * for. Both need the chain first: restore does nothing until updateGraph has supplied one. The
 * engine's value and its formatted result are kept apart, so a display change formats again
 * without a new run.
 */
#include "ChainDynamicsController.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <set>

#include "Concurrency/CancellationError.hpp"
#include "Dynamics/ChainDynamicsMetadata.hpp"
#include "Observation/PublishedEdit.hpp"

namespace zelvora {

namespace {

// The cast drops whatever is finer than the metadata's own time unit, since the system clock may
// tick in a smaller one.
ChainDynamicsMetadata::TimePoint currentDate() {
  return std::chrono::time_point_cast<ChainDynamicsMetadata::TimePoint::duration>(std::chrono::system_clock::now());
}

// The IDs that are present, order kept.
std::vector<std::string> pruned(const std::vector<std::string>& ids, const std::set<std::string>& present) {
  std::vector<std::string> kept;
  for (const std::string& id : ids)
    if (present.contains(id)) kept.push_back(id);
  return kept;
}

} // namespace

std::string_view ChainDynamicsController::rawValue(Selection selection) {
  switch (selection) {
  case Selection::start: return "start";
  case Selection::target: return "target";
  case Selection::setA: return "setA";
  case Selection::setB: return "setB";
  case Selection::escapeSet: return "escapeSet";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new role is not handled.
  return "";
}

// The origin is read through the member clock_, because the parameter has already been moved from.
// This relies on clock_ being declared before clockOrigin_ in the class, and on the clock not
// being null.
ChainDynamicsController::ChainDynamicsController(std::shared_ptr<ChainDynamicsDomain> domain,
                                                 DispatchExport dispatchExport, CopyToClipboard copyToClipboard,
                                                 std::shared_ptr<ZelvoraFrameClock> clock)
    : domain_(std::move(domain)), dispatchExport_(std::move(dispatchExport)),
      copyToClipboard_(std::move(copyToClipboard)), clock_(std::move(clock)), clockOrigin_(clock_->mediaTime()) {}

ChainDynamicsController::~ChainDynamicsController() {
  // Runs and exact-value requests hold the controller only between waits; they end at their next
  // wait, and the engine work they asked for is abandoned with them.
  for (auto& [key, task] : tasks_) task.cancel();
  for (auto& [key, task] : exactTasks_) task.cancel();
}

std::shared_ptr<ChainDynamicsController>
ChainDynamicsController::make(std::shared_ptr<ChainDynamicsDomain> domain, DispatchExport dispatchExport,
                              CopyToClipboard copyToClipboard, std::optional<std::vector<ChainDynamicsCard>> catalog,
                              std::map<std::string, ChainDynamicsPreview> previewCards,
                              std::shared_ptr<ZelvoraFrameClock> clock) {
  // The constructor is private, so std::make_shared cannot reach it. The shared pointer must own
  // the object from the start for shared_from_this to work.
  std::shared_ptr<ChainDynamicsController> controller(new ChainDynamicsController(
      std::move(domain), std::move(dispatchExport), std::move(copyToClipboard), std::move(clock)));
  controller->catalog_ = catalog ? std::move(*catalog) : ChainDynamicsDomain::catalogCards();
  std::map<std::string, CardState> states;
  // Every catalogue card gets a default state here, so a missing state means that the key is not
  // in the catalogue or was never stored.
  for (const ChainDynamicsCard& card : controller->catalog_.value()) states.emplace(card.cardKey, CardState{});
  controller->states_ = std::move(states);
  controller->previewCards_ = std::move(previewCards);
  return controller;
}

// ---- Queries -------------------------------------------------------------------------------------

const ChainDynamicsController::CardState* ChainDynamicsController::stateOf(std::string_view cardKey) const {
  const auto found = states_->find(std::string(cardKey));
  return found != states_->end() ? &found->second : nullptr;
}

// Replaces the card's whole state. Callers start from a copy of the current one, otherwise the
// fields they leave out fall back to defaults.
void ChainDynamicsController::storeState(const std::string& cardKey, CardState state) {
  PublishedEdit::assign(states_, cardKey, std::move(state));
}

std::optional<ChainDynamicsCard> ChainDynamicsController::selectedCard() const {
  if (!selectedCardKey_.value()) return std::nullopt;
  for (const ChainDynamicsCard& card : catalog_.value())
    if (card.cardKey == *selectedCardKey_.value()) return card;
  return std::nullopt;
}

// Returns a copy. No selection and a key without a state both give a default state, so callers
// that must tell these apart use stateOf.
ChainDynamicsController::CardState ChainDynamicsController::selectedCardState() const {
  if (!selectedCardKey_.value()) return {};
  const CardState* state = stateOf(*selectedCardKey_.value());
  return state != nullptr ? *state : CardState{};
}

// Lays the draft being picked over the stored inputs without storing it. With stored targets [a]
// and a target draft [a, b], this gives [a, b] while the card's state still holds [a].
ChainDynamicsInputs ChainDynamicsController::displayedInputs() const {
  ChainDynamicsInputs inputs = selectedCardState().inputs;
  if (!draftStateIDs_.value() || !activeSelection_.value()) return inputs;
  const std::vector<std::string>& draft = *draftStateIDs_.value();
  switch (*activeSelection_.value()) {
  // A draft for the start role is not shown here; the stored start state stays in place.
  case Selection::start: break;
  case Selection::target: inputs.targetStateIDs = draft; break;
  case Selection::setA: inputs.setAStateIDs = draft; break;
  case Selection::setB: inputs.setBStateIDs = draft; break;
  case Selection::escapeSet: inputs.escapeSetStateIDs = draft; break;
  }
  return inputs;
}

bool ChainDynamicsController::selectedCardIsWholeChain() const {
  return selectedCardKey_.value() && contains(wholeChainCardKeys, *selectedCardKey_.value());
}

std::optional<std::string> ChainDynamicsController::selectedSimulationCondition() const {
  if (!selectedCardKey_.value()) return std::nullopt;
  const auto condition = lookup(simulationConditionByCard, *selectedCardKey_.value());
  return condition ? std::optional<std::string>(*condition) : std::nullopt;
}

// Judges the stored inputs, not the draft on display. An exception from the domain becomes a
// refusal that carries its message, so a query never throws because of bad inputs.
ChainDynamicsValidation ChainDynamicsController::selectedCardReadiness() const {
  if (!selectedCardKey_.value() || !graph_.value()) return {};
  try {
    return domain_->validation(*selectedCardKey_.value(), *graph_.value(), selectedCardState().inputs);
  } catch (...) {
    return ChainDynamicsValidation{false, errorDescription(std::current_exception()), std::nullopt, std::nullopt};
  }
}

// A card that already has a value cannot be started again until that value is cleared, and an open
// picking also blocks the start because its draft is not yet part of the inputs.
bool ChainDynamicsController::canStartSelectedCalculation() const {
  const CardState state = selectedCardState();
  return !state.isRunning && !state.value && !activeSelection_.value() && selectedCardReadiness().canCalculate;
}

// A card without inputs counts as configured only once it has a value: "kemeny" gives false before
// its calculation and true after it. Other cards give true whenever they are not running, and so
// does having no selection.
bool ChainDynamicsController::isSelectedCardConfigured() const {
  const CardState state = selectedCardState();
  if (state.isRunning) return false;
  if (!selectedCardKey_.value() || !contains(inputlessCardKeys, *selectedCardKey_.value())) return true;
  return state.value.has_value();
}

std::string ChainDynamicsController::progressText(double mediaTime) const {
  const CardState state = selectedCardState();
  const std::string key = selectedCardKey_.value().value_or("");
  if (key == "mixing" && state.startedAt) {
    std::string text = state.progress.empty() ? "Preparing the exact calculation…" : state.progress;
    // A media time earlier than the start counts as zero, so the text never shows negative
    // seconds.
    const double elapsed = std::max(mediaTime - *state.startedAt, 0.0);
    char digits[64];
    // std::to_chars ignores the locale, so the separator is always a point, and it writes no
    // terminator, hence the string built from both ends. The text is rounded but the check below
    // is not: 9.96 reads "10.0s" without the extra sentence, 10.0 reads "10.0s" with it.
    const auto written = std::to_chars(digits, digits + sizeof digits, elapsed, std::chars_format::fixed, 1);
    text += " " + std::string(digits, written.ptr) + "s";
    if (elapsed >= 10) text += " This exact calculation is taking longer than usual.";
    return text;
  }
  // The run's own text wins, then the card's fixed message, then the general one.
  if (!state.progress.empty()) return state.progress;
  if (const auto message = lookup(progressMessageByCard, key)) return std::string(*message);
  return "Calculating…";
}

// ---- Results area and chain ----------------------------------------------------------------------

void ChainDynamicsController::copyToClipboard(const std::string& text) const {
  if (copyToClipboard_) copyToClipboard_(text);
}

void ChainDynamicsController::setSelectedDisplay(const std::string& mode) {
  if (!selectedCardKey_.value() || (mode != "decimal" && mode != "fraction")) return;
  const std::string key = *selectedCardKey_.value();
  const CardState* current = stateOf(key);
  if (current == nullptr) return;
  // Only an existing result can rule fractions out; before the first result the choice is accepted
  // and kept in the inputs.
  if (mode == "fraction" && current->result && !current->result->fractionAllowed) return;
  reformatSelectedCard([&](ChainDynamicsInputs& inputs) { inputs.display = mode; });
}

// Needs a selected card that has a state, since both are dereferenced unchecked;
// setSelectedDisplay tests this first.
void ChainDynamicsController::reformatSelectedCard(const std::function<void(ChainDynamicsInputs&)>& change) {
  const std::string key = *selectedCardKey_.value();
  CardState state = *stateOf(key);
  change(state.inputs);
  // The stored value is formatted again; no engine request.
  if (state.value && graph_.value()) {
    try {
      state.result = domain_->makeResult(key, *state.value, *graph_.value(), state.inputs);
    } catch (...) {
      // When formatting fails, the old result would no longer match the changed inputs, so it is
      // dropped. The value stays and can be formatted again later.
      state.result.reset();
    }
  }
  storeState(key, std::move(state));
  reportMetadataChange();
}

void ChainDynamicsController::cycleConductanceMinimizer() {
  if (selectedCardKey_.value() != std::optional<std::string>("conductance") || !graph_.value()) return;
  const CardState* current = stateOf("conductance");
  if (current == nullptr || !current->value) return;
  CardState state = *current;
  try {
    // The cut on display tells the domain where the cycle stands. Without a result or a cut, an
    // empty list is passed.
    const std::vector<std::string> cut =
        state.result && state.result->cutStateIDs ? *state.result->cutStateIDs : std::vector<std::string>{};
    const EngineJSON answer = ChainDynamicsDomain::cycleConductanceMinimizer(*state.value, cut);
    const EngineJSON* value = answer.member("value");
    // An answer without a value leaves the card as it is and reports no change.
    if (value == nullptr) return;
    state.value = *value;
    storeState("conductance", state);
    state.result = domain_->makeResult("conductance", *value, *graph_.value(), selectedCardState().inputs);
    storeState("conductance", std::move(state));
  } catch (...) {
    error_ = errorDescription(std::current_exception());
    return;
  }
  reportMetadataChange();
}

void ChainDynamicsController::updateGraph(ChainCanvasSnapshot snapshot, std::optional<EngineJSON> startingDistribution) {
  // Must be compared before the snapshot is moved into graph_, as must the collection of the old
  // names below.
  const bool sameGraph = graph_.value() && graph_.value()->graphJSON == snapshot.graphJSON;
  // The names the picked states had: a state of the new chain is the one picked only when it has
  // the identifier and the name it had (another chain reuses the identifiers for its own states).
  std::optional<std::map<std::string, std::string>> previousNames;
  if (graph_.value()) {
    previousNames.emplace();
    for (const auto& node : graph_.value()->nodes) previousNames->emplace(node.id, node.name);
  }
  graph_ = std::move(snapshot);
  const ChainCanvasSnapshot& graph = *graph_.value();

  std::string scope;
  try {
    // The signature for "spectral-gap" serves as the scope of the whole undo history, whichever
    // card is selected. If it cannot be made, the chain's full text stands in, which still differs
    // between different chains.
    scope = domain_->graphSignature("spectral-gap", graph);
  } catch (...) {
    scope = graph.graphJSON;
  }
  calculatorHistory_.updateSignature(scope);

  // Example: the old chain had a "Sun" and b "Rain", the new one has a "Sun" and b "Snow". Only a
  // is present, so targets [b, a] become [a]. On the first chain there are no old names and every
  // node counts.
  std::set<std::string> present;
  for (const auto& node : graph.nodes) {
    bool same = true;
    if (previousNames) {
      const auto before = previousNames->find(node.id);
      same = before != previousNames->end() && before->second == node.name;
    }
    if (same) present.insert(node.id);
  }

  // The cards' states are published together: each holds its chain's signature, as long as the
  // chain's text, and publishing them one at a time copied every card's state once per card.
  std::map<std::string, CardState> changed;
  for (const ChainDynamicsCard& card : catalog_.value()) {
    const std::string& key = card.cardKey;
    const CardState* current = stateOf(key);
    if (current == nullptr) continue;
    std::string signature;
    try {
      signature = domain_->graphSignature(key, graph);
    } catch (...) {
      signature = graph.graphJSON;
    }
    // Compared before the new distribution is written into the inputs further down; afterwards the
    // two would always be equal.
    const bool distributionChanged = current->inputs.startingDistribution != startingDistribution;
    // An empty signature means the card has not met a chain yet, so nothing is stale on that
    // account. A changed distribution matters only to a card that uses it; the others keep their
    // results.
    const bool stale = (!current->signature.empty() && current->signature != signature) ||
                       (distributionChanged && current->inputs.useStartingDistribution);
    // A stale card stops its run; without one, stopping would only clear its progress.
    if (stale && (current->isRunning || current->requestID || tasks_.contains(key))) cancelCalculation(key, false);
    // Looked up again instead of copying from current, because the cancel above may have changed
    // the stored state.
    CardState state = *stateOf(key);
    if (stale) {
      state.progress.clear();
      state.value.reset();
      state.result.reset();
      state.message.clear();
    }
    state.signature = signature;
    ChainDynamicsInputs& inputs = state.inputs;
    inputs.startingDistribution = startingDistribution;
    if (inputs.startStateID && !present.contains(*inputs.startStateID)) inputs.startStateID.reset();
    inputs.targetStateIDs = pruned(inputs.targetStateIDs, present);
    inputs.setAStateIDs = pruned(inputs.setAStateIDs, present);
    inputs.setBStateIDs = pruned(inputs.setBStateIDs, present);
    inputs.escapeSetStateIDs = pruned(inputs.escapeSetStateIDs, present);
    // The flag may not stay on without a distribution to use.
    if (!startingDistribution) inputs.useStartingDistribution = false;
    changed.insert_or_assign(key, std::move(state));
  }
  if (!changed.empty()) {
    // Starting from the full map keeps states whose keys are not in the catalogue.
    std::map<std::string, CardState> states = states_.value();
    for (auto& [key, state] : changed) states.insert_or_assign(key, std::move(state));
    states_ = std::move(states);
  }

  // With identical chain text the picking and contours still apply, and no undo step is recorded.
  if (sameGraph) {
    refreshHistoryAvailability();
    return;
  }
  contours_.clear();
  activeSelection_ = std::nullopt;
  draftStateIDs_ = std::nullopt;
  recordHistory();
  refreshHistoryAvailability();
}

// Clears role and draft together, since a draft has meaning only for its role. It records no undo
// step; that is left to the caller.
void ChainDynamicsController::endPicking() {
  activeSelection_ = std::nullopt;
  draftStateIDs_ = std::nullopt;
}

void ChainDynamicsController::clearActiveSelection() {
  // Picking ends before the recording because a history snapshot includes the selection and its
  // draft.
  endPicking();
  recordHistory();
}

// ---- Stored metadata -----------------------------------------------------------------------------

EngineJSON ChainDynamicsController::makeMetadata() {
  // Entries are filed under the calculation key, not the card key: "coalescence-time" is written
  // as "coalescence". Without a chain the object stays empty and a document is still returned.
  EngineJSON::Object cards;
  if (graph_.value())
    for (const auto& [cardKey, calculationKey] : calculationKeyByCard)
      if (const CardState* state = stateOf(cardKey))
        cards.insert_or_assign(std::string(calculationKey),
                               domain_->metadataEntry(cardKey, *graph_.value(), state->inputs, state->value));
  return ChainDynamicsMetadata::cardEntries(EngineJSON(std::move(cards)), currentDate());
}

void ChainDynamicsController::restore(const std::optional<EngineJSON>& stored) {
  if (!graph_.value()) return;
  const std::optional<EngineJSON> document =
      ChainDynamicsMetadata::updated(stored ? &*stored : nullptr, currentDate());
  endPicking();
  recordHistory();

  std::vector<std::string> recalculations;
  // Visits every calculation card, even when the document is absent or lacks its entry. Such a
  // card is restored from an empty entry, so its earlier inputs and value do not survive.
  for (const auto& [cardKeyView, calculationKey] : calculationKeyByCard) {
    const std::string cardKey(cardKeyView);
    const CardState* previous = stateOf(cardKey);
    // The distribution belongs to the current chain, not the document, so it is carried over. It
    // is copied before the cancel, which may change the state that previous points to.
    const std::optional<EngineJSON> distribution = previous ? previous->inputs.startingDistribution : std::nullopt;
    cancelCalculation(cardKey, false);
    std::optional<EngineJSON> entry;
    if (document)
      if (const EngineJSON* cards = document->member("cards"))
        if (const EngineJSON* member = cards->member(calculationKey)) entry = *member;
    const ChainDynamicsRestoration restoration = domain_->restoration(cardKey, entry, *graph_.value());
    CardState state;
    state.inputs = restoration.inputs;
    state.inputs.startingDistribution = distribution;
    // The stored wish to use a distribution holds only if the chain has one now.
    state.inputs.useStartingDistribution = restoration.inputs.useStartingDistribution && distribution.has_value();
    state.signature = domain_->graphSignature(cardKey, *graph_.value());
    if (restoration.value) {
      state.value = restoration.value;
      state.result = domain_->makeResult(cardKey, *restoration.value, *graph_.value(), state.inputs);
    }
    state.restoreCalculationPending = restoration.recalculate;
    storeState(cardKey, std::move(state));
    if (restoration.recalculate) recalculations.push_back(cardKey);
  }
  // Runs start only after every card has been restored, so none begins while other cards still
  // hold their old states.
  for (const std::string& cardKey : recalculations) startCalculation(cardKey, false);
}

} // namespace zelvora
