/*
 * Runs a FirebaseGoogleTokenExchange against a local TLS service and checks the request it sends,
 * the answers it refuses and how it ends when stopped. A test sets the answer for the exchange
 * path, makes the call through outcomeOf, which turns a thrown error into a value, and then looks
 * at the outcome and at the requests received. An empty request list shows that the exchange ended
 * before it reached the service.
 */
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include "Account/FirebaseGoogleTokenExchange.hpp"
#include "Account/FirebaseGoogleTokenExchangeError.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Engine/EngineJSON.hpp"
#include "support/AccountTestService.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::firebase_google_token_exchange_tests {
namespace {

using namespace std::chrono_literals;
using Error = FirebaseGoogleTokenExchangeError;
using Case = Error::Case;
using Response = testing::LocalHttpServer::Response;

// The query is part of this text, so comparing a request's target with it also checks that the key
// was sent.
constexpr auto exchangePath = "/v1/accounts:signInWithIdp?key=KEY-1";

// The token, or the error the exchange ends with.
struct Outcome {
  // One of the three members is set for each way the exchange can end; cancellation is kept apart
  // from the errors so that a test can tell them from each other.
  std::optional<std::string> token;
  std::optional<Error> error;
  bool cancelled = false;
};

// Only these two exception types are turned into values. Any other leaves the function and fails
// the test, so an unexpected type cannot pass for an expected failure.
Outcome outcomeOf(QCoro::Task<std::string>&& task) {
  try {
    return {testing::waitFor(std::move(task)), std::nullopt};
  } catch (const Error& error) {
    return {std::nullopt, error};
  } catch (const CancellationError&) {
    return {std::nullopt, std::nullopt, true};
  }
}

class FirebaseGoogleTokenExchangeTest : public ::testing::Test {
protected:
  // Only the host and port are changed, to those of the local service; the other settings keep
  // their defaults.
  FirebaseGoogleTokenExchange::Settings settings() const {
    FirebaseGoogleTokenExchange::Settings settings;
    settings.host = service.server.baseURL().host();
    settings.port = service.server.baseURL().port();
    return settings;
  }

  testing::TLSTestService service;
  // Must stay below service, because settings() reads the address of the running server while this
  // member is initialized.
  FirebaseGoogleTokenExchange exchange{testing::sessionTrustingTestCertificate(), settings()};
};

TEST_F(FirebaseGoogleTokenExchangeTest, SendsTheTokenPercentEncodedWithTheKeyAndIdentifier) {
  service.routes[exchangePath] = {200, R"({"idToken":"  firebase-token \n","kind":"x"})", {}};
  const Outcome outcome = outcomeOf(exchange.firebaseIDToken(" a+b/c=d-e._~é٣", "KEY-1", "org.zelvora.app"));
  // The blanks around the token are kept: an answer is refused when its token is all blank, but a
  // usable one is not trimmed.
  EXPECT_EQ(outcome.token, "  firebase-token \n");

  ASSERT_EQ(service.server.requests().size(), 1u);
  const auto& request = service.server.requests().front();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, exchangePath);
  EXPECT_EQ(request.header("accept"), "application/json");
  EXPECT_EQ(request.header("content-type"), "application/json");
  EXPECT_EQ(request.header("x-ios-bundle-identifier"), "org.zelvora.app");
  EXPECT_EQ(request.header("cookie"), std::nullopt);
  const EngineJSON body = EngineJSON::decode(request.body.toStdString());
  // The token is a value inside a form-encoded text, where a bare + would read as a space, so +
  // becomes %2B, / becomes %2F, = becomes %3D and the leading space becomes %20. The characters -
  // . _ ~ stay as they are, and so do é and ٣.
  EXPECT_EQ(body.member("postBody")->stringPayload() ? *body.member("postBody")->stringPayload() : "",
            "id_token=%20a%2Bb%2Fc%3Dd-e._~é٣&providerId=google.com");
  EXPECT_EQ(*body.member("requestUri")->stringPayload(), "http://localhost");
  EXPECT_EQ(*body.member("returnSecureToken")->boolPayload(), true);
  EXPECT_EQ(*body.member("returnIdpCredential")->boolPayload(), true);
}

