/*
 * Runs an AccountAPIClient against a local TLS server and checks both sides: what the client
 * returns or throws, and what the server received. Tests fill service.routes with answers, run the
 * client's tasks through waitFor, clientError or settle, and then read the recorded requests in
 * order of arrival. A path in service.held gets no answer until answerHeld is called, so a test
 * can look at the client while an exchange is under way. The recording persistence is shared with
 * the client and shows which cookie was stored and which calls were made.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include "Account/AccountAPIClient.hpp"
#include "Account/AccountAPIClientError.hpp"
#include "Engine/EngineJSON.hpp"
#include "support/AccountTestService.hpp"
#include "support/LearningTestAnswers.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::account_api_client_tests {
namespace {

using namespace std::chrono_literals;
using Case = AccountAPIClientError::Case;
using Clock = AccountAPIClient::Clock;
using Response = testing::LocalHttpServer::Response;

// Must lie beyond the real clock, yet within the 80 years by which the expiry test moves the
// client's clock.
constexpr auto farFuture = "Fri, 01 Jan 2100 00:00:00 GMT";
// Ten seconds after the epoch, so a cookie with this expiry has already expired when it arrives.
constexpr auto longAgo = "Thu, 01 Jan 1970 00:00:10 GMT";

// The name is put into the JSON unescaped, so it must not hold quotes or backslashes.
std::string identity(const std::string& username, bool readOnly = false) {
  return R"({"username":")" + username + R"(","sessionAuthenticated":true,"profileSetupRequired":false,"readOnlyProgress":)" +
         (readOnly ? "true" : "false") + "}";
}

// The user object is present even when authenticated is false, and setupRequired changes only the
// outer flag; the one inside the user stays false. Rows built with this therefore show that the
// outer flags decide.
QByteArray sessionAnswer(bool authenticated, const std::string& user = "ada", bool setupRequired = false,
                         bool readOnly = false) {
  return QByteArray::fromStdString(R"({"authenticated":)" + std::string(authenticated ? "true" : "false") +
                                   R"(,"profileSetupRequired":)" + (setupRequired ? "true" : "false") +
                                   R"(,"user":)" + identity(user, readOnly) + "}");
}

const QByteArray signedIn = QByteArray::fromStdString(R"({"ok":true,"active":)" + identity("ada") + "}");

// Each cookie becomes a Set-Cookie header of its own, in the order given. The default body is a
// complete sign-in answer, so a test that cares only about cookies can leave it out.
Response setting(std::vector<QByteArray> cookies, QByteArray body = signedIn) {
  Response response{200, std::move(body), {}};
  for (auto& cookie : cookies) response.headers.emplace_back("Set-Cookie", std::move(cookie));
  return response;
}

// Gives the client error the task ended with, or nullopt when it succeeded. Any other exception
// passes through and fails the test, so a decoding error can't be mistaken for a client error.
template <typename T> std::optional<AccountAPIClientError> clientError(QCoro::Task<T>&& task) {
  try {
    testing::waitFor(std::move(task));
  } catch (const AccountAPIClientError& error) {
    return error;
  }
  return std::nullopt;
}

// Runs the task to its end, whatever the end.
template <typename T> void settle(QCoro::Task<T>&& task) {
  // For calls made only to see which request goes out: their route may be unset or their body
  // unreadable, and neither matters to the test.
  try {
    testing::waitFor(std::move(task));
  } catch (const std::exception&) {
  }
}

// Lasts the full duration even when nothing happens. Tests use it to give a request that should
// not be sent the time to show up.
void runEventsFor(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs events until the server has received `count` requests (at most ten seconds).
void runUntilReceived(const testing::LocalHttpServer& server, std::size_t count) {
  for (int round = 0; round < 200 && server.requests().size() < count; ++round) runEventsFor(50ms);
  // A fatal assertion leaves only this helper, not the test that called it.
  ASSERT_GE(server.requests().size(), count);
}

// Each test gets its own server, persistence and client. The members are initialised in the order
// they are declared, and the client's initialiser reads the service and the persistence, so it has
// to come after them.
class AccountAPIClientTest : public ::testing::Test {
protected:
  // The Cookie headers of the requests so far, "" for a request without one.
  std::vector<QByteArray> cookieHeaders() const {
    std::vector<QByteArray> headers;
    // A missing header and an empty one look the same here; a test that must tell them apart looks
    // at the raw request.
    for (const auto& request : service.server.requests()) headers.push_back(request.header("cookie").value_or(""));
    return headers;
  }

  testing::TLSTestService service;
  std::shared_ptr<testing::RecordingSessionPersistence> persistence =
      std::make_shared<testing::RecordingSessionPersistence>();
  // Added to the real time whenever the client asks for it, so a test can let cookies expire in a
  // living client by setting this field.
  Clock::duration shift{};
  AccountAPIClient client{service.server.baseURL(), testing::sessionTrustingTestCertificate(), persistence,
                          [this] { return Clock::now() + shift; }};
};

// Each refused client shares the fixture's persistence, so the two checks after the loop cover
// every address and every call: nothing was loaded, stored, cleared or sent.
TEST_F(AccountAPIClientTest, AnAddressThatIsNotPlainHttpsFailsBeforeAnyPersistenceCall) {
  QUrl withUser = service.server.baseURL();
  withUser.setUserInfo("ada:secret");
  QUrl plain = service.server.baseURL();
  plain.setScheme("http");
  // The last address is https but has no host.
  for (const QUrl& base : {plain, withUser, QUrl("https:///api")}) {
    AccountAPIClient refused(base, testing::sessionTrustingTestCertificate(), persistence);
    for (auto error : {clientError(refused.fetchSession()), clientError(refused.logout()),
                       clientError(refused.signIn("ada", "pw"))}) {
      ASSERT_TRUE(error) << base.toString().toStdString();
      EXPECT_EQ(error->errorCase(), Case::invalidURL);
      EXPECT_STREQ(error->what(), "The account service URL is invalid.");
    }
  }
  EXPECT_TRUE(persistence->calls.empty());
  EXPECT_TRUE(service.server.requests().empty());
}

// A cookie path matches by whole segments: "/ap" does not cover "/api/me", while "/api/me/profile"
// covers the "/api/me/profile/view" that fetchOwnProfile requests. The cookie for example.org is
// dropped, as that is not the host that set it.
TEST_F(AccountAPIClientTest, CookiesGoWhereTheirPathsMatchLongestPathFirstInOneHeader) {
  service.routes["/api/auth/login"] = setting({"root=1; Path=/", "api=2; Path=/api", "ap=3; Path=/ap",
                                               "deep=4; Path=/api/me/profile", "other=5; Path=/; Domain=example.org"});
  service.routes["/api/me"] = {200, sessionAnswer(true), {}};
  testing::waitFor(client.signIn("ada", "pw"));
  testing::waitFor(client.fetchSession());
  // No route holds a profile, so only the request counts here, not how the call ends.
  settle(client.fetchOwnProfile());

  const auto& requests = service.server.requests();
  ASSERT_EQ(requests.size(), 3u);
  // The sign-in goes out before any cookie exists. After that the longer path comes first,
  // although root=1 was set before api=2.
  EXPECT_EQ(cookieHeaders(), (std::vector<QByteArray>{"", "api=2; root=1", "deep=4; api=2; root=1"}));
  EXPECT_EQ(requests[1].raw.count("\r\nCookie:"), 1);
  // Cookies other than the session's are never persisted.
  EXPECT_TRUE(persistence->stored == std::nullopt);
}

// Three calls are started without waiting for any of them. While the first is held, the server
// must see one request; its 500 then has to release the second and third in the order they were
// called.
TEST_F(AccountAPIClientTest, ExchangesRunOneAfterAnotherInCallOrderAndAFailureDoesNotStopTheChain) {
  service.held = {"/api/me/profile/view"};
  service.routes["/api/me"] = {200, sessionAnswer(true), {}};
  service.routes["/api/auth/login"] = setting({});
  auto first = client.fetchOwnProfile();
  auto second = client.fetchSession();
  auto third = client.signIn("ada", "pw");
  runUntilReceived(service.server, 1);
  // Time for the second or third request to appear if the client did not queue them.
  runEventsFor(300ms);
  ASSERT_EQ(service.server.requests().size(), 1u);

  ASSERT_TRUE(service.server.answerHeld({500, "", {}}));
  const auto failure = clientError(std::move(first));
  ASSERT_TRUE(failure);
  // With an empty body and no Retry-After, the error carries the status alone.
  EXPECT_EQ(*failure, AccountAPIClientError::http(500, std::nullopt, std::nullopt, std::nullopt));
  EXPECT_TRUE(testing::waitFor(std::move(second)).authenticated);
  EXPECT_TRUE(testing::waitFor(std::move(third)).ok);

  std::vector<QByteArray> order;
  for (const auto& request : service.server.requests()) order.push_back(request.method + " " + request.target);
  EXPECT_EQ(order, (std::vector<QByteArray>{"GET /api/me/profile/view", "GET /api/me", "POST /api/auth/login"}));
}

// The braces destroy the returned task while its sign-in is still held. The exchange must run on
// all the same, and its cookie must reach both the next request and the persistence.
TEST_F(AccountAPIClientTest, ACallerThatStopsWaitingDoesNotStopItsExchange) {
  service.held = {"/api/auth/login"};
  { auto abandoned = client.signIn("ada", "pw"); }
  runUntilReceived(service.server, 1);
  service.server.answerHeld(setting({QByteArray("zelvora_session=tok; Path=/; Secure; HttpOnly; Expires=") + farFuture}));
  // This call queues behind the abandoned sign-in, so when it has ended, the sign-in's answer has
  // been dealt with.
  settle(client.fetchSession());
  EXPECT_EQ(cookieHeaders().back(), "zelvora_session=tok");
  ASSERT_TRUE(persistence->stored);
  EXPECT_EQ(persistence->stored->value, "tok");
}

// Each row gives an answer and the error that send must make of it, compared as a whole and by its
// what() text.
TEST_F(AccountAPIClientTest, FailedAnswersCarryTheServiceMessageCodeAndWait) {
  struct Row {
    const char* path;
    Response answer;
    AccountAPIClientError expected;
    const char* description;
  };
  const auto http = &AccountAPIClientError::http;
  // The http arguments are status, message, code and wait in seconds. A Retry-After of 120 is read
  // as seconds, a date gives no wait, and retryAfterSeconds in the body beats the header: 5 wins
  // over 120. A resend_cooldown code becomes a signupCooldown only on the signup path and with a
  // non-empty attemptId; its wait is 60 seconds when the body names none.
  const Row rows[] = {
      {"/api/me", {503, "<html>down</html>", {{"Retry-After", "120"}}}, http(503, {}, {}, 120), "The account request failed."},
      {"/api/me", {401, R"({"error":"Please sign in again."})", {}}, http(401, "Please sign in again.", {}, {}),
       "Please sign in again."},
      {"/api/me", {429, "", {{"Retry-After", "Wed, 21 Oct 2099 07:28:00 GMT"}}}, http(429, {}, {}, {}), "The account request failed."},
      {"/api/me", {429, R"({"code":"slow_down","retryAfterSeconds":5})", {{"Retry-After", "120"}}},
       http(429, {}, "slow_down", 5), "The account request failed."},
      {"/api/me", {400, R"({"code":"resend_cooldown","attemptId":"a1"})", {}}, http(400, {}, "resend_cooldown", {}),
       "The account request failed."},
      {"/api/auth/signup/email", {429, R"({"code":"resend_cooldown","attemptId":"a1","retryAfterSeconds":42,"error":"Wait."})", {}},
       AccountAPIClientError::signupCooldown("a1", "Wait.", 42), "Wait."},
      {"/api/auth/signup/email", {400, R"({"code":"resend_cooldown","attemptId":"a1"})", {}},
       AccountAPIClientError::signupCooldown("a1", "Verification code was already sent.", 60),
       "Verification code was already sent."},
      {"/api/auth/signup/email", {400, R"({"code":"resend_cooldown","attemptId":""})", {}},
       http(400, {}, "resend_cooldown", {}), "The account request failed."},
      // A status line without an HTTP status is no HTTP answer.
      {"/api/me", {0, R"({"error":"Please sign in again."})", {}}, AccountAPIClientError(Case::nonHTTPResponse),
       "The account service returned an invalid response."},
  };
  for (const auto& row : rows) {
    service.routes[row.path] = row.answer;
    const auto error = clientError(client.send(row.path, QByteArray("{}")));
    ASSERT_TRUE(error) << row.description;
    EXPECT_EQ(*error, row.expected) << row.description;
    EXPECT_STREQ(error->what(), row.description);
  }
}

// A redirect to a path on the same service is followed and its answer used. One to another host is
// not: the redirect itself becomes the error, with its status 307.
TEST_F(AccountAPIClientTest, RedirectsAreFollowedWithinTheServiceOnly) {
  // A second server on another loopback address, so that it counts as a different host and can
  // record whether anything reached it.
  testing::TLSTestService elsewhere(QHostAddress("127.0.0.2"));
  service.routes["/api/me"] = {302, "", {{"Location", "/api/me/current"}}};
  service.routes["/api/me/current"] = {200, sessionAnswer(true), {}};
  EXPECT_TRUE(testing::waitFor(client.fetchSession()).authenticated);

  const QByteArray away = elsewhere.server.url("/api/me").toEncoded();
  service.routes["/api/me"] = {307, "", {{"Location", away}}};
  const auto error = clientError(client.fetchSession());
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, AccountAPIClientError::http(307, std::nullopt, std::nullopt, std::nullopt));
  EXPECT_TRUE(elsewhere.server.requests().empty());
}

// The first logout fails with 500 and must leave the cookies and the stored session alone. The
// second succeeds and must remove them all, even though its own answer sets a fresh session
// cookie.
TEST_F(AccountAPIClientTest, LogoutSendsAnEmptyObjectAndEndsTheSessionOnlyWhenItSucceeds) {
  service.routes["/api/auth/login"] =
      setting({QByteArray("zelvora_session=tok; Path=/; Expires=") + farFuture, "theme=dark; Path=/"});
  testing::waitFor(client.signIn("ada", "pw"));
  ASSERT_TRUE(persistence->stored);

  service.routes["/api/auth/logout"] = {500, "", {}};
  EXPECT_TRUE(clientError(client.logout()));
  EXPECT_TRUE(persistence->stored);

  // The body is empty, so a successful logout must not depend on reading an answer.
  service.routes["/api/auth/logout"] = setting({"zelvora_session=new; Path=/; Expires=" + QByteArray(farFuture)}, "");
  testing::waitFor(client.logout());
  // A fourth request, made only to show which cookies are left after the logout.
  settle(client.fetchSession());

  const auto& requests = service.server.requests();
  ASSERT_EQ(requests.size(), 4u);
  for (const auto* logout : {&requests[1], &requests[2]}) {
    EXPECT_EQ(logout->method, "POST");
    EXPECT_EQ(logout->body, "{}");
    EXPECT_EQ(logout->header("content-type"), "application/json");
  }
  EXPECT_EQ(cookieHeaders(), (std::vector<QByteArray>{"", "zelvora_session=tok; theme=dark",
                                                      "zelvora_session=tok; theme=dark", ""}));
  // The header must be absent altogether; cookieHeaders would also give "" for an empty one.
  EXPECT_FALSE(requests[3].raw.contains("Cookie"));
  EXPECT_EQ(persistence->stored, std::nullopt);
}

// Every row starts a new client on a persistence that already holds a cookie. A cookie that can't
// be used is cleared as well as left unsent.
TEST_F(AccountAPIClientTest, TheStoredCookieIsRestoredOnceAndOnlyWhenItStillHolds) {
  const auto inAnHour = Clock::now() + 1h;
  const QString host = service.server.baseURL().host();
  struct Row {
    const char* what;
    AccountSessionCookie stored;
    QByteArray sent;
    std::vector<std::string> calls;
  };
  const auto cookie = [&](std::string value, QString domain, std::string path, Clock::time_point expiresAt) {
    return AccountSessionCookie{std::move(value), domain.toStdString(), std::move(path), expiresAt, true, true};
  };
  // Dots around the stored domain are ignored, so ".host." still matches the host. The last two
  // values would add a second cookie or a header line if they were sent as they stand, so they are
  // refused like an expired cookie.
  const Row rows[] = {
      {"valid", cookie("tok", "." + host + ".", "/", inAnHour), "zelvora_session=tok", {"load"}},
      {"another host", cookie("tok", "example.org", "/", inAnHour), "", {"load", "clear"}},
      {"expired", cookie("tok", host, "/", Clock::now() - 1s), "", {"load", "clear"}},
      {"empty value", cookie("", host, "/", inAnHour), "", {"load", "clear"}},
      {"relative path", cookie("tok", host, "api", inAnHour), "", {"load", "clear"}},
      {"not a cookie value", cookie("tok; admin=1", host, "/", inAnHour), "", {"load", "clear"}},
      {"line break", cookie("tok\r\nX-Admin: 1", host, "/", inAnHour), "", {"load", "clear"}},
  };
  for (const auto& row : rows) {
    auto stored = std::make_shared<testing::RecordingSessionPersistence>();
    stored->stored = row.stored;
    AccountAPIClient restoring(service.server.baseURL(), testing::sessionTrustingTestCertificate(), stored);
    testing::waitFor(restoring.send("/api/public/bootstrap"));
    // The second request shows that loading happens once per client: the expected calls hold a
    // single "load".
    testing::waitFor(restoring.send("/api/public/bootstrap"));
    EXPECT_EQ(cookieHeaders().back(), row.sent) << row.what;
    EXPECT_EQ(stored->calls, row.calls) << row.what;
  }

  // A failed load fails the request but is not taken as done. The next request loads again, which
  // gives the two "load" entries below.
  persistence->failsLoading = true;
  EXPECT_THROW(testing::waitFor(client.fetchSession()), std::runtime_error);
  persistence->failsLoading = false;
  testing::waitFor(client.send("/api/public/bootstrap"));
  EXPECT_EQ(persistence->calls, (std::vector<std::string>{"load", "load"}));
}

// Each row first signs in with a good cookie, then signs in again with the row's cookie in its
// place. Without that first step, a row expecting nothing to be sent would also pass if the new
// cookie were merely ignored.
TEST_F(AccountAPIClientTest, TheSessionCookieIsKeptOnlyWhileItHoldsAValueAndAFutureExpiry) {
  struct Row {
    const char* what;
    QByteArray setCookie;
    QByteArray sentNext;
    std::string lastCall;
  };
  // A session cookie without an expiry is still sent while the client lives, but it is not
  // persisted, and the one stored earlier is cleared. An empty or expired one removes the session
  // from both places.
  const Row rows[] = {
      {"with expiry", QByteArray("zelvora_session=a; Path=/; Expires=") + farFuture, "zelvora_session=a", "store"},
      {"without expiry", "zelvora_session=b; Path=/", "zelvora_session=b", "clear"},
      {"empty", QByteArray("zelvora_session=; Path=/; Expires=") + farFuture, "", "clear"},
      {"expired", QByteArray("zelvora_session=c; Path=/; Expires=") + longAgo, "", "clear"},
  };
  for (const auto& row : rows) {
    service.routes["/api/auth/login"] = setting({QByteArray("zelvora_session=old; Path=/; Expires=") + farFuture});
    testing::waitFor(client.signIn("ada", "pw"));
    service.routes["/api/auth/login"] = setting({row.setCookie});
    testing::waitFor(client.signIn("ada", "pw"));
    testing::waitFor(client.send("/api/public/bootstrap"));
    EXPECT_EQ(cookieHeaders().back(), row.sentNext) << row.what;
    EXPECT_EQ(persistence->calls.back(), row.lastCall) << row.what;
  }

  // Signed in, then the cookie's expiry passes while the client is alive.
  service.routes["/api/auth/login"] = setting({QByteArray("zelvora_session=a; Path=/; Expires=") + farFuture});
  testing::waitFor(client.signIn("ada", "pw"));
  // 80 times 365 days is 29,200 days, which takes the client's clock past the cookie's expiry in
  // 2100.
  shift = std::chrono::hours(24 * 365 * 80);
  // Forgets the calls made by the rows and the sign-in, so that the last check sees only what the
  // expired cookie causes.
  persistence->calls.clear();
  testing::waitFor(client.send("/api/public/bootstrap"));
  EXPECT_EQ(cookieHeaders().back(), "");
  EXPECT_EQ(persistence->calls, (std::vector<std::string>{"clear"}));
}

// An answer with status 200 can end the session too. Only the session cookie goes: theme=dark is
// still sent, whereas a successful logout drops it as well.
TEST_F(AccountAPIClientTest, ASessionQueryThatIsNotAuthenticatedEndsTheSession) {
  service.routes["/api/auth/login"] =
      setting({QByteArray("zelvora_session=a; Path=/; Expires=") + farFuture, "theme=dark; Path=/"});
  testing::waitFor(client.signIn("ada", "pw"));
  service.routes["/api/me"] = {200, sessionAnswer(false), {}};
  EXPECT_FALSE(testing::waitFor(client.fetchSession()).authenticated);
  testing::waitFor(client.send("/api/public/bootstrap"));
  EXPECT_EQ(cookieHeaders().back(), "theme=dark");
  EXPECT_EQ(persistence->stored, std::nullopt);
}

// performCheckingSession asks for the session first and writes only if the user it finds is the
// expected one, is signed in, has finished setup and may save progress. A refusal must come before
// the write is sent.
TEST_F(AccountAPIClientTest, AGuardedWriteGoesOutOnlyForTheExpectedUserWhoMaySaveProgress) {
  struct Row {
    const char* what;
    QByteArray session;
    bool written;
  };
  // User names are compared exactly, so "Ada" is not "ada". When the answer also names an
  // activeUser, that one counts: user is ada but activeUser is bob, so the write for ada is
  // refused.
  const Row rows[] = {
      {"same user", sessionAnswer(true, "ada"), true},
      {"letter case differs", sessionAnswer(true, "Ada"), false},
      {"signed out", sessionAnswer(false, "ada"), false},
      {"setup pending", sessionAnswer(true, "ada", true), false},
      {"read only", sessionAnswer(true, "ada", false, true), false},
      {"active user wins",
       QByteArray::fromStdString(R"({"authenticated":true,"profileSetupRequired":false,"user":)" + identity("ada") +
                                 R"(,"activeUser":)" + identity("bob") + "}"),
       false},
  };
  for (const auto& row : rows) {
    service.routes["/api/me"] = {200, row.session, {}};
    // The server's list keeps growing from row to row; the row's own requests start at this index.
    const std::size_t before = service.server.requests().size();
    auto write = client.performCheckingSession("/api/progress", R"({"slug":"p1"})", "ada");
    const auto error = clientError(std::move(write));
    std::vector<QByteArray> sent;
    for (std::size_t i = before; i < service.server.requests().size(); ++i)
      sent.push_back(service.server.requests()[i].method + " " + service.server.requests()[i].target);
    if (row.written) {
      EXPECT_FALSE(error) << row.what;
      EXPECT_EQ(sent, (std::vector<QByteArray>{"GET /api/me", "POST /api/progress"})) << row.what;
      EXPECT_EQ(service.server.requests().back().body, R"({"slug":"p1"})");
    } else {
      ASSERT_TRUE(error) << row.what;
      EXPECT_EQ(error->errorCase(), Case::sessionChanged) << row.what;
      EXPECT_STREQ(error->what(), "Sign in required to save progress");
      EXPECT_EQ(sent, (std::vector<QByteArray>{"GET /api/me"})) << row.what;
    }
  }
}

// Calls the endpoints one after another and compares method, path and body with a list in the same
// order. A call added here needs its entry at the same place in that list.
TEST_F(AccountAPIClientTest, EndpointsSendTheirFieldsUntouchedUnderTheirKeys) {
  const QByteArray signup = R"({"attemptId":"a1","resendAfterSeconds":30})";
  const QByteArray verification =
      R"({"attemptId":"a1","completionToken":"c","completionTokenExpiresAt":"t","usernameSuggestion":"ada"})";
  const QByteArray setup = R"({"username":"ada","profileSetupRequired":true})";
  service.routes = {
      {"/api/auth/login", setting({})},
      {"/api/auth/login/email-code", {200, R"({"ok":true,"message":"Sent."})", {}}},
      {"/api/auth/login/email-code/verify", setting({})},
      {"/api/auth/google", setting({})},
      {"/api/auth/signup/email", {200, signup, {}}},
      {"/api/auth/signup/verify", {200, verification, {}}},
      {"/api/auth/signup/complete", setting({})},
      {"/api/auth/password", setting({})},
      {"/api/me/profile", {200, setup, {}}},
      {"/api/me/profile/complete", setting({})},
      {"/api/public/bootstrap", {200, R"({"settings":{"passwordMinLength":16,"theme":"x"},"other":1})", {}}},
  };
  // The spaces and the capital letter must reach the service as typed; tidying a user name is not
  // this client's task.
  testing::waitFor(client.signIn(" Ada ", "p w"));
  EXPECT_EQ(testing::waitFor(client.requestEmailCode("A@b.org")).message, "Sent.");
  testing::waitFor(client.verifyEmailCode("A@b.org", "123"));
  testing::waitFor(client.signInGoogle("firebase-token"));
  EXPECT_EQ(testing::waitFor(client.requestSignupCode("a@b.org")).resendAfterSeconds, 30);
  EXPECT_EQ(testing::waitFor(client.verifySignupCode("a1", "999")).completionToken, "c");
  testing::waitFor(client.completeSignup("a1", "c", "Ada", "pw"));
  testing::waitFor(client.setPassword("pw2"));
  EXPECT_TRUE(testing::waitFor(client.fetchProfileSetup()).profileSetupRequired);
  testing::waitFor(client.completeProfile("ada", "Ada L."));
  // Only passwordMinLength is taken from the settings; the unknown keys beside it do no harm.
  EXPECT_EQ(testing::waitFor(client.fetchPasswordPolicy()), NativeAccountPasswordPolicy(16));

  const std::vector<std::pair<QByteArray, std::string>> expected = {
      {"POST /api/auth/login", R"({"password":"p w","username":" Ada "})"},
      {"POST /api/auth/login/email-code", R"({"email":"A@b.org"})"},
      {"POST /api/auth/login/email-code/verify", R"({"code":"123","email":"A@b.org"})"},
      {"POST /api/auth/google", R"({"idToken":"firebase-token"})"},
      {"POST /api/auth/signup/email", R"({"email":"a@b.org"})"},
      {"POST /api/auth/signup/verify", R"({"attemptId":"a1","code":"999"})"},
      {"POST /api/auth/signup/complete", R"({"attemptId":"a1","completionToken":"c","password":"pw","username":"Ada"})"},
      {"POST /api/auth/password", R"({"password":"pw2"})"},
      {"GET /api/me/profile", ""},
      {"POST /api/me/profile/complete", R"({"displayName":"Ada L.","username":"ada"})"},
      {"GET /api/public/bootstrap", ""},
  };
  const auto& requests = service.server.requests();
  // Fatal, because the loop below uses the same index for both lists.
  ASSERT_EQ(requests.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(requests[i].method + " " + requests[i].target, expected[i].first);
    // Member order is free: compare the decoded objects.
    if (expected[i].second.empty()) {
      // A call without a body must not claim a content type either.
      EXPECT_EQ(requests[i].body, "") << expected[i].first.toStdString();
      EXPECT_EQ(requests[i].header("content-type"), std::nullopt);
    } else {
      EXPECT_EQ(EngineJSON::decode(requests[i].body.toStdString()), EngineJSON::decode(expected[i].second))
          << expected[i].first.toStdString();
      EXPECT_EQ(requests[i].header("content-type"), "application/json");
    }
    EXPECT_EQ(requests[i].header("accept"), "application/json");
  }
}

// The cooldown answer that makes send throw signupCooldown is a normal result here: the caller
// gets the attempt already under way and can go on with it.
TEST_F(AccountAPIClientTest, ASignupCodeRequestInsideTheWaitReturnsTheAttemptUnderWay) {
  struct Row {
    QByteArray answer;
    std::optional<AccountSignupEmail> returned;
  };
  // The address comes from the call, since the answer holds none. Missing parts get the defaults,
  // the standard message and 60 seconds. Without an attemptId, or with another code, there is no
  // attempt to return and the plain 429 is thrown.
  const Row rows[] = {
      {R"({"code":"resend_cooldown","attemptId":"a1"})",
       AccountSignupEmail{"a1", "Verification code was already sent.", "a@b.org", std::nullopt, 60}},
      {R"({"code":"resend_cooldown","attemptId":"a1","retryAfterSeconds":12,"error":"Wait a little."})",
       AccountSignupEmail{"a1", "Wait a little.", "a@b.org", std::nullopt, 12}},
      {R"({"code":"resend_cooldown"})", std::nullopt},
      {R"({"code":"other","attemptId":"a1"})", std::nullopt},
  };
  for (const auto& row : rows) {
    service.routes["/api/auth/signup/email"] = {429, row.answer, {}};
    if (row.returned) {
      EXPECT_EQ(testing::waitFor(client.requestSignupCode("a@b.org")), *row.returned) << row.answer.toStdString();
    } else {
      const auto error = clientError(client.requestSignupCode("a@b.org"));
      ASSERT_TRUE(error) << row.answer.toStdString();
      EXPECT_EQ(error->errorCase(), Case::http);
      EXPECT_EQ(error->status(), 429);
    }
  }
}

// The snapshot is requested while the sign-in is still held, so it has to wait, and it must then
// carry the cookie that the sign-in brought.
TEST_F(AccountAPIClientTest, TheSignedInExploreSnapshotWaitsItsTurnAndCarriesTheSession) {
  service.routes["/api/auth/login"] = setting({QByteArray("zelvora_session=tok; Path=/; Secure; Expires=") + farFuture});
  service.routes["/api/explore"] = {200, testing::exploreSnapshotAnswer("2026-02-01"), {}};
  service.held = {"/api/auth/login"};
  auto signingIn = client.signIn("ada", "pw");
  auto fetching = client.fetchExploreSnapshot();
  runUntilReceived(service.server, 1);
  runEventsFor(200ms);
  ASSERT_EQ(service.server.requests().size(), 1u);
  service.server.answerHeld(service.routes["/api/auth/login"]);
  testing::waitFor(std::move(signingIn));

  EXPECT_EQ(testing::waitFor(std::move(fetching)).daily.dateUtc, "2026-02-01");
  const auto& explore = service.server.requests().at(1);
  EXPECT_EQ(explore.method + " " + explore.target, "GET /api/explore");
  // The cookie did not exist when fetchExploreSnapshot was called, so the header must be built
  // when the request's turn comes.
  EXPECT_EQ(explore.header("cookie"), "zelvora_session=tok");
  EXPECT_EQ(explore.header("accept"), "application/json");

  // A successful status with an incomplete body surfaces as a decoding error, not as an
  // AccountAPIClientError.
  service.routes["/api/explore"] = {200, R"({"daily":{}})", {}};
  EXPECT_THROW(testing::waitFor(client.fetchExploreSnapshot()), EngineJSON::DecodingError);
}

} // namespace
} // namespace zelvora::account_api_client_tests
