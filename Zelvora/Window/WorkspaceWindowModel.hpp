#pragma once
// The model of one window: its chain workspace, made with the window, and its graphs workspace,
// built by the window's one-time load. It records the selected workspace and the last window size,
// tears both workspaces down when the window goes, and answers the window's close and quit
// questions through its close group, the shown workspace first. Made with make(). Main thread only.

#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "Observation/Published.hpp"
#include "Shell/NativeWorkspaceWindowSizePolicy.hpp"
#include "Shell/WorkspaceCloseGroup.hpp"

class WorkspaceWindowModel : public std::enable_shared_from_this<WorkspaceWindowModel> {
 public:
  enum class Workspace { chain, graphs };

  // What the two workspace models reach outside the window. Tests give their own; the application
  // takes the defaults.
  struct Environment {
    NativeChainWorkspaceModel::Environment chain;
    GraphsWorkspaceModel::Environment graphs;
  };

  // Makes the chain workspace model over the process's chain library and experiment stores; starts
  // nothing and reads no file.
  static std::shared_ptr<WorkspaceWindowModel> make(Environment environment = {});
  WorkspaceWindowModel(const WorkspaceWindowModel&) = delete;
  WorkspaceWindowModel& operator=(const WorkspaceWindowModel&) = delete;

  // The workspace's name towards the switch presentation: "chain" or "graphs".
  static QString name(Workspace workspace);

  zelvora::ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const std::shared_ptr<NativeChainWorkspaceModel>& chain() const { return chain_; }
  const zelvora::Published<Workspace>& selected() const { return selected_; }
  void select(Workspace workspace) { selected_ = workspace; }
  // Set once by the load: the graphs workspace, or why it could not be built.
  const zelvora::Published<std::shared_ptr<GraphsWorkspaceModel>>& graphs() const { return graphs_; }
  const zelvora::Published<std::optional<std::string>>& graphsError() const { return graphsError_; }
  bool isLoaded() const { return loaded_; }
  const std::optional<NativeWorkspaceWindowSizePolicy>& windowSizePolicy() const { return windowSizePolicy_; }
  void setWindowSizePolicy(NativeWorkspaceWindowSizePolicy policy) { windowSizePolicy_ = policy; }

  // Starts the chain workspace and builds the graphs workspace, once; never throws. A failure of
  // the graphs part becomes graphsError and leaves the chain workspace working.
  void load();
  // Stops both workspaces, once, and ends when the chain workspace's simulation has shut down; the
  // model stays alive until then (see waitForTeardowns). A load after it does nothing.
  QCoro::Task<void> teardown();
  // Ends when every teardown begun in the process has ended.
  static QCoro::Task<void> waitForTeardowns();

  // The window's close participants, the selected workspace first; built at the first use.
  const std::shared_ptr<WorkspaceCloseGroup>& closeGroup();

 private:
  struct MadeByMake {};

 public:
  WorkspaceWindowModel(MadeByMake, Environment environment);

 private:
  void buildGraphs();

  mutable zelvora::ObjectWillChangePublisher objectWillChange_;
  Environment environment_;
  std::shared_ptr<NativeChainWorkspaceModel> chain_;
  zelvora::Published<Workspace> selected_{objectWillChange_, Workspace::chain};
  zelvora::Published<std::shared_ptr<GraphsWorkspaceModel>> graphs_{objectWillChange_};
  zelvora::Published<std::optional<std::string>> graphsError_{objectWillChange_};
  bool loaded_ = false;
  bool tornDown_ = false;
  std::optional<NativeWorkspaceWindowSizePolicy> windowSizePolicy_;
  std::shared_ptr<WorkspaceCloseGroup> closeGroup_;
};
