#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Observation/Published.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceLiveParameter.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"

namespace zelvora {

// Between the live-parameter panel and the chain document: publishes the live parameters of the
// document's chain and turns a change of one into a live edit of the chain, which the document
// draws and records for undo. Failures show in the document. The source and the document must
// outlive it. Main thread only.
class ChainWorkspaceLiveController {
public:
  ChainWorkspaceLiveController(ChainWorkspaceSource& source, ChainWorkspaceDocument& document,
                               std::function<void()> onDocumentChanged);
  ChainWorkspaceLiveController(const ChainWorkspaceLiveController&) = delete;
  ChainWorkspaceLiveController& operator=(const ChainWorkspaceLiveController&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  // The panel's rows, in display order.
  const Published<std::vector<ChainWorkspaceLiveParameter>>& parameters() const { return parameters_; }

  // Brings the parameters up to date with the document; only a changed graph, live records or
  // coupling costs a live evaluation. Never reports a document change.
  void reload();
  void setParameter(const std::string& name, const std::string& value);
  void resetParameter(const std::string& name);
  // Opens or closes the document's live interaction (one undo step for a whole drag).
  void setInteraction(bool active);

private:
  void edit(const std::string& name, const std::string& value, bool reset);
  void remember();
  bool declaresParameters(const std::string& graphJSON);

  ChainWorkspaceSource& source_;
  ChainWorkspaceDocument& document_;
  std::function<void()> onDocumentChanged_;
  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::vector<ChainWorkspaceLiveParameter>> parameters_{objectWillChange_};
  std::optional<std::string> liveGraphJSON_;
  std::optional<EngineJSON> liveRecords_;
  std::optional<EngineJSON> liveCoupling_;
};

} // namespace zelvora
