/*
 * Drives an ExploreContentStore against a local HTTP service and checks which answers reach its
 * observable state. A test sets a route for an immediate answer, or lists a path in held so that
 * its answer waits for answerHeld, which fixes the order in which overlapping requests finish. The
 * count of explore requests received shows whether a call reloaded or did nothing. The store's
 * clock reads the fixture's now, so a test passes a daily reset by assigning a new time.
 */
#include "Learning/ExploreContentStore.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <gtest/gtest.h>

#include "Web/EphemeralURLSession.hpp"
#include "Web/InternetDateTime.hpp"
#include "support/EventLoop.hpp"
#include "support/LearningTestAnswers.hpp"
#include "support/RoutedTestService.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::explore_content_store_tests {
namespace {

using namespace std::chrono_literals;
using State = ExploreContentStore::State;
using TopicState = ExploreContentStore::TopicState;
using Response = testing::LocalHttpServer::Response;

constexpr auto explorePath = "/api/explore";

// A missing name leaves that identity out, so a test can set the user and the active user
// independently of each other and of the authenticated flag.
AccountSession sessionOf(bool authenticated, std::optional<std::string> user, std::optional<std::string> activeUser) {
  const auto identity = [](const std::optional<std::string>& name) -> std::optional<AccountIdentity> {
    if (!name) return std::nullopt;
    return AccountIdentity{*name, std::nullopt, std::nullopt, true, false, false};
  };
  return AccountSession{authenticated, identity(user), identity(activeUser), false};
}

class ExploreContentStoreTest : public ::testing::Test {
protected:
  // The default reset lies twelve hours after the time at which the fixture's clock starts, so it
  // has not passed unless a test moves the clock. The date is only a label here, such as "first",
  // that tells which answer was applied.
  Response snapshot(const std::string& dateUtc, const std::string& resetsAtUtc = "2026-01-05T00:00:00Z") {
    return {200, testing::exploreSnapshotAnswer(dateUtc, resetsAtUtc), {}};
  }
  std::size_t explores() const { return service.received(explorePath); }
  // Requests go out while the event loop spins, so a test waits here before it answers a held one.
  // The count has to match exactly: an extra request makes the wait fail.
  void runUntilExplores(std::size_t count) { ASSERT_TRUE(testing::spinUntil([&] { return explores() == count; })); }
  // Gives nothing in any state but loaded, so one comparison with a label checks both the state
  // and the content.
  std::optional<std::string> shownDate() const {
    const State& state = store->state().value();
    if (state.kind != State::Case::loaded) return std::nullopt;
    return state.snapshot->daily.dateUtc;
  }

