/*
 * Drives a NativeAccountStore through sign-in, code verification, refresh, profile loading and
 * logout against a local TLS server, and checks the final values as well as the order in which
 * they are published. The fixture fills a route table with default answers, and a test replaces a
 * route when it needs another answer. Store calls return tasks that testing::waitFor runs to their
 * end, while a path listed in service.held keeps its request open so that calls can overlap.
 * Request counts show which calls were joined, refused or skipped, and recordWrites turns
 * published values into a list of field names.
 */
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Account/AccountAPIClient.hpp"
#include "Account/NativeAccountStore.hpp"
#include "Concurrency/CancellationError.hpp"
#include "support/AccountTestService.hpp"
#include "support/EventLoop.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::native_account_store_tests {
namespace {

using Response = testing::LocalHttpServer::Response;

// The name is pasted in without JSON escaping, so pass plain names with no quotes or backslashes.
std::string identity(const std::string& username) {
  return R"({"username":")" + username +
         R"(","sessionAuthenticated":true,"profileSetupRequired":false,"readOnlyProgress":false})";
}

Response json(const std::string& body, int status = 200) { return {status, QByteArray::fromStdString(body), {}}; }

// Nests identity() under "user". The store's session then holds a user, which username() relies
// on.
Response sessionOf(const std::string& username) {
  return json(R"({"authenticated":true,"profileSetupRequired":false,"user":)" + identity(username) + "}");
}

// Zero counters and empty lists are enough here, because the tests ask whether a profile is
// present and never look inside it.
const std::string profile =
    R"({"username":"ada","displayName":"Ada","avatarInitial":"A","memberSince":"2024","stats":{"attemptedCount":0,)"
    R"("solvedCount":0,"flawlessCount":0,"streakDays":0,"assistedCount":0,"reviewedCount":0,"strategyCompletedCount":0,)"
    R"("strategyTotalCount":0,"byDifficulty":[],"byCategory":[],"byTopic":[]},"recentActivity":[],"gridProblems":[],)"
    R"("attemptedProblems":[]})";

// GoogleTest builds a new fixture for each test, so request counts start at zero and a route
// changed in one test does not reach the next.
class NativeAccountStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    service.routes["/api/me"] = sessionOf("ada");
    service.routes["/api/me/profile/view"] = json(profile);
    // The three sign-in paths share one body. Both authMethods flags are false, which is the value
    // the code sign-in test later expects in verifiedAuthMethods.
    for (const char* path : {"/api/auth/login", "/api/auth/login/email-code/verify", "/api/auth/password"})
      service.routes[path] = json(R"({"ok":true,"active":)" + identity("ada") + R"(,"authMethods":{"hasGoogle":false,"hasPassword":false}})");
  }

  // Notes every published write by field name, from now on.
  void recordWrites() {
    // Builds a callback that ignores the published value and keeps just the field name. It
    // captures the fixture pointer, so it must not be called once the fixture is gone.
    const auto note = [this](const char* name) { return [this, name](const auto&) { writes.emplace_back(name); }; };
    subscriptions.push_back(store->session().subscribe(note("session")));
    subscriptions.push_back(store->profile().subscribe(note("profile")));
    subscriptions.push_back(store->isLoadingSession().subscribe(note("isLoadingSession")));
    subscriptions.push_back(store->isLoadingProfile().subscribe(note("isLoadingProfile")));
    subscriptions.push_back(store->isAuthenticating().subscribe(note("isAuthenticating")));
    subscriptions.push_back(store->isLoggingOut().subscribe(note("isLoggingOut")));
    subscriptions.push_back(store->errorMessage().subscribe(note("errorMessage")));
    subscriptions.push_back(store->emailCodeMessage().subscribe(note("emailCodeMessage")));
    subscriptions.push_back(store->passwordSetupPending().subscribe(note("passwordSetupPending")));
    subscriptions.push_back(store->verifiedAuthMethods().subscribe(note("verifiedAuthMethods")));
    // Subscribing already delivers the current value, as the leading "none" in the first test
    // shows. Without this clear, the list would start with entries that no store call caused.
    writes.clear();
  }

  // Both optionals are dereferenced unchecked: call this only after a session with a user has been
  // published.
  std::string username() const { return (*store->session())->user->username; }

  testing::TLSTestService service;
  // Members are initialised in declaration order: the client needs the server's address and the
  // store needs the client, so service, client and store must stay in this order.
  std::shared_ptr<AccountAPIClient> client = std::make_shared<AccountAPIClient>(
      service.server.baseURL(), testing::sessionTrustingTestCertificate(),
      std::make_shared<testing::RecordingSessionPersistence>());
  std::shared_ptr<NativeAccountStore> store = std::make_shared<NativeAccountStore>(client);
  std::vector<std::string> writes;
  // Declared after writes, so the subscriptions are destroyed before the vector their callbacks
  // append to.
  std::vector<Subscription> subscriptions;
};

