#include "Shell/WorkspaceDocumentContent.hpp"

#include <memory>
#include <optional>

#include "Graphs/GraphsDocument.hpp"
#include "Shell/WorkspaceStateChange.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

namespace {

// Each value of `field` after the one delivered at subscription calls `send`. (The field calls a
// copy of the observer with that value, so what the observer remembers is shared.)
template <typename Field>
zelvora::Subscription afterFirst(const Field& field, std::function<void()> send) {
  return field.subscribe([first = std::make_shared<bool>(true), send = std::move(send)](const auto&) {
    if (std::exchange(*first, false)) return;
    send();
  });
}

// The state with its viewport blanked; equal consecutive states and the first one send nothing.
template <typename Field>
zelvora::Subscription stateChanges(const Field& field, std::function<void()> send) {
  using State = std::decay_t<decltype(field.value())>;
  return field.subscribe([change = std::make_shared<WorkspaceStateChange<State>>(), send = std::move(send)](const State& state) {
    if (change->changed(state)) send();
  });
}

// The seven fields both documents publish, in order: state, preview, fit request, message, error
// flag, undo and redo.
template <typename Document>
std::vector<zelvora::Subscription> commonStreams(const Document& document, const std::function<void()>& send) {
  std::vector<zelvora::Subscription> subscriptions;
  subscriptions.push_back(stateChanges(document.state(), send));
  subscriptions.push_back(afterFirst(document.preview(), send));
  subscriptions.push_back(afterFirst(document.fitRequestID(), send));
  subscriptions.push_back(afterFirst(document.message(), send));
  subscriptions.push_back(afterFirst(document.hasError(), send));
  subscriptions.push_back(afterFirst(document.canUndo(), send));
  subscriptions.push_back(afterFirst(document.canRedo(), send));
  return subscriptions;
}

std::vector<zelvora::Subscription> changeStream(const zelvora::ChainWorkspaceDocument& document, const std::function<void()>& send) {
  std::vector<zelvora::Subscription> subscriptions = commonStreams(document, send);
  subscriptions.push_back(afterFirst(document.curveStrength(), send));
  return subscriptions;
}

std::vector<zelvora::Subscription> changeStream(const zelvora::GraphsDocument& document, const std::function<void()>& send) {
  std::vector<zelvora::Subscription> subscriptions = commonStreams(document, send);
  subscriptions.push_back(afterFirst(document.displayOptions(), send));
  subscriptions.push_back(afterFirst(document.liveParameters(), send));
  subscriptions.push_back(afterFirst(document.angularDivisionsDraft(), send));
  return subscriptions;
}

}  // namespace

template <typename Document>
WorkspaceDocumentContent<Document>::WorkspaceDocumentContent(std::shared_ptr<Document> document)
    : document_(std::move(document)) {
  // The subscriptions end with the wrapper, so a later document change never reaches it.
  observation_ = changeStream(*document_, [this] { objectWillChange_.send(); });
}

template class WorkspaceDocumentContent<zelvora::ChainWorkspaceDocument>;
template class WorkspaceDocumentContent<zelvora::GraphsDocument>;
