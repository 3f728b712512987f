/*
 * Loads the catalogue and single problems through shared tasks and publishes the results as
 * states. A load method starts a task only if none is stored, then waits on the stored one; the
 * private fetch methods do the request and set the state. Tasks are never removed, which is what
 * keeps a finished or failed load from being repeated.
 */
#include "Learning/ProblemsContentStore.hpp"

#include <algorithm>

#include "Learning/LearningLoadOutcome.hpp"

namespace zelvora {

ProblemsContentStore::ProblemsContentStore(ProblemsAPIClient client) : client_(std::move(client)) {}

QCoro::Task<void> ProblemsContentStore::loadCatalog() {
  if (!catalogTask_)
    catalogTask_ = SharedTask<void>::start([self = shared_from_this()](std::stop_token) { return self->fetchCatalog(); });
  const SharedTask<void> task = catalogTask_;
  auto ended = task.value();
  co_await std::move(ended);
}

QCoro::Task<void> ProblemsContentStore::loadDetail(std::string slug) {
  if (!detailTasks_.contains(slug)) {
    // Loading is published before the task starts, so an outcome that arrives at once is not
    // overwritten by it.
    setDetail(slug, DetailState::loading());
    detailTasks_[slug] = SharedTask<void>::start(
        [self = shared_from_this(), slug](std::stop_token) { return self->fetchDetail(slug); });
  }
  const SharedTask<void> task = detailTasks_.at(slug);
  auto ended = task.value();
  co_await std::move(ended);
}

QCoro::Task<void> ProblemsContentStore::fetchCatalog() {
  // The optional tells a failed request from a catalogue that loaded with no entries.
  std::optional<std::vector<ProblemCatalogEntry>> entries;
  try {
    auto fetching = client_.fetchCatalog();
    entries = co_await std::move(fetching);
  } catch (...) {
    // The catalogue stays failed for the store's life.
  }
  catalogState_ = entries ? CatalogState::loaded(std::move(*entries)) : CatalogState::failed();
}

QCoro::Task<void> ProblemsContentStore::fetchDetail(std::string slug) {
  auto loading = learningLoadOutcome<DetailState, ProblemsAPIClientError>(client_.fetchProblem(slug));
  setDetail(slug, co_await std::move(loading));
}

// Copies the map, changes one slug and assigns the whole map back, so the change passes through
// the Published value's assignment.
void ProblemsContentStore::setDetail(const std::string& slug, DetailState state) {
  auto details = details_.value();
  details[slug] = std::move(state);
  details_ = std::move(details);
}

std::vector<ProblemCatalogEntry> ProblemsContentStore::catalogEntries() const { return catalogState_->entries; }

std::vector<ProblemRecord> ProblemsContentStore::catalogRecords() const {
  std::vector<ProblemRecord> records;
  for (const ProblemCatalogEntry& entry : catalogState_->entries) records.push_back(entry.record());
  return records;
}

// Scans in answer order and tests both fields of an entry before moving on, so an earlier slug
// match wins over a later uuid match.
std::optional<ProblemCatalogEntry> ProblemsContentStore::catalogEntry(std::string_view key) const {
  const auto& entries = catalogState_->entries;
  const auto found =
      std::ranges::find_if(entries, [key](const ProblemCatalogEntry& entry) { return entry.uuid == key || entry.slug == key; });
  if (found == entries.end()) return std::nullopt;
  return *found;
}

} // namespace zelvora