TEST_F(NativeAccountStoreTest, ASignInDuringTheInitialFetchVoidsIt) {
  // Holding the session read keeps the first loadOnce unfinished while the sign-in starts.
  service.held = {"/api/me"};
  std::vector<std::string> sessions;
  // Records each published session, so a stale one would show up even if it were replaced at once.
  const auto watching = store->session().subscribe([&](const std::optional<AccountSession>& session) {
    sessions.push_back(session ? session->user->username : "none");
  });
  auto loading = store->loadOnce();
  // Joins the fetch already running: the server sees one request for the two calls.
  auto joining = store->loadOnce();
  ASSERT_TRUE(testing::spinUntil([&] { return service.server.requests().size() == 1; }));
  EXPECT_TRUE(*store->isLoadingSession());
  auto signingIn = store->signIn("ada", "secret");
  // True right after the call, before the event loop has turned, so the flag is set in the part of
  // signIn that runs at once.
  EXPECT_TRUE(*store->isAuthenticating());
  // The hold is lifted first so that later reads of /api/me get their normal route answer. The
  // held request is then answered with user "old", whose session must be discarded.
  service.held.clear();
  service.server.answerHeld(sessionOf("old"));
  testing::waitFor(std::move(loading));
  testing::waitFor(std::move(joining));
  testing::waitFor(std::move(signingIn));
  // Another loadOnce after everything has settled, so the request count below covers a late call
  // too.
  testing::waitFor(store->loadOnce());

  EXPECT_FALSE(*store->isLoadingSession());
  EXPECT_FALSE(*store->isAuthenticating());
  EXPECT_EQ(username(), "ada");
  // "none" is the value at subscription and "ada" comes from the sign-in. The absence of "old"
  // proves that the voided answer was never published, which the final user name alone could not
  // show.
  EXPECT_EQ(sessions, (std::vector<std::string>{"none", "ada"}));
  EXPECT_TRUE(store->profile()->has_value());
  // Three loadOnce calls and one sign-in make two reads in total: the voided one and one more.
  EXPECT_EQ(service.received("/api/me"), 2u);
}

