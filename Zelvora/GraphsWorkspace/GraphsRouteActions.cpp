/*
 * Carries out the route panels' actions on the workspace model. Where an action ends its route,
 * the document is changed first, then the focus session is marked completed, and the tool is reset
 * last. An exception from the document therefore leaves both session and route as they were.
 */
#include "GraphsWorkspace/GraphsRouteActions.hpp"

#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceModalFocusSession.hpp"

GraphsRouteActions::GraphsRouteActions(std::shared_ptr<GraphsWorkspaceModel> model, WorkspaceModalFocusRegistry* focus)
    : model_(std::move(model)), focus_(focus) {}

void GraphsRouteActions::markCompleted(const QString& modalID) {
  // The registry is held by a QPointer and can be gone by now; a missing or null session is
  // skipped too.
  if (!focus_) return;
  if (const auto session = focus_->sessions.find(modalID); session != focus_->sessions.end() && session->second)
    session->second->completed = true;
}

void GraphsRouteActions::closeRoute() { model_->tool() = std::nullopt; }

void GraphsRouteActions::confirmClear() {
  model_->document().clear();
  markCompleted(QStringLiteral("clear"));
  closeRoute();
}

zelvora::GraphsPreparedBuilder GraphsRouteActions::prepareBuilder(const std::string& kind, const zelvora::EngineJSON& parameters,
                                                                  const zelvora::GraphsSource::RandomSource& random) {
  return model_->document().prepareBuilder(kind, parameters, random);
}

void GraphsRouteActions::generate(const zelvora::GraphsPreparedBuilder& prepared) {
  model_->document().applyBuilder(prepared);
  markCompleted(QStringLiteral("builder"));
  closeRoute();
}

void GraphsRouteActions::exportCompleted() { markCompleted(QStringLiteral("export")); }