TEST_F(FirebaseGoogleTokenExchangeTest, BlankArgumentsFailBeforeAnyRequest) {
  struct Row {
    const char* token;
    const char* key;
    const char* bundle;
    Case expected;
  };
  // Blank means empty or nothing but white space, including tabs and line breaks. The last row has
  // both a blank token and an empty key and expects configurationMissing, so the configuration is
  // checked before the token.
  const Row rows[] = {
      {"t", " \n", "b", Case::configurationMissing},
      {"t", "k", "\t ", Case::configurationMissing},
      {" \r\n", "k", "b", Case::googleIDTokenMissing},
      {" ", "", "b", Case::configurationMissing},
  };
  for (const auto& row : rows) {
    const Outcome outcome = outcomeOf(exchange.firebaseIDToken(row.token, row.key, row.bundle));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->errorCase(), row.expected) << row.token << "|" << row.key << "|" << row.bundle;
  }
  EXPECT_STREQ(Error(Case::configurationMissing).what(), "Google sign-in needs the iOS Firebase configuration.");
  EXPECT_TRUE(service.server.requests().empty());
}

TEST_F(FirebaseGoogleTokenExchangeTest, AnswersThatGiveNoUsableTokenFail) {
  // A second service on another loopback address is the target of the first redirect; the check at
  // the end that it received nothing shows that the redirect was not followed.
  testing::TLSTestService elsewhere(QHostAddress("127.0.0.2"));
  struct Row {
    Response answer;
    Error expected;
  };
  // A redirect is reported with its own status. A request for confirmation wins even when a token
  // is present, while a flag set to false does not make up for a missing token. A 200 whose body
  // is not JSON, or whose token is blank or not a text, is an invalid response.
  const Row rows[] = {
      {{400, R"({"error":{"message":"INVALID_IDP_RESPONSE"}})", {}}, Error::httpStatus(400)},
      {{302, "", {{"Location", elsewhere.server.url("/v1/accounts:signInWithIdp").toEncoded()}}}, Error::httpStatus(302)},
      {{302, "", {{"Location", "/elsewhere"}}}, Error::httpStatus(302)},
      {{200, R"({"idToken":"t","needConfirmation":true})", {}}, Error(Case::accountConfirmationRequired)},
      {{200, R"({"needConfirmation":false})", {}}, Error(Case::invalidResponse)},
      {{200, R"({"idToken":" \n "})", {}}, Error(Case::invalidResponse)},
      {{200, R"({"idToken":5})", {}}, Error(Case::invalidResponse)},
      {{200, "<html>", {}}, Error(Case::invalidResponse)},
      {{0, R"({"idToken":"t"})", {}}, Error(Case::nonHTTPResponse)},
  };
  for (const auto& row : rows) {
    service.routes[exchangePath] = row.answer;
    const Outcome outcome = outcomeOf(exchange.firebaseIDToken("g", "KEY-1", "b"));
    ASSERT_TRUE(outcome.error) << row.answer.body.toStdString();
    EXPECT_EQ(*outcome.error, row.expected) << row.answer.status << " " << row.answer.body.toStdString();
  }
  EXPECT_STREQ(Error::httpStatus(400).what(), "Google sign-in could not complete authentication.");
  EXPECT_TRUE(elsewhere.server.requests().empty());
  // One request for each row: nothing is retried, and following the relative redirect would have
  // added a request to this same service.
  EXPECT_EQ(service.server.requests().size(), std::size(rows));
}

TEST_F(FirebaseGoogleTokenExchangeTest, CancellationIsNeverATransportFailure) {
  std::stop_source before;
  before.request_stop();
  // The stop was requested before the call, so the exchange must end as cancelled without sending
  // anything.
  EXPECT_TRUE(outcomeOf(exchange.firebaseIDToken("g", "KEY-1", "b", before.get_token())).cancelled);
  EXPECT_TRUE(service.server.requests().empty());

  service.held = {exchangePath};
  std::stop_source during;
  // The path is held and gets no answer, so the stop is what ends this call. The timer fires while
  // outcomeOf runs the event loop.
  QTimer::singleShot(200ms, [&] { during.request_stop(); });
  EXPECT_TRUE(outcomeOf(exchange.firebaseIDToken("g", "KEY-1", "b", during.get_token())).cancelled);

  // Listening on port 0 makes the system pick a free port. The number is read before closing,
  // since a closed server reports 0, and afterwards nothing listens there, so the connection is
  // refused.
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  auto unreachable = settings();
  unreachable.port = closed.serverPort();
  closed.close();
  const FirebaseGoogleTokenExchange nowhere(testing::sessionTrustingTestCertificate(), unreachable);
  const Outcome outcome = outcomeOf(nowhere.firebaseIDToken("g", "KEY-1", "b"));
  ASSERT_TRUE(outcome.error);
  // The counterpart of the cancelled calls above: a connection that really fails is reported as a
  // transport failure.
  EXPECT_EQ(outcome.error->errorCase(), Case::transportFailure);
}

} // namespace
} // namespace zelvora::firebase_google_token_exchange_tests