TEST_F(NativeAccountStoreTest, ASignInWritesInItsOrderAndRefusesOverlappingCalls) {
  recordWrites();
  service.held = {"/api/auth/login"};
  auto signingIn = store->signIn("ada", "secret");
  // Once the login request has arrived, the writes made before sending are complete and can be
  // compared.
  ASSERT_TRUE(testing::spinUntil([&] { return service.received("/api/auth/login") == 1; }));
  const std::vector<std::string> started{"isAuthenticating", "errorMessage", "emailCodeMessage", "passwordSetupPending",
                                         "verifiedAuthMethods"};
  // The busy flag goes up first, then the leftovers of earlier attempts are reset, all before the
  // server has answered.
  EXPECT_EQ(writes, started);

  // The gate is closed: nothing is written or sent.
  testing::waitFor(store->signIn("bob", "pw"));
  testing::waitFor(store->logout());
  testing::waitFor(store->requestEmailCode("a@b.c"));
  // Refused calls still finish, with false or an empty optional as their result. They leave no
  // error text, as the unchanged list of writes shows.
  EXPECT_FALSE(testing::waitFor(store->completeSignup("a", "t", "u", "p")));
  EXPECT_EQ(testing::waitFor(store->requestSignupCode("a@b.c")), std::nullopt);
  EXPECT_EQ(writes, started);
  EXPECT_EQ(service.server.requests().size(), 1u);

  // Release the hold before answering, in the same order as in the test above.
  service.held.clear();
  service.server.answerHeld(service.routes["/api/auth/login"]);
  testing::waitFor(std::move(signingIn));
  std::vector<std::string> all = started;
  // The profile is written twice: right after the session, and again between the two
  // isLoadingProfile writes. isAuthenticating comes last, so the sign-in still counts as running
  // while the profile loads.
  for (const char* name : {"session", "profile", "isLoadingProfile", "profile", "isLoadingProfile", "isAuthenticating"})
    all.emplace_back(name);
  EXPECT_EQ(writes, all);
  EXPECT_EQ(username(), "ada");
  EXPECT_FALSE(*store->isLoadingProfile());

  // A successful logout clears in its own order.
  writes.clear();
  testing::waitFor(store->logout());
  // The two isLoggingOut writes enclose the clearing. The session goes before the profile here,
  // whereas a refresh that finds another user drops the profile first.
  EXPECT_EQ(writes, (std::vector<std::string>{"isLoggingOut", "errorMessage", "session", "profile", "emailCodeMessage",
                                              "passwordSetupPending", "verifiedAuthMethods", "isLoggingOut"}));
  EXPECT_FALSE(store->session()->has_value());
}

TEST_F(NativeAccountStoreTest, ACodeSignInOffersAPasswordUntilItIsSetOrSkipped) {
  // Uses the shared answer from SetUp, whose authMethods report neither Google nor a password.
  // That leaves the password offer pending.
  const auto verified = testing::waitFor(store->verifyEmailCode("a@b.c", "123456"));
  ASSERT_TRUE(verified);
  EXPECT_TRUE(*store->passwordSetupPending());
  EXPECT_EQ(*store->verifiedAuthMethods(), (AccountAuthMethods{false, false}));

  // A refused password must keep the offer open so that another one can be tried, and must show
  // the server's own text.
  service.routes["/api/auth/password"] = json(R"({"error":"Too weak"})", 400);
  EXPECT_FALSE(testing::waitFor(store->setPassword("short")));
  EXPECT_TRUE(*store->passwordSetupPending());
  EXPECT_EQ(*store->errorMessage(), "Too weak");

  // A password sign-in ends the offer and clears the old error. Its answer carries the same
  // authMethods as the code sign-in, yet verifiedAuthMethods ends up empty, so that field is not
  // filled from a login answer.
  testing::waitFor(store->signIn("ada", "secret"));
  EXPECT_FALSE(*store->passwordSetupPending());
  EXPECT_EQ(*store->verifiedAuthMethods(), std::nullopt);
  EXPECT_EQ(*store->errorMessage(), std::nullopt);
}

TEST_F(NativeAccountStoreTest, AProfileRefusedWith401ReReadsTheSession) {
  // loadOnce reads the session but not the profile, so the single profile request counted below is
  // the refused one.
  testing::waitFor(store->loadOnce());
  // Both routes change after the session was loaded: the store still believes ada is signed in,
  // asks for the profile, gets 401 and must find out from /api/me that the session has ended.
  service.routes["/api/me/profile/view"] = json(R"({"error":"Signed out"})", 401);
  service.routes["/api/me"] = json(R"({"authenticated":false,"profileSetupRequired":false})");
  auto loading = store->loadProfile();
  // Joins the running load, so the refusal is handled once for both callers.
  auto joining = store->loadProfile();
  testing::waitFor(std::move(loading));
  testing::waitFor(std::move(joining));
  EXPECT_EQ(service.received("/api/me/profile/view"), 1u);
  EXPECT_FALSE(store->profile()->has_value());
  // The signed-out answer is kept as a session with authenticated false; it does not become an
  // empty optional.
  EXPECT_FALSE((*store->session())->authenticated);
  // The text of the 401 survives the session read that follows it.
  EXPECT_EQ(*store->errorMessage(), "Signed out");
  EXPECT_FALSE(*store->isLoadingProfile());
  // Signed out now: nothing more is fetched.
  testing::waitFor(store->loadProfile());
  EXPECT_EQ(service.received("/api/me/profile/view"), 1u);
}

