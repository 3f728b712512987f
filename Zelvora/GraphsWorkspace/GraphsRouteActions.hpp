#pragma once
// What the graphs workspace's route panels do to the workspace: clearing the graph, handing the
// builder's preparation and generation to the document, and closing routes with their focus
// sessions marked completed when their work succeeded.

#include <QPointer>
#include <QString>

#include <memory>
#include <string>

#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsSource.hpp"

class GraphsWorkspaceModel;
class WorkspaceModalFocusRegistry;

class GraphsRouteActions {
 public:
  GraphsRouteActions(std::shared_ptr<GraphsWorkspaceModel> model, WorkspaceModalFocusRegistry* focus);

  // "Clear graph?" confirmed: a new graph, session "clear" completed, the route closed.
  void confirmClear();
  // Cancel and the close controls: the route closes, nothing else changes.
  void closeRoute();
  // Throws the document's error back to the builder.
  zelvora::GraphsPreparedBuilder prepareBuilder(const std::string& kind, const zelvora::EngineJSON& parameters,
                                                const zelvora::GraphsSource::RandomSource& random);
  // Applies the prepared graph; only when that succeeds, session "builder" completes and the route
  // closes. Throws the document's error back to the builder, which stays open.
  void generate(const zelvora::GraphsPreparedBuilder& prepared);
  // The export sheet finished: its session completes; the route stays.
  void exportCompleted();

 private:
  void markCompleted(const QString& modalID);

  std::shared_ptr<GraphsWorkspaceModel> model_;
  QPointer<WorkspaceModalFocusRegistry> focus_;
};
