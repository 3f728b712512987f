// Sections, cards, the picking of states for an input role and the edits of the selected card's
// inputs.
#include "ChainDynamicsController.hpp"

#include <algorithm>

namespace zelvora {

namespace {

// Empty, or 0 to 999 in ASCII digits without a leading zero.
bool isStepsText(const std::string& text) {
  if (text.empty()) return true;
  if (text.size() > 3) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  // A single 0 passes, while 07 and 00 are refused.
  return text.size() == 1 || text.front() != '0';
}

// Returns a reference into the inputs passed in, so assigning through it edits them. The start
// role has no list and would fall through to the targets, so callers must deal with it first, as
// beginSelection and configureStateLabelEntry do.
std::vector<std::string>& roleList(ChainDynamicsInputs& inputs, ChainDynamicsController::Selection role) {
  using Selection = ChainDynamicsController::Selection;
  switch (role) {
  case Selection::setA: return inputs.setAStateIDs;
  case Selection::setB: return inputs.setBStateIDs;
  case Selection::escapeSet: return inputs.escapeSetStateIDs;
  case Selection::target:
  case Selection::start: break;
  }
  return inputs.targetStateIDs;
}

} // namespace

// Sections keep catalog order and appear once, with the label of their first live card.
std::vector<std::pair<std::string, std::string>> ChainDynamicsController::sections() const {
  std::vector<std::pair<std::string, std::string>> listed;
  for (const ChainDynamicsCard& card : catalog_.value()) {
    if (!card.sectionIsLive) continue;
    const bool seen = std::any_of(listed.begin(), listed.end(),
                                  [&](const auto& section) { return section.first == card.sectionKey; });
    if (!seen) listed.emplace_back(card.sectionKey, card.sectionLabel);
  }
  return listed;
}

bool ChainDynamicsController::selectAdjacentSection(int offset) {
  // False means the step does not apply here: a card is open or the offset is not 1 or -1.
  if (selectedCardKey_.value() || (offset != 1 && offset != -1)) return false;
  const auto live = sections();
  const auto found = std::find_if(live.begin(), live.end(),
                                  [&](const auto& section) { return section.first == sectionKey_.value(); });
  if (found != live.end()) {
    // The index is signed so that stepping back from the first section gives -1 and fails the
    // range check. With three sections, going forward from index 2 gives 3; nothing changes at
    // either end, yet the call still returns true.
    const auto index = (found - live.begin()) + offset;
    if (index >= 0 && index < static_cast<std::ptrdiff_t>(live.size())) selectSection(live[static_cast<std::size_t>(index)].first);
  }
  return true;
}

void ChainDynamicsController::selectSection(const std::string& key) {
  const bool known = std::any_of(catalog_->begin(), catalog_->end(), [&](const ChainDynamicsCard& card) {
    return card.sectionKey == key && card.sectionIsLive;
  });
  if (!known) return;
  // Closes an open card first; with no card given, setSelectedCard leaves the section to the line
  // below.
  setSelectedCard(std::nullopt);
  sectionKey_ = key;
}

void ChainDynamicsController::setSelectedCard(std::optional<std::string> key) {
  std::optional<ChainDynamicsCard> card;
  if (key) {
    for (const ChainDynamicsCard& candidate : catalog_.value())
      if (candidate.cardKey == *key) card = candidate;
    // An unknown or inactive card leaves the selection, the picking and the error as they were.
    if (!card || !card->isLive()) {
      recordHistory();
      return;
    }
  }
  const std::optional<std::string> previous = selectedCardKey_.value();
  // Selecting the open card again must not cancel its calculation or clear the active history
  // field.
  if (key != previous) {
    calculatorHistory_.clearActiveField();
    if (previous) cancelCalculation(*previous, false);
  }
  // Picking ends here without applyDraft, so leaving a card does not commit an unfinished set.
  // finishSelection is the path that does.
  endPicking();
  // recordHistory works on the selected card, so this call files the card being left and the one
  // at the end files the card being opened. The assignment has to stay between them.
  recordHistory();
  selectedCardKey_ = key;
  if (card) sectionKey_ = card->sectionKey;
  error_ = std::nullopt;
  recordHistory();
}

void ChainDynamicsController::openCard(const std::string& cardKey, const ChainDynamicsInputs& inputs) {
  const auto card = std::find_if(catalog_->begin(), catalog_->end(),
                                 [&](const ChainDynamicsCard& candidate) { return candidate.cardKey == cardKey; });
  if (card == catalog_->end() || !card->isLive()) return;
  cancelCalculation(cardKey, false);
  const CardState* current = stateOf(cardKey);
  // Equal inputs keep the existing value and result; different ones clear both, because they would
  // no longer match.
  if (current != nullptr && current->inputs == inputs) {
    setSelectedCard(cardKey);
    return;
  }
  if (current != nullptr) {
    CardState state = *current;
    state.inputs = inputs;
    state.value.reset();
    state.result.reset();
    state.message.clear();
    state.restoreCalculationPending = false;
    storeState(cardKey, std::move(state));
  }
  // The earlier card is still selected at this point, so this records that card's history;
  // setSelectedCard then records the opened one.
  reportMetadataChange();
  setSelectedCard(cardKey);
}

// Starts picking for a role, or ends it when the role is already active. Moving to another role
// commits the current draft through finishSelection first, and a running card accepts no picking.
void ChainDynamicsController::beginSelection(Selection role) {
  if (selectedCardState().isRunning) {
    recordHistory();
    return;
  }
  if (activeSelection_.value() == role) {
    // Picking the same role again ends the picking.
    finishSelection();
    recordHistory();
    return;
  }
  if (activeSelection_.value()) finishSelection();
  if (selectedCardKey_.value())
    if (const CardState* current = stateOf(*selectedCardKey_.value())) {
      CardState state = *current;
      state.restoreCalculationPending = false;
      storeState(*selectedCardKey_.value(), std::move(state));
    }
  activeSelection_ = role;
  // A start state is committed by the first accepted pick, so it needs no draft. The set roles
  // begin with the stored list, which lets picks add to it or remove from it.
  if (role == Selection::start) {
    draftStateIDs_ = std::nullopt;
  } else {
    ChainDynamicsInputs inputs = selectedCardState().inputs;
    draftStateIDs_ = roleList(inputs, role);
  }
  recordHistory();
}

void ChainDynamicsController::finishSelection() {
  // For the start role the draft is empty, so nothing is written and picking simply ends.
  if (draftStateIDs_.value() && activeSelection_.value()) applyDraft(*activeSelection_.value(), *draftStateIDs_.value());
  endPicking();
  recordHistory();
}

// Asks the same presentation the canvas draws, so a state marked as inert there is also refused
// here. A state missing from the graph counts as not inert, which is why selectState checks for it
// separately.
bool ChainDynamicsController::isInert(const std::string& stateID) {
  const NativeChainCanvasPresentation presentation = graphPresentation(clock_->mediaTime());
  const auto found = presentation.nodeAnnotations.find(stateID);
  return found != presentation.nodeAnnotations.end() && found->second.isInert;
}

// Accepts a state if it is in the graph, a role is active and the state is not inert. A refused
// pick still refreshes the history and returns focus to the label entry.
void ChainDynamicsController::selectState(const std::string& stateID) {
  const auto& snapshot = graph_.value();
  const bool known = snapshot && std::any_of(snapshot->nodes.begin(), snapshot->nodes.end(),
                                             [&](const auto& node) { return node.id == stateID; });
  if (known && activeSelection_.value() && !isInert(stateID)) {
    if (*activeSelection_.value() == Selection::start) {
      setStartState(stateID);
      endPicking();
      recordHistory();
    } else {
      std::vector<std::string> draft = draftStateIDs_.value().value_or(std::vector<std::string>{});
      if (const auto found = std::find(draft.begin(), draft.end(), stateID); found != draft.end()) draft.erase(found);
      else draft.push_back(stateID);
      // The draft is rebuilt in graph order, so the order of picks leaves no trace: on nodes a, b,
      // c, picking c and then a gives {a, c}. Equal sets therefore compare equal when the draft is
      // applied to the inputs.
      std::vector<std::string> ordered;
      for (const auto& node : graph_.value()->nodes)
        if (std::find(draft.begin(), draft.end(), node.id) != draft.end()) ordered.push_back(node.id);
      if (selectedCardKey_.value())
        if (const CardState* current = stateOf(*selectedCardKey_.value())) {
          CardState state = *current;
          // The value is cleared on the first change to a draft, although the stored inputs change
          // only when the picking is finished.
          state.value.reset();
          state.result.reset();
          state.restoreCalculationPending = false;
          storeState(*selectedCardKey_.value(), std::move(state));
        }
      draftStateIDs_ = std::move(ordered);
    }
  }
  recordHistory();
  stateLabelEntry_.requestFocus();
}

// The common path for input edits: the change runs on a copy, and the comparison decides what
// follows. Writing the same text again keeps the result and sends no report, while a real change
// clears value, result and message. Without a selected card, or while it runs, the edit is
// dropped.
void ChainDynamicsController::editSelectedInputs(const std::function<void(ChainDynamicsInputs&)>& change) {
  if (!selectedCardKey_.value()) return;
  const std::string key = *selectedCardKey_.value();
  const CardState* current = stateOf(key);
  if (current == nullptr || current->isRunning) return;
  CardState state = *current;
  ChainDynamicsInputs inputs = state.inputs;
  change(inputs);
  const bool changed = inputs != state.inputs;
  state.inputs = std::move(inputs);
  if (changed) {
    state.value.reset();
    state.result.reset();
    state.message.clear();
    state.restoreCalculationPending = false;
  }
  storeState(key, std::move(state));
  if (changed) reportMetadataChange();
}

void ChainDynamicsController::setStartState(const std::string& stateID) {
  editSelectedInputs([&](ChainDynamicsInputs& inputs) { inputs.startStateID = stateID; });
}

void ChainDynamicsController::applyDraft(Selection role, std::vector<std::string> stateIDs) {
  editSelectedInputs([&](ChainDynamicsInputs& inputs) { roleList(inputs, role) = std::move(stateIDs); });
}

void ChainDynamicsController::setStepsText(const std::string& text) {
  if (!isStepsText(text)) return;
  editSelectedInputs([&](ChainDynamicsInputs& inputs) { inputs.stepsText = text; });
}

void ChainDynamicsController::setEpsilonText(const std::string& text) {
  editSelectedInputs([&](ChainDynamicsInputs& inputs) { inputs.epsilonText = text; });
}

void ChainDynamicsController::setUseStartingDistribution(bool on) {
  // Turning the option on needs a stored distribution; turning it off skips these checks.
  if (on) {
    if (selectedCardReadiness().canUseDistribution == false) return;
    if (!selectedCardState().inputs.startingDistribution) return;
  }
  editSelectedInputs([&](ChainDynamicsInputs& inputs) { inputs.useStartingDistribution = on; });
  endPicking();
  recordHistory();
}

void ChainDynamicsController::setStateOrder(const std::string& order) {
  if ((order != "default" && order != "az") || !selectedCardKey_.value()) return;
  // A running card takes the order too: its result is formatted with it when it arrives.
  if (stateOf(*selectedCardKey_.value()) == nullptr) return;
  // Does not go through editSelectedInputs, which refuses a running card and clears the value on a
  // change; a new order leaves the value as valid as before.
  reformatSelectedCard([&](ChainDynamicsInputs& inputs) { inputs.stateOrder = order; });
}

void ChainDynamicsController::clearSelectedInputs() {
  if (!selectedCardKey_.value()) return;
  const std::string key = *selectedCardKey_.value();
  const CardState* current = stateOf(key);
  if (current == nullptr || current->isRunning) return;
  CardState state = *current;
  // Starts from fresh inputs and carries over the display, the order and the distribution. The
  // distribution stays stored, but whether it is used goes back to the default.
  ChainDynamicsInputs inputs;
  inputs.display = state.inputs.display;
  inputs.stateOrder = state.inputs.stateOrder;
  inputs.startingDistribution = state.inputs.startingDistribution;
  // The mixing card is left with an empty epsilon to be filled in, while other cards get 1/4.
  inputs.epsilonText = key == "mixing" ? "" : "1/4";
  state.inputs = std::move(inputs);
  state.value.reset();
  state.result.reset();
  state.message.clear();
  state.restoreCalculationPending = false;
  storeState(key, std::move(state));
  endPicking();
  recordHistory();
  reportMetadataChange();
}

// Limits typed labels to states that a click would accept as an addition. It runs on each history
// refresh and needs a graph, a selected card and an active role; otherwise the entry is configured
// with no context and no states.
void ChainDynamicsController::configureStateLabelEntry() {
  if (!graph_.value() || !selectedCardKey_.value() || !activeSelection_.value()) {
    stateLabelEntry_.configure(std::nullopt, false, {});
    return;
  }
  const Selection role = *activeSelection_.value();
  ChainDynamicsInputs inputs = displayedInputs();
  // Members of the set being picked are left out, so typing a label can add a state but not remove
  // one. For the start role nothing counts as taken, and the present start may be entered again.
  const std::vector<std::string> taken = role == Selection::start ? std::vector<std::string>{} : roleList(inputs, role);
  std::vector<ChainStateLabelEntry::Node> eligible;
  // Computed once for the whole loop, since isInert would build a full presentation per node.
  const NativeChainCanvasPresentation presentation = graphPresentation(clock_->mediaTime());
  for (const auto& node : graph_.value()->nodes) {
    if (std::find(taken.begin(), taken.end(), node.id) != taken.end()) continue;
    const auto annotation = presentation.nodeAnnotations.find(node.id);
    if (annotation != presentation.nodeAnnotations.end() && annotation->second.isInert) continue;
    eligible.push_back(node);
  }
  // The first argument joins card and role, so the same role on two cards gives different
  // contexts. The flag is true for the roles that collect a set and false for the single start
  // state.
  stateLabelEntry_.configure(*selectedCardKey_.value() + ":" + std::string(rawValue(role)), role != Selection::start,
                             std::move(eligible));
}

} // namespace zelvora
