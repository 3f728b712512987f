#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Concurrency/SharedTask.hpp"
#include "Learning/ProblemCatalogEntry.hpp"
#include "Learning/ProblemRecord.hpp"
#include "Learning/ProblemsAPIClient.hpp"
#include "Observation/Published.hpp"

namespace zelvora {

// The observable model of the public problem catalogue: the catalogue, loaded once, and each
// problem's full record, loaded once per slug. Whatever the outcome, nothing is requested twice
// and nothing is retried; failures become states, never errors. Lives on the main thread and is
// made with std::make_shared: its load tasks hold it until they end.
class ProblemsContentStore : public std::enable_shared_from_this<ProblemsContentStore> {
public:
  struct CatalogState {
    enum class Case { loaded, loading, failed };
    Case kind = Case::loading;
    // The entries in answer order; empty unless loaded.
    std::vector<ProblemCatalogEntry> entries;

    static CatalogState loaded(std::vector<ProblemCatalogEntry> entries) { return {Case::loaded, std::move(entries)}; }
    static CatalogState loading() { return {Case::loading, {}}; }
    static CatalogState failed() { return {Case::failed, {}}; }
    friend bool operator==(const CatalogState&, const CatalogState&) = default;
  };

  struct DetailState {
    // notFound: the service answered 404; failed: any other failure.
    enum class Case { loaded, loading, notFound, failed };
    Case kind = Case::loading;
    // Present when loaded.
    std::optional<ProblemRecord> record;

    static DetailState loaded(ProblemRecord record) { return {Case::loaded, std::move(record)}; }
    static DetailState loading() { return {Case::loading, std::nullopt}; }
    static DetailState notFound() { return {Case::notFound, std::nullopt}; }
    static DetailState failed() { return {Case::failed, std::nullopt}; }
    friend bool operator==(const DetailState&, const DetailState&) = default;
  };

  // Nothing is fetched here.
  explicit ProblemsContentStore(ProblemsAPIClient client);
  ProblemsContentStore(const ProblemsContentStore&) = delete;
  ProblemsContentStore& operator=(const ProblemsContentStore&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<CatalogState>& catalogState() const { return catalogState_; }
  // By problem slug.
  const Published<std::map<std::string, DetailState>>& details() const { return details_; }

  // Loads the catalogue the first time; later calls wait for that one load, finished or not.
  QCoro::Task<void> loadCatalog();
  // Loads one problem the first time its slug is asked for; later calls wait for that load.
  QCoro::Task<void> loadDetail(std::string slug);

  // The loaded entries; empty while loading or after a failure.
  std::vector<ProblemCatalogEntry> catalogEntries() const;
  // The entries as problem records, in the same order.
  std::vector<ProblemRecord> catalogRecords() const;
  // The first entry whose uuid or slug is exactly the key.
  std::optional<ProblemCatalogEntry> catalogEntry(std::string_view key) const;

private:
  QCoro::Task<void> fetchCatalog();
  QCoro::Task<void> fetchDetail(std::string slug);
  void setDetail(const std::string& slug, DetailState state);

  ProblemsAPIClient client_;
  SharedTask<void> catalogTask_;
  std::map<std::string, SharedTask<void>> detailTasks_;
  mutable ObjectWillChangePublisher objectWillChange_;
  Published<CatalogState> catalogState_{objectWillChange_, CatalogState::loading()};
  Published<std::map<std::string, DetailState>> details_{objectWillChange_};
};

} // namespace zelvora
