/*
 * Checks how a NativePracticeStore syncs progress with an account, grades answers, and queues the
 * ones whose saving is unconfirmed. The store is built on a real client talking to a local TLS
 * server, an in-memory queue, and a clock that tests move by hand. A test normally calls
 * syncSession first, because the account decides whether answers are queued and progress is sent.
 * It then compares published values, the queue, and the requests that arrived. Held requests let
 * an account change overtake an answer still on its way.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Account/AccountAPIClient.hpp"
#include "Account/AccountAPIClientError.hpp"
#include "Account/NativePracticeStore.hpp"
#include "Engine/EngineJSON.hpp"
#include "support/AccountTestService.hpp"
#include "support/EventLoop.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::native_practice_store_tests {
namespace {

using namespace std::chrono;
using Queue = std::vector<PendingGradedSubmission>;
using Tone = PracticeAnswerFeedback::Tone;
using Response = testing::LocalHttpServer::Response;

// Expected feedback for a wrong answer that brings no message of its own. The store may append a
// warning after a blank.
constexpr auto notQuite = "Not quite. Try a hint if you're stuck.";

// Keeps the queue in memory and counts the saves.
class MemoryPendingSubmissions final : public PendingGradedSubmissionPersistence {
public:
  // Public, so that tests can both seed the queue before a replay and inspect it afterwards.
  Queue stored;
  int saves = 0;

  // Both overrides finish without suspending, so the queue adds no waiting of its own to a test.
  QCoro::Task<Queue> loadSubmissions() override { co_return stored; }
  // Receives the complete queue and replaces the stored one; nothing is merged.
  QCoro::Task<void> saveSubmissions(Queue submissions) override {
    stored = std::move(submissions);
    ++saves;
    co_return;
  }
};

// Makes the session handed to syncSession. It is separate from what /api/me answers, so a test can
// let the two disagree.
AccountSession sessionOf(const std::string& username, bool readOnly = false) {
  AccountIdentity identity;
  identity.username = username;
  identity.sessionAuthenticated = true;
  identity.readOnlyProgress = readOnly;
  return AccountSession{true, identity, std::nullopt, false};
}

// Body for /api/me, which is read before a write made on behalf of a named user. The name is
// inserted unescaped.
QByteArray sessionAnswer(const std::string& username) {
  return QByteArray::fromStdString(R"({"authenticated":true,"profileSetupRequired":false,"user":{"username":")" +
                                   username +
                                   R"(","sessionAuthenticated":true,"profileSetupRequired":false,"readOnlyProgress":false}})");
}

Response json(const std::string& body, int status = 200) { return {status, QByteArray::fromStdString(body), {}}; }

// The two identifiers serve different purposes: the uuid goes into the request path and is the key
// of checks(), while the slug is the key of record().
ProblemRecord problem(const std::string& uuid, const std::string& slug, const std::string& answerType = "number") {
  ProblemRecord made;
  made.uuid = uuid;
  made.slug = slug;
  made.answerType = answerType;
  return made;
}

// The attempt id a request body carries.
std::string attemptIdOf(const QByteArray& body) {
  // Neither the member nor its string is checked, so the body must be JSON with a text attemptId.
  return *EngineJSON::decode(body.toStdString()).member("attemptId")->stringPayload();
}

class NativePracticeStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The server regards ada as signed in. Writes for another user name are stopped by this answer
    // until a test changes the route.
    service.routes["/api/me"] = {200, sessionAnswer("ada"), {}};
    service.routes["/api/me/progress"] = json(R"({"username":"ada","bySlug":{}})");
    service.routes["/api/me/reference-progress"] = json(R"({"username":"ada","doneBySectionId":{}})");
  }

  // With replay left false, entries already queued for the account are not sent during the sync.
  void syncAs(const std::string& username, bool replay = false) {
    testing::waitFor(store->syncSession(sessionOf(username), replay));
  }

  // Matches the raw target, percent-encoding included, and ignores the method, so reads and writes
  // to one path are counted together. It returns copies, which stay valid when more requests
  // arrive.
  std::vector<testing::LocalHttpServer::Request> requestsTo(const QByteArray& target) const {
    std::vector<testing::LocalHttpServer::Request> found;
    for (const auto& request : service.server.requests())
      if (request.target == target) found.push_back(request);
    return found;
  }

  testing::TLSTestService service;
  std::shared_ptr<AccountAPIClient> client = std::make_shared<AccountAPIClient>(
      service.server.baseURL(), testing::sessionTrustingTestCertificate(),
      std::make_shared<testing::RecordingSessionPersistence>());
  std::shared_ptr<MemoryPendingSubmissions> pending = std::make_shared<MemoryPendingSubmissions>();
  // A fixed start of 2025-03-04 05:06:07 UTC, so queue times and solving times come out the same
  // on every run.
  system_clock::time_point now = sys_days(2025y / March / 4) + 5h + 6min + 7s;
  // The clock callback reads the member at each call, so a test that changes now moves the store's
  // time as well.
  std::shared_ptr<NativePracticeStore> store =
      std::make_shared<NativePracticeStore>(client, pending, [this] { return now; });
};

TEST_F(NativePracticeStoreTest, AnAccountChangeClearsEverythingAtOnceThenHydrates) {
  service.routes["/api/me/progress"] = json(R"({"username":"ada","bySlug":{}})");
  std::vector<std::string> writes;
  const auto note = [&](const char* name) { return [&writes, name](const auto&) { writes.emplace_back(name); }; };
  std::vector<Subscription> subscriptions;
  subscriptions.push_back(store->bySlug().subscribe(note("bySlug")));
  subscriptions.push_back(store->referenceDoneBySectionID().subscribe(note("referenceDone")));
  subscriptions.push_back(store->checks().subscribe(note("checks")));
  subscriptions.push_back(store->errorMessage().subscribe(note("errorMessage")));
  subscriptions.push_back(store->revision().subscribe(note("revision")));
  subscriptions.push_back(store->sessionRevision().subscribe(note("sessionRevision")));
  subscriptions.push_back(store->isSignedIn().subscribe(note("isSignedIn")));
  subscriptions.push_back(store->canSaveProgress().subscribe(note("canSaveProgress")));
  writes.clear();
  syncAs("ada");
  // The first eight writes belong to the account change, which resets everything before anything
  // is fetched. The last three come from hydration, once the server has answered.
  EXPECT_EQ(writes, (std::vector<std::string>{"sessionRevision", "isSignedIn", "canSaveProgress", "bySlug", "referenceDone",
                                              "checks", "errorMessage", "revision", "bySlug", "referenceDone", "revision"}));
  // One step for the clearing and one for the hydrated data.
  EXPECT_EQ(*store->revision(), 2);

  // The same account again only restates the right to save.
  writes.clear();
  syncAs("ada");
  // No clearing and no new fetch: sessionRevision stays at 1 and progress was requested once in
  // total.
  EXPECT_EQ(writes, (std::vector<std::string>{"canSaveProgress"}));
  EXPECT_EQ(*store->sessionRevision(), 1);
  EXPECT_EQ(requestsTo("/api/me/progress").size(), 1u);
}

TEST_F(NativePracticeStoreTest, ProgressWritesCarryTheirBodiesAndIdentifiersGoAsOneSegment) {
  // The event decides the name of the count: hintsRevealed for a hint, linesRevealed for a
  // solution or an opening. With no count, as for topicsShown, the metadata object is left out
  // entirely.
  const struct {
    PracticeEvent event;
    std::optional<std::int64_t> count;
    QByteArray body;
  } events[] = {
      {PracticeEvent::hintRevealed, 2, R"({"problemRef":"p","type":"hint_revealed","metadata":{"hintsRevealed":2}})"},
      {PracticeEvent::solutionRevealed, 3, R"({"problemRef":"p","type":"solution_revealed","metadata":{"linesRevealed":3}})"},
      {PracticeEvent::opened, 1, R"({"problemRef":"p","type":"opened","metadata":{"linesRevealed":1}})"},
      {PracticeEvent::topicsShown, std::nullopt, R"({"problemRef":"p","type":"topics_shown"})"},
  };
  for (const auto& c : events) testing::waitFor(client->recordProgress("p", c.event, c.count, std::nullopt));
  const auto sent = requestsTo("/api/progress/events");
  ASSERT_EQ(sent.size(), 4u);
  // Compares the bytes, so the order of the JSON keys is part of the expectation.
  for (std::size_t index = 0; index < sent.size(); ++index) EXPECT_EQ(sent[index].body, events[index].body);

  // Routes are keyed by the encoded target. The slash in "a/b c" must become %2F, or the
  // identifier would split into two path segments; letters, digits and - . _ ~ pass unchanged.
  service.routes["/api/problems/a%2Fb%20c/check-answer"] = json(R"({"uuid":"x"})");
  service.routes["/api/problems/Az09-._~/check-answer"] = json(R"({"uuid":"x"})");
  testing::waitFor(client->checkAnswer("a/b c", "42", "A1", std::nullopt));
  testing::waitFor(client->checkAnswer("Az09-._~", "42", "A1", std::nullopt));
  EXPECT_EQ(requestsTo("/api/problems/a%2Fb%20c/check-answer").at(0).body, R"({"submission":"42","attemptId":"A1"})");
  EXPECT_EQ(requestsTo("/api/problems/Az09-._~/check-answer").size(), 1u);

  // Nothing is sent for an identifier that cannot be a segment, or for a write whose user left.
  const std::size_t before = service.server.requests().size();
  // An empty identifier leaves no segment, the byte 0xFF is not valid UTF-8, and "." and ".." are
  // steps within a path rather than names.
  for (const std::string id : {"", "\xff", ".", ".."}) {
    try {
      testing::waitFor(client->checkAnswer(id, "42", "A1", std::nullopt));
      // Reached only when no exception was thrown. It marks the test as failed but lets the
      // remaining identifiers run.
      ADD_FAILURE() << "sent";
    } catch (const AccountAPIClientError& error) {
      EXPECT_EQ(error.errorCase(), AccountAPIClientError::Case::invalidURL);
    }
  }
  EXPECT_EQ(service.server.requests().size(), before);
  // The write is meant for bob while /api/me answers ada. The client asks who is signed in, sees
  // the mismatch and stops, so one request goes out and no answer is posted.
  EXPECT_EQ(testing::failureOf(client->checkAnswer("p1", "42", "A1", "bob")), "Sign in required to save progress");
  EXPECT_EQ(service.server.requests().size(), before + 1);
  EXPECT_EQ(service.server.requests().back().target, "/api/me");
}

TEST_F(NativePracticeStoreTest, AnAnswerThatCannotBeAddressedIsNotLeftQueued) {
  syncAs("ada");
  const std::size_t before = service.server.requests().size();
  // The uuid ".." cannot form a path segment. The session could queue answers, so the empty queue
  // below shows that this one was not kept for a replay.
  EXPECT_FALSE(testing::waitFor(store->submit(problem("..", "dots"), "42")));
  EXPECT_TRUE(pending->stored.empty());
  EXPECT_EQ(store->checks()->at("..").tone, Tone::neutral);
  EXPECT_EQ(service.server.requests().size(), before);
}

TEST_F(NativePracticeStoreTest, AnUnsavedWrongAnswerStaysQueuedAndIsResentWithItsAttemptId) {
  syncAs("ada");
  // Graded as wrong, with an explicit statement that saving failed and a warning to show.
  service.routes["/api/problems/p1/check-answer"] = json(
      R"({"uuid":"p1","valid":true,"correct":false,"progressSaved":false,"progressWarning":{"code":"c","message":"W"}})");
  // Blanks and the line break around the answer are trimmed before it is queued and sent, so "42"
  // is what the entry holds.
  const auto result = testing::waitFor(store->submit(problem("p1", "one"), " 42\n"));
  ASSERT_TRUE(result);
  // The tone is neutral although the answer is wrong, since the result has not been saved.
  EXPECT_EQ(store->checks()->at("p1"), (PracticeAnswerFeedback{std::string(notQuite) + " W", Tone::neutral}));
  ASSERT_EQ(pending->stored.size(), 1u);
  // A copy and not a reference, because the submits below replace the stored vector.
  const PendingGradedSubmission queued = pending->stored[0];
  EXPECT_EQ(queued.username, "ada");
  EXPECT_EQ(queued.problemID, "p1");
  EXPECT_EQ(queued.submission, "42");
  EXPECT_EQ(queued.queuedAt, "2025-03-04T05:06:07Z");
  // The attempt id is a UUID in upper case without braces: 32 hex digits and 4 hyphens make 36
  // characters.
  EXPECT_EQ(QString::fromStdString(queued.attemptID).toUpper().toStdString(), queued.attemptID);
  EXPECT_EQ(queued.attemptID.size(), 36u);
  // An explicit progressSaved of false with a warning does not take away the right to save. In the
  // next test, a valid answer without that field does.
  EXPECT_TRUE(*store->canSaveProgress());
  EXPECT_TRUE(store->checkingProblemIDs()->empty());
  EXPECT_EQ(store->record("one")->wrongSubmissions, 1);

  // The same problem and text find the queued entry and reuse its attempt id, so no second entry
  // appears. The text "43" is a different answer and gets an id and an entry of its own.
  testing::waitFor(store->submit(problem("p1", "one"), "42"));
  testing::waitFor(store->submit(problem("p1", "one"), "43"));
  const auto checks = requestsTo("/api/problems/p1/check-answer");
  ASSERT_EQ(checks.size(), 3u);
  EXPECT_EQ(attemptIdOf(checks[0].body), queued.attemptID);
  EXPECT_EQ(attemptIdOf(checks[1].body), queued.attemptID);
  EXPECT_NE(attemptIdOf(checks[2].body), queued.attemptID);
  ASSERT_EQ(pending->stored.size(), 2u);
  EXPECT_EQ(pending->stored[0], queued);
  EXPECT_EQ(pending->stored[1].submission, "43");
}

TEST_F(NativePracticeStoreTest, AResultSettlesItsEntryOrKeepsItAndShowsItsFeedback) {
  // Each row pairs a server answer with the feedback, whether the entry stays queued, whether
  // saving is still allowed, and how many attempts are counted.
  const struct {
    std::string answer;
    PracticeAnswerFeedback feedback;
    bool queued;
    bool canSave;
    std::int64_t attempts;
  } cases[] = {
      {R"({"uuid":"p","correct":true,"progressSaved":true})", {"Correct.", Tone::correct}, false, true, 1},
      {R"({"uuid":"p","valid":true,"correct":false})",
       {std::string(notQuite) + " " + NativePracticeStore::progressNotSavedMessage, Tone::neutral}, true, false, 1},
      {R"({"uuid":"p","valid":false})", {"Invalid input.", Tone::neutral}, false, true, 0},
      {R"({"uuid":"p","valid":false,"error":"Bad syntax"})", {"Bad syntax", Tone::neutral}, false, true, 0},
      {R"({"uuid":"p","valid":true,"correct":false,"message":"Close","progressSaved":true})", {"Close", Tone::incorrect}, false, true, 1},
  };
  // Row 2 is the one that stays queued, because it is valid but says nothing about saving. Invalid
  // input leaves the queue and counts no attempt. In the last row the server's message replaces
  // the default text, and the tone is incorrect because the result was saved.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // A new store for each row, since a lost right to save would carry over. The queue object is
    // shared between the stores, so it is emptied separately.
    store = std::make_shared<NativePracticeStore>(client, pending, [this] { return now; });
    pending->stored.clear();
    syncAs("ada");
    service.routes["/api/problems/p/check-answer"] = json(c.answer);
    // Taken after syncAs, whose hydration reads the progress as well.
    const std::size_t refreshes = requestsTo("/api/me/progress").size();
    EXPECT_TRUE(testing::waitFor(store->submit(problem("p", "s"), "42")));
    EXPECT_EQ(store->checks()->at("p"), c.feedback);
    EXPECT_EQ(pending->stored.size(), c.queued ? 1u : 0u);
    EXPECT_EQ(*store->canSaveProgress(), c.canSave);
    // Goes up by one exactly in the row that loses the right to save.
    EXPECT_EQ(*store->sessionRefreshRevision(), c.canSave ? 0 : 1);
    // Falls back to an empty record, so a problem without one counts as zero attempts.
    EXPECT_EQ(store->record("s").value_or(ProblemProgressRecord()).attemptCount, c.attempts);
    // Progress is read again only after a confirmed save, which holds for the first and the last
    // row.
    const bool refreshed = c.canSave && c.answer.find("\"progressSaved\":true") != std::string::npos;
    EXPECT_EQ(requestsTo("/api/me/progress").size(), refreshes + (refreshed ? 1 : 0));
  }

  // Blank text sends nothing; a read-only session checks without a user name and queues nothing.
  const std::size_t before = service.server.requests().size();
  EXPECT_FALSE(testing::waitFor(store->submit(problem("p", "s"), "   ")));
  EXPECT_EQ(store->checks()->at("p"), (PracticeAnswerFeedback{"Enter an answer before checking.", Tone::neutral}));
  EXPECT_EQ(service.server.requests().size(), before);
  testing::waitFor(store->syncSession(sessionOf("reader", true), false));
  // The same kind of answer as row 2 above. A read-only session never expected it to be saved, so
  // the tone is incorrect and no notice about saving is added.
  service.routes["/api/problems/p/check-answer"] = json(R"({"uuid":"p","valid":true,"correct":false})");
  testing::waitFor(store->submit(problem("p", "s"), "42"));
  EXPECT_EQ(service.server.requests().back().target, "/api/problems/p/check-answer");
  // The check was not preceded by a read of /api/me, because no user name was passed that would
  // have to be confirmed.
  EXPECT_NE(service.server.requests()[service.server.requests().size() - 2].target, "/api/me");
  EXPECT_TRUE(pending->stored.empty());
  EXPECT_EQ(store->checks()->at("p"), (PracticeAnswerFeedback{notQuite, Tone::incorrect}));
}

TEST_F(NativePracticeStoreTest, AReplayStopsAtTheFirstUnconfirmedEntryAndRefreshes) {
  const PendingGradedSubmission saved{"ada", "p1", "1", "A1", "t"};
  const PendingGradedSubmission unconfirmed{"ada", "p2", "2", "A2", "t"};
  const PendingGradedSubmission later{"ada", "p3", "3", "A3", "t"};
  const PendingGradedSubmission other{"bob", "p1", "1", "B1", "t"};
  // A1 is queued twice around the unconfirmed entry, and one entry belongs to bob.
  pending->stored = {saved, other, unconfirmed, saved, later};
  service.routes["/api/problems/p1/check-answer"] = json(R"({"uuid":"p1","correct":true,"progressSaved":true})");
  // This answer lacks progressSaved, so A2 counts as unconfirmed and ends the replay.
  service.routes["/api/problems/p2/check-answer"] = json(R"({"uuid":"p2","valid":true,"correct":false})");
  syncAs("ada", true);

  // Confirming A1 removes both copies, including the one behind A2, which is why p1 is asked once.
  // Bob's entry is neither sent nor removed, and A3 waits behind A2.
  EXPECT_EQ(pending->stored, (Queue{other, unconfirmed, later}));
  EXPECT_EQ(*store->errorMessage(), NativePracticeStore::progressNotSavedMessage);
  EXPECT_FALSE(*store->canSaveProgress());
  EXPECT_EQ(*store->sessionRefreshRevision(), 1);
  EXPECT_EQ(requestsTo("/api/problems/p1/check-answer").size(), 1u);
  EXPECT_EQ(requestsTo("/api/problems/p2/check-answer").size(), 1u);
  EXPECT_TRUE(requestsTo("/api/problems/p3/check-answer").empty());
  // A replay sends the stored attempt id and does not make a new one.
  EXPECT_EQ(attemptIdOf(requestsTo("/api/problems/p2/check-answer")[0].body), "A2");
  // One read from hydration and one after the replay. The second is the last request of all, so it
  // can reflect what the replay saved.
  EXPECT_EQ(requestsTo("/api/me/progress").size(), 2u);
  EXPECT_EQ(service.server.requests().back().target, "/api/me/progress");
}

TEST_F(NativePracticeStoreTest, EventsUpdateTheRecordLocallyAndSendTheirCounts) {
  syncAs("ada");
  service.routes["/api/problems/p1/check-answer"] = json(R"({"uuid":"p1","correct":true,"progressSaved":true})");
  service.routes["/api/problems/p2/check-answer"] = service.routes["/api/problems/p1/check-answer"];
  service.routes["/api/problems/p3/check-answer"] = service.routes["/api/problems/p1/check-answer"];
  // Minutes are rounded to the nearest whole, with at least 1: 150 s is 2.5 and gives 3, 89 s is
  // about 1.48 and gives 1.
  const struct {
    ProblemRecord problem;
    seconds openedBefore;
    double minutes;
  } cases[] = {{problem("p1", "a"), 150s, 3}, {problem("p2", "b"), 89s, 1}, {problem("p3", "c"), 0s, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem.slug);
    // With 0 s the problem is never marked as opened, so there is no start time to measure from
    // and the minimum of 1 applies.
    if (c.openedBefore > 0s) {
      testing::waitFor(store->recordOpened(c.problem));
      now += c.openedBefore;
    }
    testing::waitFor(store->submit(c.problem, "1"));
    EXPECT_EQ(store->record(c.problem.slug)->firstCorrectMinutes, c.minutes);
    EXPECT_EQ(store->record(c.problem.slug)->listProgress, "solved");
  }

  const ProblemRecord hinted = problem("p4", "d");
  // The event carries the running total and not the step, so the second call sends 2.
  testing::waitFor(store->recordHint(hinted));
  testing::waitFor(store->recordHint(hinted));
  EXPECT_EQ(store->record("d")->hintsRevealed, 2);
  EXPECT_EQ(requestsTo("/api/progress/events").back().body,
            R"({"problemRef":"p4","type":"hint_revealed","metadata":{"hintsRevealed":2}})");

  // A solved problem records no more hints; lines are recorded only when they grow.
  const std::size_t before = requestsTo("/api/progress/events").size();
  // Of these five calls, just the three revealed lines add an event. The hint is for a solved
  // problem, 2 is less than 3, zero lines reveal nothing, and the proof mark is for a problem
  // whose answerType is "number".
  testing::waitFor(store->recordHint(cases[0].problem));
  testing::waitFor(store->recordSolution(hinted, 3));
  testing::waitFor(store->recordSolution(hinted, 2));
  testing::waitFor(store->recordSolution(problem("p5", "e"), 0));
  testing::waitFor(store->setProofComplete(hinted, true));
  EXPECT_EQ(requestsTo("/api/progress/events").size(), before + 1);
  EXPECT_EQ(store->record("a")->hintsRevealed, 0);
  EXPECT_EQ(store->record("d")->solutionLinesRevealed, 3);
  // Revealing zero lines does not even create a record.
  EXPECT_FALSE(store->record("e"));
}

TEST_F(NativePracticeStoreTest, AnAccountChangeDropsAnswersStillInFlight) {
  syncAs("ada");
  // Keeps the check open so that the account can change before its answer arrives.
  service.held = {"/api/problems/p1/check-answer"};
  auto submitting = store->submit(problem("p1", "one"), "42");
  ASSERT_TRUE(testing::spinUntil([&] { return requestsTo("/api/problems/p1/check-answer").size() == 1; }));
  EXPECT_TRUE(store->checkingProblemIDs()->contains("p1"));
  // Needed before the switch, because bob's hydration reads this route.
  service.routes["/api/me/progress"] = json(R"({"username":"bob","bySlug":{}})");
  auto switching = store->syncSession(sessionOf("bob"), false);
  // Checked before the new task is waited for: the revision moves and the set of running checks
  // empties during the call itself.
  EXPECT_EQ(*store->sessionRevision(), 2);
  EXPECT_TRUE(store->checkingProblemIDs()->empty());
  // A correct, saved answer arrives too late. Submit returns nothing, and neither feedback nor a
  // record may appear under bob.
  service.server.answerHeld(json(R"({"uuid":"p1","correct":true,"progressSaved":true})"));
  EXPECT_EQ(testing::waitFor(std::move(submitting)), std::nullopt);
  testing::waitFor(std::move(switching));
  EXPECT_TRUE(store->checks()->empty());
  EXPECT_TRUE(store->checkingProblemIDs()->empty());
  EXPECT_FALSE(store->record("one"));
  // Ada's entry stays queued for her next replay.
  ASSERT_EQ(pending->stored.size(), 1u);
  // The dropped answer settles nothing, even though it reported a save.
  EXPECT_EQ(pending->stored[0].username, "ada");
}

TEST_F(NativePracticeStoreTest, OnlyALostSessionLowersTheRightToSave) {
  const struct {
    int status;
    bool lost;
  } cases[] = {{401, true}, {403, false}, {500, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // A new store per status, because the 401 row lowers canSaveProgress and raises the refresh
    // counter.
    store = std::make_shared<NativePracticeStore>(client, pending, [this] { return now; });
    service.routes["/api/me/progress"] = json(R"({"error":"Nope"})", c.status);
    // The failure happens in hydration, the first progress read after the account is set.
    syncAs("ada");
    EXPECT_EQ(*store->errorMessage(), "Nope");
    EXPECT_EQ(*store->canSaveProgress(), !c.lost);
    EXPECT_EQ(*store->sessionRefreshRevision(), c.lost ? 1 : 0);
    // Holds for the 401 as well: the store loses the right to save and asks for a session refresh,
    // but does not sign the user out itself.
    EXPECT_TRUE(*store->isSignedIn());
  }

  // Signed out, a reference mark does nothing at all.
  const std::size_t before = service.server.requests().size();
  // A replay is requested, but without an account there is nothing to send or hydrate.
  testing::waitFor(store->syncSession(std::nullopt, true));
  testing::waitFor(store->toggleReferenceDone("s1"));
  EXPECT_EQ(service.server.requests().size(), before);
  // The last store of the loop counted ada as 1, and signing out is the second change.
  EXPECT_EQ(*store->sessionRevision(), 2);
}

TEST_F(NativePracticeStoreTest, ReferenceMarksFollowTheServiceAnswer) {
  syncAs("ada");
  // Set after syncAs, because hydration reads the flat form while the answer to a write wraps the
  // marks in "progress".
  service.routes["/api/me/reference-progress"] = json(R"({"progress":{"username":"ada","doneBySectionId":{"s1":true}}})");
  std::vector<std::string> writes;
  const auto done = store->referenceDoneBySectionID().subscribe(
      [&](const std::map<std::string, bool>& flags) { writes.push_back("done:" + std::to_string(flags.size())); });
  const auto saving = store->savingReferenceSectionIDs().subscribe(
      [&](const std::set<std::string>& ids) { writes.push_back("saving:" + std::to_string(ids.size())); });
  writes.clear();
  testing::waitFor(store->toggleReferenceDone("s1"));
  // The mark changes only between the two saving writes, so it comes from the server's answer and
  // is not shown in advance.
  EXPECT_EQ(writes, (std::vector<std::string>{"saving:1", "done:1", "saving:0"}));
  const auto sent = requestsTo("/api/me/reference-progress");
  EXPECT_EQ(sent.back().body, R"({"sectionId":"s1","done":true})");
  // The user is confirmed through /api/me directly before the write.
  EXPECT_EQ(service.server.requests()[service.server.requests().size() - 2].target, "/api/me");
  EXPECT_TRUE(store->referenceDoneBySectionID()->at("s1"));
  // The flag sent is the opposite of the stored one, which is now true, so this call asks for
  // false.
  testing::waitFor(store->toggleReferenceDone("s1"));
  EXPECT_EQ(requestsTo("/api/me/reference-progress").back().body, R"({"sectionId":"s1","done":false})");
}

} // namespace
} // namespace zelvora::native_practice_store_tests
