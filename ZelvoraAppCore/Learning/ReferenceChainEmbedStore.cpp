/*
 * Keeps one shared fetch per section and publishes its outcome. A first load starts the task,
 * fetch turns its result or exception into a state, and callers read that state afterwards.
 */
#include "Learning/ReferenceChainEmbedStore.hpp"

#include <optional>
#include <vector>

namespace zelvora {

ReferenceChainEmbedStore::ReferenceChainEmbedStore(ReferenceChainEmbedAPIClient client) : client_(std::move(client)) {}

ReferenceChainEmbedState ReferenceChainEmbedStore::state(const std::string& sectionID) const {
  const auto found = states_->find(sectionID);
  return found == states_->end() ? ReferenceChainEmbedState::loading() : found->second;
}

QCoro::Task<void> ReferenceChainEmbedStore::load(std::string sectionID) {
  // Entries are never removed from tasks_, which is why a failed section is not fetched again.
  if (!tasks_.contains(sectionID))
    tasks_[sectionID] = SharedTask<void>::start(
        [self = shared_from_this(), sectionID](std::stop_token) { return self->fetch(sectionID); });
  const SharedTask<void> task = tasks_.at(sectionID);
  auto ended = task.value();
  co_await std::move(ended);
}

QCoro::Task<void> ReferenceChainEmbedStore::fetch(std::string sectionID) {
  // Stays unset only on failure; an empty answer still counts as loaded.
  std::optional<std::vector<ReferenceSavedChain>> chains;
  try {
    auto fetching = client_.fetchChains(sectionID);
    chains = co_await std::move(fetching);
  } catch (...) {
    // No detail is kept: the section is failed.
  }
  auto states = states_.value();
  states[sectionID] = chains ? ReferenceChainEmbedState::loaded(std::move(*chains)) : ReferenceChainEmbedState::failed();
  states_ = std::move(states);
}

} // namespace zelvora
