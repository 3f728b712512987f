/*
 * Takes one window's chain and graphs workspaces from construction through loading to teardown,
 * and lists them for close questions. The chain model exists from the constructor on, the graphs
 * model only once load has built it, so other code allows for its absence. loaded_ and tornDown_
 * are never lowered here: each step runs once, and loading after teardown does nothing. Teardown
 * stops both workspaces first, then waits for the simulation in a task kept in a process-wide
 * list, which waitForTeardowns drains.
 */
#include "Window/WorkspaceWindowModel.hpp"

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <exception>
#include <vector>

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/SharedTask.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Graphs/GraphsSource.hpp"
#include "Graphs/GraphsWorkspaceDraftStore.hpp"
#include "Graphs/GraphsWorkspaceSessions.hpp"
#include "Library/NativeStorageDirectory.hpp"
#include "Library/SharedStores.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Text/CanvasTextMetrics.hpp"

namespace {

// The teardowns still waiting for their simulation; each holds its window model until it ends.
std::vector<zelvora::SharedTask<void>>& tearingDown() {
  static std::vector<zelvora::SharedTask<void>> teardowns;
  return teardowns;
}

}  // namespace

std::shared_ptr<WorkspaceWindowModel> WorkspaceWindowModel::make(Environment environment) {
  // The model has to be owned by a shared_ptr, since teardown calls shared_from_this and
  // closeGroup calls weak_from_this.
  return std::make_shared<WorkspaceWindowModel>(MadeByMake{}, std::move(environment));
}

WorkspaceWindowModel::WorkspaceWindowModel(MadeByMake, Environment environment) : environment_(std::move(environment)) {
  chain_ = NativeChainWorkspaceModel::make(zelvora::sharedChainLibraryStore(), zelvora::sharedSimulationExperimentStore(),
                                           environment_.chain);
}

QString WorkspaceWindowModel::name(Workspace workspace) { return workspace == Workspace::chain ? "chain" : "graphs"; }

void WorkspaceWindowModel::load() {
  if (loaded_ || tornDown_) return;
  // Raised before the work, so a failed graphs build is not tried again by a second load.
  loaded_ = true;
  chain_->start(environment_.chain.bundle);
  try {
    buildGraphs();
  } catch (...) {
    // The chain workspace has already started and carries on; a build that throws before graphs_
    // is assigned leaves it empty, with the error's text kept.
    graphsError_ = zelvora::errorDescription(std::current_exception());
  }
}

void WorkspaceWindowModel::buildGraphs() {
  auto source = std::make_shared<zelvora::GraphsSource>(&CanvasTextMetrics::maximumWidth);
  auto document = std::make_shared<zelvora::GraphsDocument>(source, zelvora::GraphsDocument::starter, false);
  const std::filesystem::path directory = zelvora::nativeStorageDirectory();
  // The draft is restored into the document before a model is made on it. With no draft the model
  // gets no preferences and a canvas that is not expanded.
  const std::optional<zelvora::GraphsWorkspaceDraft> draft = zelvora::GraphsWorkspaceDraftStore::restoreFirstSession(document, directory);
  std::shared_ptr<GraphsWorkspaceModel> graphs =
      GraphsWorkspaceModel::make(document, draft ? std::optional(draft->preferences) : std::nullopt, draft && draft->canvasExpanded,
                                 environment_.graphs);
  graphs_ = graphs;
  // A size policy set before the graphs model existed is applied to it now.
  if (windowSizePolicy_) graphs->applyWindowSize(windowSizePolicy_->width, windowSizePolicy_->height);
}

QCoro::Task<void> WorkspaceWindowModel::teardown() {
  if (tornDown_) co_return;
  // Raised before the first await, so a second call returns at once, without waiting for the
  // shutdown; waitForTeardowns is the way to wait for that.
  tornDown_ = true;
  chain_->stop();
  // Null when load was not called or the graphs build failed; the chain's part of the teardown
  // runs either way.
  if (const std::shared_ptr<GraphsWorkspaceModel>& graphs = *graphs_) {
    graphs->coordinates().cancelPendingRequest();
    if (graphs->library()) graphs->library()->cancelSave();
    graphs->properties().close();
    graphs->observations.clear();
    zelvora::GraphsWorkspaceSessions::unregisterDocument(graphs->document());
  }

  // The chain workspace's stop shuts its simulator down on the next turn; the controller's shutdown
  // is one shared task, so waiting for it here waits for that one.
  const zelvora::SharedTask<void> waiting =
      zelvora::SharedTask<void>::start([self = shared_from_this()](std::stop_token) -> QCoro::Task<void> {
        auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(sleeping);
        if (const std::shared_ptr<zelvora::NativeSimulationController> simulation = self->chain_->simulation()) {
          QCoro::Task<void> shutdown = simulation->shutdown();
          try {
            co_await std::move(shutdown);
          } catch (const std::exception& error) {
            // The error is logged and goes no further, so the task ends normally and those waiting
            // for it carry on.
            qWarning("[Window] The simulation did not shut down cleanly: %s", error.what());
          }
        }
      });
  // Listed before the await, so waitForTeardowns can find the task while it runs.
  tearingDown().push_back(waiting);
  QCoro::Task<void> ended = waiting.value();
  co_await std::move(ended);
  // waitForTeardowns may have erased the same task already; erasing by value then finds nothing
  // and does no harm.
  std::erase(tearingDown(), waiting);
}

QCoro::Task<void> WorkspaceWindowModel::waitForTeardowns() {
  // The list can change during the await, so the task is copied and the front read anew each
  // round. Teardowns that begin meanwhile are waited for too.
  while (!tearingDown().empty()) {
    const zelvora::SharedTask<void> first = tearingDown().front();
    QCoro::Task<void> ended = first.value();
    co_await std::move(ended);
    std::erase(tearingDown(), first);
  }
}

const std::shared_ptr<WorkspaceCloseGroup>& WorkspaceWindowModel::closeGroup() {
  if (closeGroup_) return closeGroup_;
  // The model holds the group, so a strong capture here would make a cycle that keeps both alive.
  // The participants are gathered when the lambda runs and reflect the graphs model and selection
  // of that moment.
  closeGroup_ = WorkspaceCloseGroup::make([weak = weak_from_this()] {
    std::vector<WorkspaceCloseGroup::Participant> participants;
    const std::shared_ptr<WorkspaceWindowModel> model = weak.lock();
    if (!model) return participants;
    const auto activation = [weak](Workspace workspace) {
      return [weak, workspace] {
        if (const auto model = weak.lock()) model->select(workspace);
      };
    };
    participants.push_back({model->chain_, activation(Workspace::chain)});
    if (const std::shared_ptr<GraphsWorkspaceModel>& graphs = *model->graphs_) {
      WorkspaceCloseGroup::Participant entry{graphs, activation(Workspace::graphs)};
      // The selected workspace comes first: with graphs selected the order is graphs, chain;
      // otherwise it is chain, graphs.
      if (*model->selected_ == Workspace::graphs)
        participants.insert(participants.begin(), std::move(entry));
      else
        participants.push_back(std::move(entry));
    }
    return participants;
  });
  return closeGroup_;
}
