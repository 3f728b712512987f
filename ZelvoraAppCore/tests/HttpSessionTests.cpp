#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.hpp"
#include "Web/HttpError.hpp"
#include "Web/EphemeralURLSession.hpp"
#include "Web/HttpSession.hpp"
#include "support/AwaitFuture.hpp"
#include "support/LocalHttpServer.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Code = HttpError::Code;
using testing::LocalHttpServer;

HttpRequest get(const QUrl& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

// The code of the HttpError the transfer ends with; nothing when it succeeds.
std::optional<Code> failureCode(QFuture<HttpResponse> future) {
  try {
    testing::awaitFuture(std::move(future));
  } catch (const HttpError& error) {
    return error.code();
  }
  return std::nullopt;
}

bool endsCancelled(QFuture<HttpResponse> future) {
  try {
    testing::awaitFuture(std::move(future));
  } catch (const CancellationError&) {
    return true;
  }
  return false;
}

// Answers by path: "/ok" and "/missing" plainly, "/big/<n>" with n bytes, "/hop" and "/away"
// with redirects; any other path is held open without an answer.
std::optional<LocalHttpServer::Response> answer(const LocalHttpServer::Request& request) {
  if (request.target == "/ok") return LocalHttpServer::Response{200, "hello", {{"Set-Cookie", "session=1"}}};
  if (request.target == "/missing") return LocalHttpServer::Response{404, "gone", {{"X-Reason", "none"}}};
  if (request.target.startsWith("/big/")) return LocalHttpServer::Response{200, QByteArray(request.target.mid(5).toInt(), 'b'), {}};
  if (request.target == "/hop") return LocalHttpServer::Response{302, "", {{"Location", "/ok"}}};
  if (request.target == "/away") return LocalHttpServer::Response{302, "", {{"Location", "http://example.org/ok"}}};
  return std::nullopt;
}

TEST(HttpSession, ReturnsEveryStatusWithItsBodyAndKeepsNoCookies) {
  LocalHttpServer server(answer);
  HttpSession session({.maximumBodyBytes = 1024, .followsRedirects = true});

  HttpRequest post = get(server.url("/ok"));
  post.method = "POST";
  post.headers = {{"Accept", "application/json"}};
  post.body = R"({"a":1})";
  const HttpResponse ok = testing::awaitFuture(session.send(post));
  EXPECT_EQ(ok.statusCode, 200);
  EXPECT_EQ(ok.body, "hello");
  EXPECT_EQ(ok.header("set-cookie"), "session=1");

  const HttpResponse missing = testing::awaitFuture(session.send(get(server.url("/missing"))));
  EXPECT_EQ(missing.statusCode, 404);
  EXPECT_EQ(missing.body, "gone");
  EXPECT_EQ(missing.header("X-REASON"), "none");

  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[0].method, "POST");
  EXPECT_EQ(server.requests()[0].body, R"({"a":1})");
  EXPECT_EQ(server.requests()[0].header("accept"), "application/json");
  EXPECT_EQ(server.requests()[1].method, "GET");
  EXPECT_EQ(server.requests()[1].header("cookie"), std::nullopt);
}

TEST(HttpSession, SendsOnlyToHttpsOrToThisMachine) {
  struct Row {
    const char* url;
    bool allowed;
  };
  const Row rows[] = {
      {"https://zelvora.org/api", true},         {"HTTPS://zelvora.org", true},
      {"http://127.0.0.1:8080/", true},          {"http://127.5.6.7/", true},
      {"http://localhost/", true},               {"http://[::1]:99/", true},
      {"http://zelvora.org/", false},            {"http://127.0.0.1.zelvora.org/", false},
      {"http://10.0.0.1/", false},               {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},             {"/api/public", false},
  };
  for (const auto& row : rows) EXPECT_EQ(HttpSession::isAllowedAddress(QUrl(row.url)), row.allowed) << row.url;

  HttpSession session({});
  EXPECT_EQ(failureCode(session.send(get(QUrl("http://zelvora.org/api")))), Code::insecureAddress);
  EXPECT_EQ(failureCode(session.send(get(QUrl("/relative")))), Code::badURL);
}

