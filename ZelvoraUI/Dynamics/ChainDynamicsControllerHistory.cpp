// The per-card undo history of the calculator, the metadata report that follows every user
// change, and the history's recovery record inside the workspace draft.
#include "ChainDynamicsController.hpp"

#include "Concurrency/CancellationError.hpp"
#include "Dynamics/ChainCalculatorRecovery.hpp"
#include "Dynamics/ChainDynamicsError.hpp"

namespace zelvora {

namespace {

// Keeps an undo history per card, made of snapshots that hold inputs, picking state, metadata and,
// for some cards, the computed value. currentHistorySnapshot builds a snapshot from live state,
// recordHistory files it in calculatorHistory_, and applyHistorySnapshot writes one back for both
// undo steps and recovery. The identity passed along with a snapshot is built separately from its
// metadata, since it also covers a draft still being picked. While restoringCalculatorHistory_ is
// set, recordHistory and reportMetadataChange record nothing, so applying a snapshot does not
// create new steps. The history carries the signature of one graph, and a recovery record is
// produced only while that signature matches the current graph.
ChainDynamicsController::HistoryIdentity identityOf(const ChainDynamicsController::HistorySnapshot& snapshot) {
  return snapshot.identity;
}

// The identity member a draft of the role is written under, for the cards whose stored entry has one.
std::optional<std::string> draftMember(std::string_view cardKey, ChainDynamicsController::Selection role) {
  using Selection = ChainDynamicsController::Selection;
  if (cardKey == "splitting" && role == Selection::setA) return "setAStateIds";
  if (cardKey == "splitting" && role == Selection::setB) return "setBStateIds";
  if (cardKey == "hitting-time" && role == Selection::target) return "targetStateIds";
  if (cardKey == "escape-time" && role == Selection::escapeSet) return "escapeSetStateIds";
  return std::nullopt;
}

std::optional<std::string> textMember(const EngineJSON& object, std::string_view name) {
  const EngineJSON* member = object.member(name);
  return member != nullptr ? member->stringValue() : std::nullopt;
}

} // namespace

// Gives nullopt without a graph or a stored state for the card. The callers run it inside a try
// block, so an exception from the domain calls ends there.
std::optional<ChainDynamicsController::HistorySnapshot>
ChainDynamicsController::currentHistorySnapshot(const std::string& cardKey) {
  const CardState* state = stateOf(cardKey);
  if (!graph_.value() || state == nullptr) return std::nullopt;
  EngineJSON metadata = domain_->metadataEntry(cardKey, *graph_.value(), state->inputs, state->value);
  if (EngineJSON::Object* members = metadata.objectPayload()) {
    // The text as typed goes into the metadata, where snapshotFromMetadata looks for it, so it
    // survives the trip through a recovery record.
    if (cardKey == "n-step") members->insert_or_assign("stepsText", EngineJSON(state->inputs.stepsText));
    if (cardKey == "mixing") members->insert_or_assign("epsilonText", EngineJSON(state->inputs.epsilonText));
  }
  // Picking belongs to the selected card, so a snapshot of another card carries no role and no
  // draft.
  const bool selected = selectedCardKey_.value() == cardKey;
  HistorySnapshot snapshot;
  snapshot.inputs = state->inputs;
  snapshot.signature = state->signature;
  snapshot.selection = selected ? activeSelection_.value() : std::nullopt;
  snapshot.draftStateIDs = selected ? draftStateIDs_.value() : std::nullopt;
  // The identity gets its own copy, in which the draft replaces the stored set. With setA stored
  // as {s1} and a draft of {s1, s2}, the identity holds {s1, s2} while the metadata keeps {s1}, so
  // an unfinished pick already counts as a different step. The copy must be taken before metadata
  // is moved below.
  EngineJSON identityMetadata = metadata;
  if (selected && draftStateIDs_.value() && activeSelection_.value())
    if (EngineJSON::Object* members = identityMetadata.objectPayload())
      if (const auto name = draftMember(cardKey, *activeSelection_.value())) {
        EngineJSON::Array draft;
        for (const std::string& id : *draftStateIDs_.value()) draft.emplace_back(id);
        members->insert_or_assign(*name, EngineJSON(std::move(draft)));
      }
  // Cards in historyCardKeys carry their value in the snapshot; for the others
  // applyHistorySnapshot takes it from the domain's restoration.
  if (contains(historyCardKeys, cardKey) && state->value)
    snapshot.value = ChainDynamicsDomain::storedMetadata(cardKey, *state->value, state->inputs);
  snapshot.metadata = std::move(metadata);
  snapshot.identity = HistoryIdentity{std::move(identityMetadata), snapshot.value};
  return snapshot;
}

void ChainDynamicsController::recordHistory() {
  if (!restoringCalculatorHistory_ && selectedCardKey_.value()) {
    const std::string key = *selectedCardKey_.value();
    try {
      if (const auto snapshot = currentHistorySnapshot(key)) calculatorHistory_.record(key, *snapshot, snapshot->identity);
    } catch (...) {
      error_ = errorDescription(std::current_exception());
    }
  }
  refreshHistoryAvailability();
}

void ChainDynamicsController::refreshHistoryAvailability() {
  // Since recordHistory ends here, the label entry is brought into line with the current picking
  // after each recorded change.
  configureStateLabelEntry();
  History::Availability availability;
  if (selectedCardKey_.value()) {
    try {
      if (const auto snapshot = currentHistorySnapshot(*selectedCardKey_.value()))
        availability = calculatorHistory_.availability(*selectedCardKey_.value(), snapshot->identity);
    } catch (...) {
      // A snapshot that cannot be built switches both undo and redo off and leaves error_ alone.
      availability = {};
    }
  }
  // Assigned only on a difference, so an unchanged answer causes no write to the property.
  if (canUndo_.value() != availability.canUndo) canUndo_ = availability.canUndo;
  if (canRedo_.value() != availability.canRedo) canRedo_ = availability.canRedo;
}

void ChainDynamicsController::reportMetadataChange() {
  // A restoration sends its own report if it needs one; stepHistory does so once the snapshot is
  // in place.
  if (restoringCalculatorHistory_) return;
  // History is recorded before the callback is looked at, so undo works without a listener.
  recordHistory();
  if (!onMetadataChange) return;
  std::optional<EngineJSON> metadata;
  try {
    metadata = makeMetadata();
  } catch (...) {
    error_ = errorDescription(std::current_exception());
    return;
  }
  // A copy: the owner may replace the callback while it runs.
  const MetadataChange report = onMetadataChange;
  report(*metadata);
}

void ChainDynamicsController::setHistoryField(std::optional<std::string> field) {
  calculatorHistory_.field = std::move(field);
  refreshHistoryAvailability();
}

void ChainDynamicsController::clearHistoryField() {
  calculatorHistory_.clearActiveField();
  refreshHistoryAvailability();
}

std::optional<std::string> ChainDynamicsController::historyScopeSignature() {
  if (!graph_.value()) return std::nullopt;
  try {
    // The same card key is used whichever card is selected, so the scope depends on the graph and
    // not on the selection.
    return domain_->graphSignature("spectral-gap", *graph_.value());
  } catch (...) {
    return std::nullopt;
  }
}

void ChainDynamicsController::scopeHistoryToGraph() {
  // Without a graph or a signature the history is reset with nullopt, and calculatorRecovery then
  // has nothing to return.
  calculatorHistory_.reset(historyScopeSignature());
  refreshHistoryAvailability();
}

bool ChainDynamicsController::undo() { return stepHistory(false); }

bool ChainDynamicsController::redo() { return stepHistory(true); }

// Returns true once a step has been applied and reported. No selected card, no graph, no step in
// that direction or an exception gives false.
bool ChainDynamicsController::stepHistory(bool forward) {
  if (!selectedCardKey_.value() || !graph_.value()) return false;
  const std::string key = *selectedCardKey_.value();
  std::optional<HistorySnapshot> current;
  try {
    current = currentHistorySnapshot(key);
  } catch (...) {
    error_ = errorDescription(std::current_exception());
    return false;
  }
  if (!current) {
    refreshHistoryAvailability();
    return false;
  }
  const std::optional<HistorySnapshot> taken =
      calculatorHistory_.undoOrRedo(forward, key, *current, current->identity, identityOf);
  if (!taken) {
    refreshHistoryAvailability();
    return false;
  }
  // Both ways out below must lower this flag before refreshing; left set, it would stop all later
  // recording.
  restoringCalculatorHistory_ = true;
  try {
    applyHistorySnapshot(*taken, key);
    // The applied state can differ from the snapshot taken, for example when its value no longer
    // fits the graph. The history's current entry is therefore set from the live state, so that
    // the next comparison starts from what is really there.
    if (const auto rebuilt = currentHistorySnapshot(key)) calculatorHistory_.setCurrent(key, *rebuilt, rebuilt->identity);
    if (onMetadataChange) {
      const EngineJSON metadata = makeMetadata();
      // Called directly because reportMetadataChange returns at once while the flag is set.
      const MetadataChange report = onMetadataChange;
      report(metadata);
    }
  } catch (...) {
    restoringCalculatorHistory_ = false;
    refreshHistoryAvailability();
    error_ = errorDescription(std::current_exception());
    return false;
  }
  restoringCalculatorHistory_ = false;
  refreshHistoryAvailability();
  return true;
}

void ChainDynamicsController::applyHistorySnapshot(const HistorySnapshot& snapshot, const std::string& cardKey) {
  if (!graph_.value()) return;
  const ChainCanvasSnapshot graph = *graph_.value();
  cancelCalculation(cardKey, false);
  const CardState* current = stateOf(cardKey);
  // The starting distribution comes from the live card and is never rolled back. An undo to a step
  // that used a distribution turns that option on again only if the card still has one.
  const std::optional<EngineJSON> distribution = current ? current->inputs.startingDistribution : std::nullopt;
  const bool inputCard = contains(historyCardKeys, cardKey);
  EngineJSON metadata = snapshot.metadata;
  // For these cards the value is decided further down from the snapshot, so the metadata given to
  // the domain is marked as not calculated.
  if (inputCard)
    if (EngineJSON::Object* members = metadata.objectPayload()) members->insert_or_assign("calculated", EngineJSON(false));
  const ChainDynamicsRestoration restoration = domain_->restoration(cardKey, metadata, graph);
  ChainDynamicsInputs inputs = restoration.inputs;
  if (cardKey == "n-step") inputs.stepsText = snapshot.inputs.stepsText;
  if (cardKey == "mixing") inputs.epsilonText = snapshot.inputs.epsilonText;
  inputs.startingDistribution = distribution;
  inputs.useStartingDistribution = distribution.has_value() && restoration.inputs.useStartingDistribution;
  const std::string signature = domain_->graphSignature(cardKey, graph);
  std::optional<EngineJSON> value;
  if (inputCard) {
    // A stored value is reused only if the card's graph signature is unchanged and the
    // distribution is either unused or still the same. If a step was computed with distribution P
    // and the card now holds Q, the inputs come back without a result.
    const bool sameDistribution =
        !snapshot.inputs.useStartingDistribution || snapshot.inputs.startingDistribution == distribution;
    if (snapshot.signature == signature && sameDistribution) value = snapshot.value;
  } else {
    value = restoration.value;
  }
  CardState state;
  state.inputs = std::move(inputs);
  state.signature = signature;
  // Needs state.inputs already filled and value not yet moved, so it has to stay between those two
  // steps.
  if (value) state.result = domain_->makeResult(cardKey, *value, graph, state.inputs);
  state.value = std::move(value);
  storeState(cardKey, std::move(state));
  // Role and draft are shared by the whole controller, so applying a snapshot to a card in the
  // background must not touch them.
  if (selectedCardKey_.value() == cardKey) {
    activeSelection_ = snapshot.selection;
    draftStateIDs_ = snapshot.draftStateIDs;
  }
}

std::optional<EngineJSON> ChainDynamicsController::calculatorRecovery() {
  if (!graph_.value() || !calculatorHistory_.hasHistory()) return std::nullopt;
  const std::optional<std::string> signature = historyScopeSignature();
  // A history that belongs to another graph yields no record, since its state IDs need not exist
  // in this one.
  if (!signature || calculatorHistory_.signature() != signature) return std::nullopt;
  std::string graphKey;
  try {
    graphKey = domain_->engineGraph(*graph_.value());
  } catch (...) {
    return std::nullopt;
  }
  std::vector<ChainCalculatorRecovery::Entry> entries;
  for (const History::Entry& history : calculatorHistory_.entries()) {
    const auto calculationKey = lookup(calculationKeyByCard, history.key);
    if (!calculationKey) continue;
    // Identity metadata is what gets written, so a draft still being picked is saved as the role's
    // set. Snapshot values are left out, which is why snapshotFromMetadata leaves the value empty.
    ChainCalculatorRecovery::Entry entry{std::string(*calculationKey), history.current.identity.metadata, {}, {}};
    for (const HistorySnapshot& step : history.undo) entry.undo.push_back(step.identity.metadata);
    for (const HistorySnapshot& step : history.redo) entry.redo.push_back(step.identity.metadata);
    entries.push_back(std::move(entry));
  }
  std::vector<std::string> stateIDs;
  for (const auto& node : graph_.value()->nodes) stateIDs.push_back(node.id);
  return ChainCalculatorRecovery::encode(entries, graphKey, stateIDs, historyLimit);
}

void ChainDynamicsController::restoreCalculatorRecovery(const std::optional<EngineJSON>& recovery) {
  const std::optional<std::string> signature = historyScopeSignature();
  // Reset comes first, so each early return below leaves an empty history bound to the current
  // graph.
  calculatorHistory_.reset(signature);
  if (!recovery || !graph_.value() || !signature) {
    refreshHistoryAvailability();
    return;
  }
  std::string graphKey;
  try {
    graphKey = domain_->engineGraph(*graph_.value());
  } catch (...) {
    refreshHistoryAvailability();
    return;
  }
  std::vector<std::string> stateIDs;
  for (const auto& node : graph_.value()->nodes) stateIDs.push_back(node.id);
  const auto decoded = ChainCalculatorRecovery::decode(*recovery, graphKey, stateIDs, historyLimit);
  if (!decoded) {
    refreshHistoryAvailability();
    return;
  }
  // Cards are applied one after another, so a failure at the third would leave two already
  // changed. These copies let the catch block put back all states, the role and the draft
  // together.
  const auto keptStates = states_.value();
  const auto keptSelection = activeSelection_.value();
  const auto keptDraft = draftStateIDs_.value();
  restoringCalculatorHistory_ = true;
  try {
    std::vector<History::Entry> entries;
    for (const ChainCalculatorRecovery::Entry& entry : *decoded) {
      std::optional<std::string> cardKey;
      // The map runs from card to calculation key, so finding the card needs a scan. An entry with
      // no matching card, or whose card has no state here, is skipped and the rest still load.
      for (const auto& [card, calculationKey] : calculationKeyByCard)
        if (calculationKey == entry.key) cardKey = std::string(card);
      if (!cardKey || stateOf(*cardKey) == nullptr) continue;
      History::Entry rebuilt{*cardKey, snapshotFromMetadata(*cardKey, entry.current), {}, {}};
      for (const EngineJSON& step : entry.undo) rebuilt.undo.push_back(snapshotFromMetadata(*cardKey, step));
      for (const EngineJSON& step : entry.redo) rebuilt.redo.push_back(snapshotFromMetadata(*cardKey, step));
      entries.push_back(std::move(rebuilt));
    }
    // All entries are rebuilt before the history is touched. Live picking ends next, because the
    // rebuilt snapshots set neither a role nor a draft.
    calculatorHistory_.restore(entries, *signature, identityOf);
    endPicking();
    for (const History::Entry& entry : entries) {
      applyHistorySnapshot(entry.current, entry.key);
      if (const auto current = currentHistorySnapshot(entry.key))
        calculatorHistory_.setCurrent(entry.key, *current, current->identity);
    }
  } catch (...) {
    states_ = keptStates;
    activeSelection_ = keptSelection;
    draftStateIDs_ = keptDraft;
    // Drops whatever was loaded before the failure, so the history does not describe states that
    // were just rolled back.
    calculatorHistory_.reset(signature);
  }
  restoringCalculatorHistory_ = false;
  refreshHistoryAvailability();
}

ChainDynamicsController::HistorySnapshot ChainDynamicsController::snapshotFromMetadata(const std::string& cardKey,
                                                                                     const EngineJSON& metadata) {
  if (!graph_.value()) throw ChainDynamicsError("The Chain graph is unavailable.");
  const ChainDynamicsRestoration restoration = domain_->restoration(cardKey, metadata, *graph_.value());
  ChainDynamicsInputs inputs = restoration.inputs;
  const CardState* current = stateOf(cardKey);
  // The metadata is not used as a source for the distribution; the live card's one is taken, as in
  // applyHistorySnapshot.
  inputs.startingDistribution = current ? current->inputs.startingDistribution : std::nullopt;
  if (cardKey == "n-step")
    if (const auto steps = textMember(metadata, "stepsText")) inputs.stepsText = *steps;
  if (cardKey == "mixing")
    if (const auto epsilon = textMember(metadata, "epsilonText")) inputs.epsilonText = *epsilon;
  HistorySnapshot snapshot;
  snapshot.inputs = std::move(inputs);
  snapshot.metadata = metadata;
  snapshot.signature = domain_->graphSignature(cardKey, *graph_.value());
  // With no value here, an input card recovers its inputs but shows no result until it is
  // calculated again.
  snapshot.identity = HistoryIdentity{metadata, std::nullopt};
  return snapshot;
}

} // namespace zelvora
