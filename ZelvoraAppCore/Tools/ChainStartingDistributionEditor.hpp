#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainPoint.hpp"
#include "Engine/EngineJSON.hpp"
#include "Observation/Published.hpp"
#include "Tools/ChainStartingDraft.hpp"
#include "Tools/ChainStartingMass.hpp"

namespace zelvora {

class ChainWorkspaceTools;

// The model of the starting-distribution panel: a draft with one entry per state, one selected
// state whose mass is typed, a preview of the chain and the rule that the panel may not close over
// unapplied changes. Failures never reach the caller; they show as `error`. Main thread only.
class ChainStartingDistributionEditor {
public:
  ChainStartingDistributionEditor(::ChainCanvasSnapshot graph, std::optional<std::vector<ChainStartingMass>> candidate,
                                  std::shared_ptr<ChainWorkspaceTools> tools, std::optional<EngineJSON> parameterOverrides);
  ChainStartingDistributionEditor(const ChainStartingDistributionEditor&) = delete;
  ChainStartingDistributionEditor& operator=(const ChainStartingDistributionEditor&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<std::optional<ChainStartingDraft>>& draft() const { return draft_; }
  const Published<std::optional<::ChainCanvasSnapshot>>& previewGraph() const { return previewGraph_; }
  const Published<std::optional<::ChainBounds>>& graphBounds() const { return graphBounds_; }
  const Published<std::optional<std::string>>& selectedID() const { return selectedID_; }
  // The views read and write the focus of the mass input.
  Published<bool>& fieldFocused() { return fieldFocused_; }
  const Published<std::string>& error() const { return error_; }
  // Refused dismissals; only grows.
  const Published<int>& attention() const { return attention_; }

  // Builds the preview, the bounds and the first draft.
  void load();
  std::optional<ChainStartingDraft::Entry> selectedEntry() const;
  // The state texts differ from those at load (numerators and names are not compared).
  bool hasChanges() const;
  bool canApply() const;
  // The names of the chain's parameters, for the mass input; empty for an unreadable chain.
  std::vector<std::string> parameterNames() const;
  // Selects a state of the chain (not a missing one) and focuses the input.
  bool select(const std::string& stateID);
  void clearSelection();
  // Retypes the selected state's mass.
  void setMass(const std::string& text);
  // Whether the panel may close: the first request ends the editing of a mass, later ones are
  // refused while there are unapplied changes.
  bool requestDismiss();
  // The masses to store, or nothing when they cannot be applied.
  std::optional<std::vector<ChainStartingMass>> apply();

  // One text per entry: state id, U+0000, typed mass, U+0000, "true" or "false" for missing.
  static std::vector<std::string> draftSources(const ChainStartingDraft& draft);

private:
  ::ChainGraph chainGraph() const;

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::optional<ChainStartingDraft>> draft_{objectWillChange_};
  Published<std::optional<::ChainCanvasSnapshot>> previewGraph_{objectWillChange_};
  Published<std::optional<::ChainBounds>> graphBounds_{objectWillChange_};
  Published<std::optional<std::string>> selectedID_{objectWillChange_};
  Published<bool> fieldFocused_{objectWillChange_, false};
  Published<std::string> error_{objectWillChange_, ""};
  Published<int> attention_{objectWillChange_, 0};
  ::ChainCanvasSnapshot graph_;
  std::optional<std::vector<ChainStartingMass>> candidate_;
  std::shared_ptr<ChainWorkspaceTools> tools_;
  std::optional<EngineJSON> parameterOverrides_;
  std::vector<std::string> openingSources_;
};

} // namespace zelvora
