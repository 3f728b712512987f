/*
 * Runs one editing session over a chain's starting masses. load() comes first: until it has
 * produced a draft, select(), setMass() and apply() change nothing. After that, select() picks a
 * state, and setMass() replaces the whole draft with one recomputed by ChainToolPresentation.
 * hasChanges() compares the draft with the texts recorded at load, and both apply() and
 * requestDismiss() rest on that answer. Standard exceptions from loading, typing or applying end
 * as text in error_.
 */
#include "Tools/ChainStartingDistributionEditor.hpp"

#include <exception>
#include <utility>

#include "Canvas/ChainCanvasBounds.hpp"
#include "Tools/ChainToolPresentation.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"

namespace zelvora {

// Stores its arguments without reading the chain; that waits for load(), where a failure becomes
// error text.
ChainStartingDistributionEditor::ChainStartingDistributionEditor(::ChainCanvasSnapshot graph,
                                                                 std::optional<std::vector<ChainStartingMass>> candidate,
                                                                 std::shared_ptr<ChainWorkspaceTools> tools,
                                                                 std::optional<EngineJSON> parameterOverrides)
    : graph_(std::move(graph)), candidate_(std::move(candidate)), tools_(std::move(tools)),
      parameterOverrides_(std::move(parameterOverrides)) {}

::ChainGraph ChainStartingDistributionEditor::chainGraph() const { return tools_->native().edits().cachedGraph(graph_.graphJSON); }

// Publishes results step by step, so a throw while building the draft leaves the preview and
// bounds in place with draft_ still empty.
void ChainStartingDistributionEditor::load() {
  try {
    previewGraph_ = std::optional<::ChainCanvasSnapshot>(
        tools_->native().snapshotForText(graph_.graphJSON, {graph_.probabilityDisplay, "show", std::nullopt, false}, false));
    graphBounds_ = std::optional<::ChainBounds>(ChainCanvasBounds::zoomedNodeBounds(chainGraph().nodes, 1));
    ChainStartingDraft draft =
        ChainToolPresentation::startingDraft(chainGraph(), candidate_, parameterOverrides_ ? *parameterOverrides_ : EngineJSON());
    // Taken before the draft is moved from on the next line.
    std::vector<std::string> sources = draftSources(draft);
    draft_ = std::optional<ChainStartingDraft>(std::move(draft));
    openingSources_ = std::move(sources);
  } catch (const std::exception& failure) {
    error_ = std::string(failure.what());
  }
}

// Builds the texts that hasChanges() compares, in entry order. The separators keep neighbouring
// fields apart: id "a" with mass "b1" must not look like id "ab" with mass "1".
std::vector<std::string> ChainStartingDistributionEditor::draftSources(const ChainStartingDraft& draft) {
  std::vector<std::string> sources;
  sources.reserve(draft.entries.size());
  for (const ChainStartingDraft::Entry& entry : draft.entries) {
    std::string source = entry.stateId;
    // Appended as a char; the string literal "\0" would count as empty and append nothing.
    source += '\0';
    source += entry.latex;
    source += '\0';
    source += entry.missing ? "true" : "false";
    sources.push_back(std::move(source));
  }
  return sources;
}

// Returns a copy, so the result stays valid when setMass() replaces the draft. An id the draft no
// longer holds gives nothing.
std::optional<ChainStartingDraft::Entry> ChainStartingDistributionEditor::selectedEntry() const {
  if (!*draft_ || !*selectedID_) return std::nullopt;
  for (const ChainStartingDraft::Entry& entry : (*draft_)->entries)
    if (entry.stateId == **selectedID_) return entry;
  return std::nullopt;
}

// Compares texts, not edits or values: typing the opening text again undoes the change, while
// replacing "1/2" by "0.5" counts as one.
bool ChainStartingDistributionEditor::hasChanges() const { return *draft_ && draftSources(**draft_) != openingSources_; }

// hasChanges() is false without a draft, so the dereference after && is not reached on an empty
// optional.
bool ChainStartingDistributionEditor::canApply() const { return hasChanges() && (*draft_)->committable; }

std::vector<std::string> ChainStartingDistributionEditor::parameterNames() const {
  std::vector<std::string> names;
  EngineJSON value;
  try {
    value = EngineJSON::decode(graph_.graphJSON);
  } catch (const std::exception&) {
    return names;
  }
  // The payload is checked before member() is called. Parameters that are not objects, or whose
  // name is not a string, are skipped without dropping the others.
  const EngineJSON* parameters = value.objectPayload() != nullptr ? value.member("parameters") : nullptr;
  if (parameters == nullptr || parameters->arrayPayload() == nullptr) return names;
  for (const EngineJSON& parameter : *parameters->arrayPayload()) {
    const EngineJSON* name = parameter.objectPayload() != nullptr ? parameter.member("name") : nullptr;
    if (name != nullptr && name->stringPayload() != nullptr) names.push_back(*name->stringPayload());
  }
  return names;
}

// On false, the earlier selection and focus stay as they were.
bool ChainStartingDistributionEditor::select(const std::string& stateID) {
  if (!*draft_) return false;
  for (const ChainStartingDraft::Entry& entry : (*draft_)->entries)
    if (entry.stateId == stateID && !entry.missing) {
      selectedID_ = std::optional<std::string>(stateID);
      fieldFocused_ = true;
      return true;
    }
  return false;
}

void ChainStartingDistributionEditor::clearSelection() {
  selectedID_ = std::nullopt;
  fieldFocused_ = false;
}

// The new draft is complete before it is assigned, so a throw keeps the previous draft and changes
// only the error. A success also clears an error left by an earlier step.
void ChainStartingDistributionEditor::setMass(const std::string& text) {
  if (!*draft_ || !*selectedID_) return;
  try {
    ChainStartingDraft updated = ChainToolPresentation::updateStartingMass(chainGraph(), **draft_, **selectedID_, text,
                                                                           parameterOverrides_ ? *parameterOverrides_ : EngineJSON());
    draft_ = std::optional<ChainStartingDraft>(std::move(updated));
    error_ = std::string();
  } catch (const std::exception& failure) {
    error_ = std::string(failure.what());
  }
}

// With a state selected and changes pending, the first call clears the selection and the second
// raises attention_, both returning false. Without changes, the second call returns true.
bool ChainStartingDistributionEditor::requestDismiss() {
  if (*selectedID_) {
    clearSelection();
    return false;
  }
  if (hasChanges()) {
    // A counter gives observers a new value at every refusal, which a flag already set to true
    // could not.
    attention_ = *attention_ + 1;
    return false;
  }
  return true;
}

// Leaves the draft and the opening texts alone, so storing the returned masses is up to the
// caller. An empty result carries a new error text only if validation threw, not if canApply()
// refused.
std::optional<std::vector<ChainStartingMass>> ChainStartingDistributionEditor::apply() {
  if (!canApply()) return std::nullopt;
  try {
    return ChainToolPresentation::validateStartingMasses(chainGraph(), **draft_, parameterOverrides_ ? *parameterOverrides_ : EngineJSON());
  } catch (const std::exception& failure) {
    error_ = std::string(failure.what());
    return std::nullopt;
  }
}

} // namespace zelvora
