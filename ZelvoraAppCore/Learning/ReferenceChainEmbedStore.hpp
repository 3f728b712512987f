#pragma once

#include <map>
#include <memory>
#include <string>

#include <qcoro/qcorotask.h>

#include "Concurrency/SharedTask.hpp"
#include "Learning/ReferenceChainEmbedAPIClient.hpp"
#include "Learning/ReferenceChainEmbedState.hpp"
#include "Observation/Published.hpp"

namespace zelvora {

// The saved chains of reference sections, each section's fetched at most once in the store's
// life: a section that failed stays failed. Section identifiers are used exactly as given. Lives
// on the main thread and is made with std::make_shared: its load tasks hold it until they end.
class ReferenceChainEmbedStore : public std::enable_shared_from_this<ReferenceChainEmbedStore> {
public:
  explicit ReferenceChainEmbedStore(ReferenceChainEmbedAPIClient client);
  ReferenceChainEmbedStore(const ReferenceChainEmbedStore&) = delete;
  ReferenceChainEmbedStore& operator=(const ReferenceChainEmbedStore&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  // By section identifier; a section appears once its fetch has ended.
  const Published<std::map<std::string, ReferenceChainEmbedState>>& states() const { return states_; }

  // The section's state; loading when it has none yet.
  ReferenceChainEmbedState state(const std::string& sectionID) const;

  // Starts the section's fetch the first time and waits for it; later calls wait for that same
  // fetch, finished or not, and send nothing. Never fails.
  QCoro::Task<void> load(std::string sectionID);

private:
  QCoro::Task<void> fetch(std::string sectionID);

  ReferenceChainEmbedAPIClient client_;
  std::map<std::string, SharedTask<void>> tasks_;
  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::map<std::string, ReferenceChainEmbedState>> states_{objectWillChange_};
};

} // namespace zelvora
