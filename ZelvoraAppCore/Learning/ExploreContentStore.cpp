/*
 * Loads the Explore snapshot and the topic pages as shared tasks and publishes their progress as
 * states. Session changes, the first start and the daily reset all lead to refresh, which prepares
 * the state and starts load; load alone settles the result. Topic pages take a separate path, one
 * task per slug, outside the generation counter. Members are read again after a suspension because
 * other calls may have changed them meanwhile.
 */
#include "Learning/ExploreContentStore.hpp"

#include <utility>

#include "Account/AccountAPIClient.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Learning/LearningLoadOutcome.hpp"
#include "Simulation/NativeSimulationPlaybackClock.hpp"
#include "Web/InternetDateTime.hpp"

namespace zelvora {

namespace {

// The signed-in user's name; empty when signed out.
std::string identityOf(const std::optional<AccountSession>& session) {
  // The active user goes before the plain user. An authenticated session with neither gives the
  // same empty name as a signed-out one.
  if (!session || !session->authenticated) return {};
  if (session->activeUser) return session->activeUser->username;
  if (session->user) return session->user->username;
  return {};
}

} // namespace

ExploreContentStore::ExploreContentStore(ExploreAPIClient client, std::shared_ptr<AccountAPIClient> accountClient,
                                         std::function<Clock::time_point()> now)
    : client_(std::move(client)), accountClient_(std::move(accountClient)), now_(std::move(now)) {}

QCoro::Task<void> ExploreContentStore::start() {
  if (!started_) {
    // Set before the first suspension, so an overlapping start takes the waiting path instead of
    // loading twice.
    started_ = true;
    auto refreshing = refresh(false);
    co_await std::move(refreshing);
    co_return;
  }
  // The copy keeps this task even if a refresh replaces loadTask_ during the wait; that newer load
  // is not waited for.
  if (const SharedTask<void> task = loadTask_) {
    auto ended = task.value();
    co_await std::move(ended);
  }
}

QCoro::Task<void> ExploreContentStore::refresh(bool resetting) {
  // An explicit refresh counts as the start, so a later start only waits.
  started_ = true;
  const std::int64_t generation = ++generation_;
  // Must be decided before the state changes, and is handed to the load so that a failure knows
  // whether content stayed on screen.
  const bool keptContent = !resetting && state_->kind == State::Case::loaded;
  if (!keptContent) state_ = State::loading();
  refreshError_ = std::nullopt;
  isRefreshing_ = true;
  const SharedTask<void> task = SharedTask<void>::start(
      [self = shared_from_this(), generation, keptContent](std::stop_token) { return self->load(generation, keptContent); });
  loadTask_ = task;
  // Waits for this call's own load. When a newer refresh has taken over, this may return while
  // isRefreshing_ is still true.
  auto ended = task.value();
  co_await std::move(ended);
}

QCoro::Task<void> ExploreContentStore::load(std::int64_t generation, bool keptContent) {
  std::optional<ExploreSnapshot> snapshot;
  try {
    if (accountClient_) {
      auto fetching = accountClient_->fetchExploreSnapshot();
      snapshot = co_await std::move(fetching);
    } else {
      auto fetching = client_.fetchSnapshot();
      snapshot = co_await std::move(fetching);
    }
  } catch (...) {
    // Reported through the state below, or not at all when superseded.
  }
  // If generation 2 began while load 1 was fetching, load 1 stops here with its result or failure,
  // and the flag stays set for load 2.
  if (generation_ != generation) co_return;
  if (snapshot) state_ = State::loaded(std::move(*snapshot));
  else if (!keptContent) state_ = State::failed();
  else refreshError_ = std::string(refreshFailureMessage);
  isRefreshing_ = false;
}

QCoro::Task<void> ExploreContentStore::updateSession(std::optional<AccountSession> session) {
  const std::string identity = identityOf(session);
  // The first call has no stored identity and goes on to start, even for a signed-in user. Later,
  // going from an empty name to "a", or from "a" to "b", resets the content.
  if (sessionIdentity_ && *sessionIdentity_ != identity) {
    // Stored before the refresh is awaited, so a repeated call with the same user joins the
    // running load rather than resetting again.
    sessionIdentity_ = identity;
    // The previous account's content goes at once.
    auto refreshing = refresh(true);
    co_await std::move(refreshing);
    co_return;
  }
  sessionIdentity_ = identity;
  auto starting = start();
  co_await std::move(starting);
}

QCoro::Task<void> ExploreContentStore::loadTopic(std::string slug) {
  if (!topicTasks_.contains(slug)) {
    // Loading is set before the task starts, so it cannot overwrite the task's result. The task
    // stays in the map once it ends, so later calls start no second fetch, whatever the outcome.
    setTopic(slug, TopicState::loading());
    topicTasks_[slug] =
        SharedTask<void>::start([self = shared_from_this(), slug](std::stop_token) { return self->fetchTopic(slug); });
  }
  const SharedTask<void> task = topicTasks_.at(slug);
  auto ended = task.value();
  co_await std::move(ended);
}

QCoro::Task<void> ExploreContentStore::fetchTopic(std::string slug) {
  // Always the public client: topic pages carry nothing of the user.
  auto loading = learningLoadOutcome<TopicState, ExploreAPIClientError>(client_.fetchTopicPage(slug));
  setTopic(slug, co_await std::move(loading));
}

// Changes a copy of the map and assigns it back whole; the other slugs keep their states.
void ExploreContentStore::setTopic(const std::string& slug, TopicState state) {
  auto topics = topics_.value();
  topics[slug] = std::move(state);
  topics_ = std::move(topics);
}

QCoro::Task<void> ExploreContentStore::refreshIfResetPassed(Clock::time_point now) {
  if (state_->kind != State::Case::loaded) co_return;
  const std::string resetsAtUtc = state_->snapshot->daily.resetsAtUtc;
  if (attemptedReset_ == resetsAtUtc) co_return;
  const std::optional<Clock::time_point> reset = InternetDateTime::parse(resetsAtUtc);
  // A reset exactly equal to now counts as passed.
  if (!reset || *reset > now) co_return;
  // Recorded before the refresh, so a failed attempt, or a new snapshot with the same reset text,
  // does not lead to another request for it.
  attemptedReset_ = resetsAtUtc;
  auto refreshing = refresh(false);
  co_await std::move(refreshing);
}

QCoro::Task<void> ExploreContentStore::waitForDailyReset(std::string resetsAtUtc, std::stop_token stopToken) {
  const std::optional<Clock::time_point> reset = InternetDateTime::parse(resetsAtUtc);
  if (!reset) co_return;
  // The store outlives the sleep, whoever else lets go of it.
  const std::shared_ptr<ExploreContentStore> self = shared_from_this();
  // In seconds of each side: the two instants may lie further apart than the clock's span.
  using Seconds = std::chrono::duration<double>;
  const Seconds wait = Seconds(reset->time_since_epoch()) - Seconds(now_().time_since_epoch());
  // A reset already reached skips the sleep and goes straight to the check below.
  if (wait.count() > 0) {
    try {
      auto sleeping = NativeSimulationPlaybackClock::system()->sleep(wait.count(), stopToken);
      co_await std::move(sleeping);
    } catch (const CancellationError&) {
      co_return;
    }
  }
  // Catches a token stopped without the sleep throwing, for instance when there was no sleep at
  // all.
  if (stopToken.stop_requested()) co_return;
  // The check looks at the shown snapshot's reset, not at the text waited for, so nothing is
  // fetched if a refresh meanwhile brought a later reset.
  auto refreshing = refreshIfResetPassed(now_());
  co_await std::move(refreshing);
}

} // namespace zelvora