  // The order of these members matters. The store's initializer reads the service's address, and
  // its clock captures this to read now, so both must be constructed before the store and outlive
  // it.
  testing::RoutedTestService service;
  ExploreContentStore::Clock::time_point now = *InternetDateTime::parse("2026-01-04T12:00:00Z");
  std::shared_ptr<ExploreContentStore> store = std::make_shared<ExploreContentStore>(
      ExploreAPIClient(makeEphemeralURLSession(), service.server.baseURL()), nullptr, [this] { return now; });
};

TEST_F(ExploreContentStoreTest, OnlyTheLatestOfOverlappingRefreshesIsApplied) {
  service.held = {explorePath};
  auto first = store->refresh(false);
  // Each request is awaited before the next refresh starts, so the order in which the service
  // holds them is known.
  runUntilExplores(1);
  auto second = store->refresh(false);
  runUntilExplores(2);
  EXPECT_TRUE(*store->isRefreshing());

  // The first answer arrives first and is dropped.
  service.server.answerHeld(snapshot("first"));
  testing::waitFor(std::move(first));
  EXPECT_EQ(store->state()->kind, State::Case::loading);
  // The dropped answer must not end the refreshing flag, because the newer request is still on its
  // way.
  EXPECT_TRUE(*store->isRefreshing());
  service.server.answerHeld(snapshot("second"));
  testing::waitFor(std::move(second));
  EXPECT_EQ(shownDate(), "second");
  EXPECT_FALSE(*store->isRefreshing());

  // The first answer arrives last and is dropped too.
  auto third = store->refresh(false);
  runUntilExplores(3);
  // The third request is already held at this point, so it stays pending while the fourth is
  // answered at once from its route.
  service.held.clear();
  service.routes[explorePath] = snapshot("fourth");
  testing::waitFor(store->refresh(false));
  EXPECT_EQ(shownDate(), "fourth");
  EXPECT_FALSE(*store->isRefreshing());
  // The stale answer is a 500, so applying it would show up as a refresh error even if the content
  // stayed in place.
  service.server.answerHeld({500, "", {}});
  testing::waitFor(std::move(third));
  EXPECT_EQ(shownDate(), "fourth");
  EXPECT_EQ(*store->refreshError(), std::nullopt);
  EXPECT_FALSE(*store->isRefreshing());
}

TEST_F(ExploreContentStoreTest, AFailedRefreshKeepsShownContentAndFailsOnlyWithoutIt) {
  service.routes[explorePath] = {500, "", {}};
  // With nothing to show, a failure goes into the state and refreshError stays empty. Once content
  // is loaded it is the other way round: the 503 below leaves the state alone and sets
  // refreshError.
  testing::waitFor(store->start());
  EXPECT_EQ(store->state()->kind, State::Case::failed);
  EXPECT_EQ(*store->refreshError(), std::nullopt);

  service.routes[explorePath] = snapshot("shown");
  testing::waitFor(store->refresh(false));
  service.routes[explorePath] = {503, "", {}};
  testing::waitFor(store->refresh(false));
  EXPECT_EQ(shownDate(), "shown");
  EXPECT_EQ(*store->refreshError(), "Could not refresh Explore.");

  // The next refresh clears the error at its start; a resetting one drops the content at once.
  service.held = {explorePath};
  auto resetting = store->refresh(true);
  // The event loop has not run since the call, so refresh must make these changes synchronously,
  // before it first waits for the network.
  EXPECT_EQ(*store->refreshError(), std::nullopt);
  EXPECT_EQ(store->state()->kind, State::Case::loading);
  EXPECT_TRUE(*store->isRefreshing());
  runUntilExplores(4);
  service.server.answerHeld({500, "", {}});
  testing::waitFor(std::move(resetting));
  EXPECT_EQ(store->state()->kind, State::Case::failed);
  EXPECT_FALSE(*store->isRefreshing());

  // Once started, start only waits.
  testing::waitFor(store->start());
  // Still the four requests made above, although the state is failed: start is not a way to retry.
  EXPECT_EQ(explores(), 4u);
}

TEST_F(ExploreContentStoreTest, OnlyAChangeOfTheSignedInUserReloads) {
  service.routes[explorePath] = snapshot("anonymous");
  // The first call loads even without a session. The second names ada but is not authenticated,
  // which counts as nobody signed in, so the total stays at one request.
  testing::waitFor(store->updateSession(std::nullopt));
  testing::waitFor(store->updateSession(sessionOf(false, "ada", std::nullopt)));
  EXPECT_EQ(explores(), 1u);
  EXPECT_EQ(shownDate(), "anonymous");

  service.held = {explorePath};
  // The user goes from nobody to bob, because the active user takes precedence over ada. The old
  // content is dropped at once, so the next user never sees it while the request is pending.
  auto signingIn = store->updateSession(sessionOf(true, "ada", "bob"));
  EXPECT_EQ(store->state()->kind, State::Case::loading);
  runUntilExplores(2);
  service.server.answerHeld(snapshot("bob"));
  testing::waitFor(std::move(signingIn));
  EXPECT_EQ(shownDate(), "bob");

  service.held.clear();
  // Bob was the active user and is now the plain user with no active one. That is the same person
  // to the store, so nothing is requested.
  testing::waitFor(store->updateSession(sessionOf(true, "bob", std::nullopt)));
  EXPECT_EQ(explores(), 2u);
  // An authenticated session without any identity no longer names bob, so it counts as a change
  // and reloads.
  testing::waitFor(store->updateSession(sessionOf(true, std::nullopt, std::nullopt)));
  EXPECT_EQ(explores(), 3u);
}

TEST_F(ExploreContentStoreTest, EachTopicIsRequestedOnceWhateverItsOutcome) {
  service.routes["/api/topics/walks"] = {200, testing::exploreTopicPageAnswer("walks"), {}};
  service.routes["/api/topics/gone"] = {404, "", {}};
  service.routes["/api/topics/broken"] = {500, "", {}};
  service.held = {"/api/topics/walks"};
  // The answer is held, so the second call arrives while the first is in flight and has to share
  // its request.
  auto first = store->loadTopic("walks");
  auto second = store->loadTopic("walks");
  EXPECT_EQ(store->topics()->at("walks"), TopicState::loading());
  ASSERT_TRUE(testing::spinUntil([&] { return service.received("/api/topics/walks") == 1; }));
  service.server.answerHeld(service.routes["/api/topics/walks"]);
  testing::waitFor(std::move(first));
  testing::waitFor(std::move(second));

  for (int round = 0; round < 2; ++round)
    for (const char* slug : {"walks", "gone", "broken"}) testing::waitFor(store->loadTopic(slug));
  // Two calls above and six in the loop make eight, yet each of the three slugs was requested
  // once. A 404 and a 500 are remembered like a success, so calling loadTopic again does not retry
  // them.
  EXPECT_EQ(service.server.requests().size(), 3u);
  EXPECT_EQ(store->topics()->at("walks").page->id(), "walks");
  EXPECT_EQ(store->topics()->at("gone"), TopicState::notFound());
  EXPECT_EQ(store->topics()->at("broken"), TopicState::failed());
}

TEST_F(ExploreContentStoreTest, ThePassedDailyResetRefreshesOncePerResetText) {
  const std::string reset = "2026-01-05T00:00:00.250Z";
  const auto resetInstant = *InternetDateTime::parse(reset);
  // Without a snapshot there is no reset to pass, so nothing is requested.
  testing::waitFor(store->refreshIfResetPassed(resetInstant));
  EXPECT_EQ(explores(), 0u);

  service.routes[explorePath] = snapshot("old", reset);
  testing::waitFor(store->start());
  // The fraction in the reset text counts: at .249 the reset has not passed, and at exactly .250,
  // below, it has.
  testing::waitFor(store->refreshIfResetPassed(resetInstant - 1ms));
  EXPECT_EQ(explores(), 1u);

  // The snapshot stays shown while the new one loads.
  service.held = {explorePath};
  auto refreshing = store->refreshIfResetPassed(resetInstant);
  EXPECT_EQ(shownDate(), "old");
  runUntilExplores(2);
  // The new snapshot repeats the old reset text. An hour later that time is still in the past, but
  // the text has already caused its one refresh, so the count stays at two; otherwise a repeated
  // text would cause a request on every check.
  service.server.answerHeld(snapshot("new", reset));
  testing::waitFor(std::move(refreshing));
  EXPECT_EQ(shownDate(), "new");
  testing::waitFor(store->refreshIfResetPassed(resetInstant + 1h));
  EXPECT_EQ(explores(), 2u);

  // A reset text that does not read as an instant refreshes nothing and waits for nothing.
  service.held.clear();
  service.routes[explorePath] = snapshot("unreadable", "2026-01-05 00:00:00");
  testing::waitFor(store->refresh(false));
  testing::waitFor(store->refreshIfResetPassed(resetInstant + 24h));
  testing::waitFor(store->waitForDailyReset("2026-01-05 00:00:00"));
  // The third request is the plain refresh; neither call after it added one.
  EXPECT_EQ(explores(), 3u);
}

TEST_F(ExploreContentStoreTest, WaitingForTheDailyResetSleepsUntilItUnlessStopped) {
  service.routes[explorePath] = snapshot("shown", "2026-01-05T00:00:00Z");
  testing::waitFor(store->start());
  std::stop_source stopped;
  stopped.request_stop();

  // Past resets: at once, unless already stopped.
  now = *InternetDateTime::parse("2026-01-05T00:00:01Z");
  // A stopped token wins over a reset that has already passed, so no request is made.
  testing::waitFor(store->waitForDailyReset("2026-01-05T00:00:00Z", stopped.get_token()));
  EXPECT_EQ(explores(), 1u);
  testing::waitFor(store->waitForDailyReset("2026-01-05T00:00:00Z"));
  EXPECT_EQ(explores(), 2u);

  // A future reset: the store sleeps, then reads the clock again.
  service.routes[explorePath] = snapshot("next", "2026-01-06T00:00:00Z");
  testing::waitFor(store->refresh(false));
  // The clock stands 150 ms before the reset when the wait begins, so the store goes to sleep.
  // Moving the clock to the reset only after the call means the refresh can come only from reading
  // it again on waking. It is the fourth request, after start, the passed reset and the plain
  // refresh.
  now = *InternetDateTime::parse("2026-01-05T23:59:59.850Z");
  auto waiting = store->waitForDailyReset("2026-01-06T00:00:00Z");
  now = *InternetDateTime::parse("2026-01-06T00:00:00Z");
  testing::waitFor(std::move(waiting));
  EXPECT_EQ(explores(), 4u);

  // Stopping the wait ends it at once and refreshes nothing.
  service.routes[explorePath] = snapshot("later", "2026-01-07T00:00:00Z");
  testing::waitFor(store->refresh(false));
  std::stop_source stopping;
  // By the fixture's clock this reset is a full day away, so only the stop can end the wait in
  // time.
  auto stoppedWait = store->waitForDailyReset("2026-01-07T00:00:00Z", stopping.get_token());
  // The condition never holds, so this just runs the event loop up to the limit and lets the wait
  // settle into its sleep before it is stopped.
  testing::spinUntil([] { return false; }, 50);
  stopping.request_stop();
  ASSERT_TRUE(testing::spinUntil([&] { return stoppedWait.isReady(); }, 2000));
  EXPECT_EQ(explores(), 5u);
}

} // namespace
} // namespace zelvora::explore_content_store_tests