TEST_F(NativeAccountStoreTest, ARefreshKeepsTheProfileOfAnUnchangedSessionOnly) {
  testing::waitFor(store->loadOnce());
  testing::waitFor(store->loadProfile());
  ASSERT_TRUE(store->profile()->has_value());
  // Recording starts after both loads, so the lists below hold only what the refreshes write.
  recordWrites();
  testing::waitFor(store->refreshSession());
  // Ada is answered again, so the session is the single write: the profile is not touched and no
  // loading flag moves.
  EXPECT_EQ(writes, std::vector<std::string>{"session"});
  EXPECT_TRUE(store->profile()->has_value());

  // Another user's session: the profile goes first.
  service.routes["/api/me"] = sessionOf("bob");
  writes.clear();
  testing::waitFor(store->refreshSession());
  // With the profile dropped first, a subscriber never sees bob's session next to ada's profile.
  EXPECT_EQ(writes, (std::vector<std::string>{"profile", "session"}));
  EXPECT_EQ(username(), "bob");
  EXPECT_FALSE(store->profile()->has_value());

  // A failed read shows its error and keeps the session.
  service.routes["/api/me"] = json(R"({"error":"Try later"})", 503);
  testing::waitFor(store->refreshSession());
  EXPECT_EQ(*store->errorMessage(), "Try later");
  EXPECT_EQ(username(), "bob");
}

TEST_F(NativeAccountStoreTest, FailuresReachTheErrorTextButCancellationsOfASignInDoNot) {
  testing::waitFor(store->signInGoogle([]() -> QCoro::Task<std::string> {
    // The token source gives up before there is a token, so the store has nothing to send.
    throw CancellationError();
    // Unreachable, but co_return makes the lambda a coroutine. Without it the exception would
    // leave the call itself instead of travelling through the returned task.
    co_return std::string();
  }));
  EXPECT_EQ(*store->errorMessage(), std::nullopt);
  // The flag must drop after a cancellation too, or the next sign-in would be refused as
  // overlapping.
  EXPECT_FALSE(*store->isAuthenticating());
  testing::waitFor(store->signInGoogle([]() -> QCoro::Task<std::string> {
    throw std::runtime_error("Google sign-in failed.");
    co_return std::string();
  }));
  // Any text carried by an ordinary exception is shown as it stands, unlike the cancellation
  // above.
  EXPECT_EQ(*store->errorMessage(), "Google sign-in failed.");
  EXPECT_EQ(service.received("/api/auth/google"), 0u);

  // A failed logout keeps the session and voids what was started before it.
  testing::waitFor(store->signIn("ada", "secret"));
  // Set after the sign-in, so the session exists when the logout is refused.
  service.routes["/api/auth/logout"] = json(R"({"error":"Try later"})", 503);
  testing::waitFor(store->logout());
  EXPECT_EQ(username(), "ada");
  EXPECT_EQ(*store->errorMessage(), "Try later");

  // The password rules are asked for once; a failure keeps the defaults silently.
  service.routes["/api/public/bootstrap"] = json("not json");
  testing::waitFor(store->loadPasswordPolicy());
  // The failed first attempt counts as asked: the second call finishes without another request.
  testing::waitFor(store->loadPasswordPolicy());
  EXPECT_EQ(service.received("/api/public/bootstrap"), 1u);
  EXPECT_EQ(*store->passwordPolicy(), NativeAccountPasswordPolicy());
  // Still the text from the failed logout, so the policy failure neither replaced nor cleared it.
  EXPECT_EQ(*store->errorMessage(), "Try later");
}

} // namespace
} // namespace zelvora::native_account_store_tests
