/*
 * Keeps the parameter panel and the chain document in agreement by way of the native live
 * evaluation. reload follows changes made to the document, while edit sends a change from the
 * panel and applies the result. Both end by remembering the graph, records and coupling last seen,
 * which lets the next reload skip an evaluation that would bring nothing new.
 */
#include "Workspace/ChainWorkspaceLiveController.hpp"

namespace zelvora {

ChainWorkspaceLiveController::ChainWorkspaceLiveController(ChainWorkspaceSource& source, ChainWorkspaceDocument& document,
                                                           std::function<void()> onDocumentChanged)
    : source_(source), document_(document), onDocumentChanged_(std::move(onDocumentChanged)) {}

void ChainWorkspaceLiveController::remember() {
  const ChainWorkspaceDocument::State& state = *document_.state();
  liveGraphJSON_ = state.graph->graphJSON;
  liveRecords_ = state.liveParameters;
  liveCoupling_ = state.graphCoupling;
}

void ChainWorkspaceLiveController::reload() {
  const ChainWorkspaceDocument::State& state = *document_.state();
  if (liveGraphJSON_ && *liveGraphJSON_ == state.graph->graphJSON && liveRecords_ == state.liveParameters &&
      liveCoupling_ == state.graphCoupling)
    return;
  const bool live = state.graphCoupling.has_value() || declaresParameters(state.graph->graphJSON);
  if (!live) {
    // An empty list is not replaced by another, so nothing is published without a change.
    if (!parameters_->empty()) parameters_ = std::vector<ChainWorkspaceLiveParameter>{};
  } else {
    ChainWorkspaceLiveResult result;
    try {
      result = source_.native().liveResult(state.graph->graphJSON, state.liveParameters, state.graphCoupling, std::nullopt,
                                           document_.displayOptions());
    } catch (const std::exception& error) {
      // Returning without remember() leaves the old state on record, so the next reload tries
      // again.
      document_.reportError(error);
      return;
    }
    document_.applyLiveResult(result, false);
    // Moved last, because applyLiveResult still needs the whole result.
    parameters_ = std::move(result.parameters);
  }
  remember();
}

bool ChainWorkspaceLiveController::declaresParameters(const std::string& graphJSON) {
  // A graph text the chain core cannot read has nothing live to show.
  try {
    return source_.native().declaresParameters(graphJSON);
  } catch (const std::exception&) {
    return false;
  }
}

void ChainWorkspaceLiveController::setParameter(const std::string& name, const std::string& value) { edit(name, value, false); }

// A reset sends an empty value, with the reset flag set to tell it from an edit to empty text.
void ChainWorkspaceLiveController::resetParameter(const std::string& name) { edit(name, "", true); }

void ChainWorkspaceLiveController::setInteraction(bool active) {
  if (active)
    document_.beginLiveInteraction();
  else
    document_.endLiveInteraction();
}

void ChainWorkspaceLiveController::edit(const std::string& name, const std::string& value, bool reset) {
  const ChainWorkspaceDocument::State& state = *document_.state();
  const EngineJSON change(EngineJSON::Object{{"name", EngineJSON(name)}, {"value", EngineJSON(value)}, {"reset", EngineJSON(reset)}});
  ChainWorkspaceLiveResult result;
  try {
    result = source_.native().liveResult(state.graph->graphJSON, state.liveParameters, state.graphCoupling, change,
                                         document_.displayOptions());
  } catch (const std::exception& error) {
    document_.reportError(error);
    return;
  }
  // A refused edit leaves the document, the panel's rows and the remembered state untouched, and
  // reports nothing.
  if (!result.accepted) return;
  document_.applyLiveResult(result, true);
  // Runs after applyLiveResult, so that it records the edited state and a following reload finds
  // no difference.
  remember();
  parameters_ = std::move(result.parameters);
  if (onDocumentChanged_) onDocumentChanged_();
}

} // namespace zelvora
