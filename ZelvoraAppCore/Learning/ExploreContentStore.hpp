#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <qcoro/qcorotask.h>

#include "Account/AccountSession.hpp"
#include "Concurrency/SharedTask.hpp"
#include "Learning/ExploreAPIClient.hpp"
#include "Learning/ExploreSnapshot.hpp"
#include "Learning/ExploreTopicPage.hpp"
#include "Observation/Published.hpp"

namespace zelvora {

class AccountAPIClient;

// The observable model behind the Explore screens: the Explore snapshot, refreshed on demand,
// once when the daily reset has passed and again when the signed-in account changes, and each
// topic page loaded once per slug.
//
// Overlapping refreshes are settled by a generation counter, not by cancellation: every refresh
// takes a new generation, and only the refresh holding the current one may write the state, the
// refresh error or the refreshing flag; superseded loads run to their end and change nothing.
// Failures never reach the callers: they become states and at most one text of the store's own.
// Lives on the main thread and is made with std::make_shared: its tasks hold it until they end.
class ExploreContentStore : public std::enable_shared_from_this<ExploreContentStore> {
public:
  using Clock = std::chrono::system_clock;

  struct State {
    // failed: the last load without shown content failed.
    enum class Case { loaded, loading, failed };
    Case kind = Case::loading;
    // Present when loaded.
    std::optional<ExploreSnapshot> snapshot;

    static State loaded(ExploreSnapshot snapshot) { return {Case::loaded, std::move(snapshot)}; }
    static State loading() { return {Case::loading, std::nullopt}; }
    static State failed() { return {Case::failed, std::nullopt}; }
    friend bool operator==(const State&, const State&) = default;
  };

  struct TopicState {
    // notFound: the service answered 404 for the slug; failed: any other failure.
    enum class Case { loaded, loading, notFound, failed };
    Case kind = Case::loading;
    // Present when loaded.
    std::optional<ExploreTopicPage> page;

    static TopicState loaded(ExploreTopicPage page) { return {Case::loaded, std::move(page)}; }
    static TopicState loading() { return {Case::loading, std::nullopt}; }
    static TopicState notFound() { return {Case::notFound, std::nullopt}; }
    static TopicState failed() { return {Case::failed, std::nullopt}; }
    friend bool operator==(const TopicState&, const TopicState&) = default;
  };

  // The one text the store shows of its own.
  static constexpr auto refreshFailureMessage = "Could not refresh Explore.";

  // With an account client the snapshot is fetched through it, signed in; topic pages always come
  // from the public client. Nothing is fetched here.
  ExploreContentStore(ExploreAPIClient client, std::shared_ptr<AccountAPIClient> accountClient,
                      std::function<Clock::time_point()> now = &Clock::now);
  ExploreContentStore(const ExploreContentStore&) = delete;
  ExploreContentStore& operator=(const ExploreContentStore&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<State>& state() const { return state_; }
  // Set when a refresh fails while loaded content stays shown; cleared when a refresh starts.
  const Published<std::optional<std::string>>& refreshError() const { return refreshError_; }
  // From the start of a refresh until the latest refresh ends.
  const Published<bool>& isRefreshing() const { return isRefreshing_; }
  // By topic slug.
  const Published<std::map<std::string, TopicState>>& topics() const { return topics_; }

  // The first call refreshes; later ones wait for the latest load, if any.
  QCoro::Task<void> start();
  // A new load generation; waits for its load. Unless resetting, shown content stays shown.
  QCoro::Task<void> refresh(bool resetting);
  // Starts or waits for the first load, or reloads from scratch when the signed-in user changed.
  QCoro::Task<void> updateSession(std::optional<AccountSession> session);
  // Loads the slug's topic page the first time it is asked for; later calls wait for that load.
  QCoro::Task<void> loadTopic(std::string slug);
  // Refreshes, keeping the snapshot shown, when the shown snapshot's daily reset is not after
  // now; at most once per reset text.
  QCoro::Task<void> refreshIfResetPassed(Clock::time_point now);
  // Sleeps on the monotonic clock until the reset instant, then refreshIfResetPassed with the
  // current time. Stopping the token ends the wait and nothing is refreshed.
  QCoro::Task<void> waitForDailyReset(std::string resetsAtUtc, std::stop_token stopToken = {});

private:
  QCoro::Task<void> load(std::int64_t generation, bool keptContent);
  QCoro::Task<void> fetchTopic(std::string slug);
  void setTopic(const std::string& slug, TopicState state);

  ExploreAPIClient client_;
  std::shared_ptr<AccountAPIClient> accountClient_;
  std::function<Clock::time_point()> now_;
  bool started_ = false;
  std::int64_t generation_ = 0;
  SharedTask<void> loadTask_;
  std::map<std::string, SharedTask<void>> topicTasks_;
  std::optional<std::string> attemptedReset_;
  std::optional<std::string> sessionIdentity_;

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<State> state_{objectWillChange_, State::loading()};
  Published<std::optional<std::string>> refreshError_{objectWillChange_};
  Published<bool> isRefreshing_{objectWillChange_, false};
  Published<std::map<std::string, TopicState>> topics_{objectWillChange_};
};

} // namespace zelvora