TEST(HttpSession, CapsTheBodyAndChecksEveryRedirect) {
  LocalHttpServer server(answer);
  HttpSession session({.maximumBodyBytes = 1024, .followsRedirects = true});
  EXPECT_EQ(testing::awaitFuture(session.send(get(server.url("/big/1024")))).body.size(), 1024);
  EXPECT_EQ(failureCode(session.send(get(server.url("/big/1025")))), Code::bodyTooLarge);
  EXPECT_EQ(failureCode(session.send(get(server.url("/big/3000000")))), Code::bodyTooLarge);

  const HttpResponse followed = testing::awaitFuture(session.send(get(server.url("/hop"))));
  EXPECT_EQ(followed.statusCode, 200);
  EXPECT_EQ(followed.body, "hello");
  EXPECT_EQ(failureCode(session.send(get(server.url("/away")))), Code::redirectRefused);

  HttpSession notFollowing({.maximumBodyBytes = 1024, .followsRedirects = false});
  EXPECT_EQ(testing::awaitFuture(notFollowing.send(get(server.url("/hop")))).statusCode, 302);
}

TEST(HttpSession, AnAnswerWithoutAnHttpStatusIsNoHttpResponse) {
  // The server writes its status line as it is told; 0 and 600 are no HTTP statuses.
  LocalHttpServer server([](const LocalHttpServer::Request& request) {
    return LocalHttpServer::Response{request.target.mid(1).toInt(), "body", {}};
  });
  HttpSession session({});
  for (const char* path : {"/0", "/99", "/600"})
    EXPECT_EQ(failureCode(session.send(get(server.url(path)))), Code::nonHTTPResponse) << path;
  for (const int status : {204, 599})
    EXPECT_EQ(testing::awaitFuture(session.send(get(server.url(QStringLiteral("/%1").arg(status))))).statusCode, status);
  EXPECT_STREQ(HttpError(Code::nonHTTPResponse).what(), HttpError(Code::badServerResponse).what());
}

TEST(HttpSession, ConnectionFailuresTimeOutsAndCancellation) {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const QUrl nobody(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
  closed.close();
  LocalHttpServer server(answer);
  auto session = std::make_unique<HttpSession>(HttpSession::Configuration{});

  EXPECT_EQ(failureCode(session->send(get(nobody))), Code::cannotConnect);

  HttpRequest silent = get(server.url("/silent"));
  silent.timeout = 200ms;
  EXPECT_EQ(failureCode(session->send(silent)), Code::timedOut);

  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_TRUE(endsCancelled(session->send(get(server.url("/ok")), stopped.get_token())));

  std::stop_source later;
  QTimer::singleShot(100ms, [&] { later.request_stop(); });
  EXPECT_TRUE(endsCancelled(session->send(get(server.url("/silent")), later.get_token())));

  // A session that goes away ends what it still carries.
  QFuture<HttpResponse> abandoned = session->send(get(server.url("/silent")));
  QTimer::singleShot(100ms, [&] { session.reset(); });
  EXPECT_TRUE(endsCancelled(abandoned));
}

TEST(HttpSession, EphemeralSessionsKeepNoCookieAndShareNothing) {
  LocalHttpServer server(answer);
  const auto first = makeEphemeralURLSession();
  const auto second = makeEphemeralURLSession();
  EXPECT_NE(first, second);
  EXPECT_EQ(testing::awaitFuture(first->send(get(server.url("/ok")))).header("set-cookie"), "session=1");
  testing::awaitFuture(first->send(get(server.url("/missing"))));
  testing::awaitFuture(second->send(get(server.url("/missing"))));
  ASSERT_EQ(server.requests().size(), 3u);
  for (const auto& request : server.requests()) EXPECT_FALSE(request.raw.contains("Cookie")) << request.raw.toStdString();
}

TEST(HttpSession, ARequestThatDecidesItsRedirectsGetsTheRefusedOneBack) {
  LocalHttpServer server(answer);
  HttpSession session({});
  HttpRequest request = get(server.url("/hop"));
  request.method = "POST";
  request.body = "x";
  request.headers = {{"Content-Type", "text/plain"}};
  request.followsRedirectTo = [](const QUrl& target) { return target.path() == "/ok"; };
  const HttpResponse followed = testing::awaitFuture(session.send(request));
  EXPECT_EQ(followed.statusCode, 200);
  EXPECT_EQ(followed.url, server.url("/ok"));
  ASSERT_EQ(server.requests().size(), 2u);
  // A 302 after a POST goes on as a GET without the body.
  EXPECT_EQ(server.requests()[1].method, "GET");
  EXPECT_EQ(server.requests()[1].header("content-type"), std::nullopt);

  request.url = server.url("/away");
  const HttpResponse refused = testing::awaitFuture(session.send(request));
  EXPECT_EQ(refused.statusCode, 302);
  EXPECT_EQ(refused.url, server.url("/away"));
}

} // namespace
} // namespace zelvora

