/*
 * Drives HttpSession against servers that this process runs on the local machine and checks how
 * each transfer ends: with a response, an HttpError code or a CancellationError. Most tests let
 * answer() choose the reply by path, send a request, wait for the future and then read
 * server.requests() to see what really went over the wire. Two tests serve a table of gzip bodies
 * and oversized headers instead, to probe the limits on size. Peak memory is measured in a child
 * process, which this same executable becomes when started with the role registered here.
 */
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.hpp"
#include "Web/HttpError.hpp"
#include "Web/EphemeralURLSession.hpp"
#include "Web/HttpSession.hpp"
#include "support/AwaitFuture.hpp"
#include "support/ChildProcessRole.hpp"
#include "support/LocalHttpServer.hpp"
#include "support/TestCertificate.hpp"

namespace zelvora::http_session_tests {
namespace {

using namespace std::chrono_literals;
using Code = HttpError::Code;
using testing::LocalHttpServer;

// Leaves all fields but the address at their defaults, which the server sees as a GET. Tests that
// need more change the returned request.
HttpRequest get(const QUrl& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

// The code of the HttpError the transfer ends with; nothing when it succeeds.
std::optional<Code> failureCode(QFuture<HttpResponse> future) {
  // Only HttpError is turned into a value. Any other exception leaves the function and fails the
  // test, so a cancelled transfer cannot pass for a success.
  try {
    testing::awaitFuture(std::move(future));
  } catch (const HttpError& error) {
    return error.code();
  }
  return std::nullopt;
}

// True only for a CancellationError. An HttpError is not caught here, so a transfer that fails for
// another reason breaks the test instead of reading as "not cancelled".
bool endsCancelled(QFuture<HttpResponse> future) {
  try {
    testing::awaitFuture(std::move(future));
  } catch (const CancellationError&) {
    return true;
  }
  return false;
}

// The status matters to what follows: after a 302 a POST goes on as a GET without its body, while
// a 307 keeps method and body. The /hops paths therefore pass 307.
LocalHttpServer::Response redirectTo(const QByteArray& location, int status = 302) {
  return LocalHttpServer::Response{status, "", {{"Location", location}}};
}

// Answers by path: "/ok" and "/missing" plainly, "/big/<n>" with n bytes; with redirects "/hop"
// to "/ok", "/away" to another host, "/hops/<n>" through n hops to "/ok", "/loop" to itself and
// "/to?<address>" to the address; any other path is held open without an answer.
std::optional<LocalHttpServer::Response> answer(const LocalHttpServer::Request& request) {
  if (request.target == "/ok") return LocalHttpServer::Response{200, "hello", {{"Set-Cookie", "session=1"}}};
  if (request.target == "/missing") return LocalHttpServer::Response{404, "gone", {{"X-Reason", "none"}}};
  // mid(5) drops "/big/", so "/big/1024" yields exactly 1024 bytes.
  if (request.target.startsWith("/big/")) return LocalHttpServer::Response{200, QByteArray(request.target.mid(5).toInt(), 'b'), {}};
  if (request.target == "/hop") return redirectTo("/ok");
  if (request.target == "/away") return redirectTo("http://example.org/ok");
  // Must stand before the prefix test below, which would otherwise send "/hops/0" on to "/hops/-1"
  // and never reach "/ok". From "/hops/2" the way is /hops/1, /hops/0, /ok: three redirects and
  // four requests.
  if (request.target == "/hops/0") return redirectTo("/ok", 307);
  if (request.target.startsWith("/hops/")) return redirectTo("/hops/" + QByteArray::number(request.target.mid(6).toInt() - 1), 307);
  if (request.target == "/loop") return redirectTo("/loop");
  // Undoes one layer of percent-encoding. An address nested in another is encoded twice, and each
  // hop peels off one layer.
  if (request.target.startsWith("/to?")) return redirectTo(QByteArray::fromPercentEncoding(request.target.mid(4)));
  return std::nullopt;
}

// A 404 is a response like any other here, not an HttpError. Header names are looked up in a
// different case from the one sent, on both sides.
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
  // The first answer set a cookie for this very host, so a session that stored cookies would send
  // it back with this second request.
  EXPECT_EQ(server.requests()[1].header("cookie"), std::nullopt);
}

// Plain http is allowed only where the host is this machine: localhost, the IPv6 loopback or an
// address of the 127 block, whatever its last three numbers. A name that merely begins with such
// an address is an ordinary remote host and is refused.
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
  // Both addresses are disallowed, but the codes differ: a complete address with the wrong scheme
  // for its host is insecureAddress, one without scheme and host is badURL.
  EXPECT_EQ(failureCode(session.send(get(QUrl("http://zelvora.org/api")))), Code::insecureAddress);
  EXPECT_EQ(failureCode(session.send(get(QUrl("/relative")))), Code::badURL);
}

TEST(HttpSession, CapsTheBodyAndChecksEveryRedirect) {
  LocalHttpServer server(answer);
  HttpSession session({.maximumBodyBytes = 1024, .followsRedirects = true});
  // The cap is inclusive: 1024 bytes pass and 1025 are the first size to fail.
  EXPECT_EQ(testing::awaitFuture(session.send(get(server.url("/big/1024")))).body.size(), 1024);
  EXPECT_EQ(failureCode(session.send(get(server.url("/big/1025")))), Code::bodyTooLarge);
  EXPECT_EQ(failureCode(session.send(get(server.url("/big/3000000")))), Code::bodyTooLarge);

  const HttpResponse followed = testing::awaitFuture(session.send(get(server.url("/hop"))));
  EXPECT_EQ(followed.statusCode, 200);
  EXPECT_EQ(followed.body, "hello");
  // The target is plain http on another host, so the hop is refused. The code tells this apart
  // from a bad address given by the caller, which ends in insecureAddress.
  EXPECT_EQ(failureCode(session.send(get(server.url("/away")))), Code::redirectRefused);

  HttpSession notFollowing({.maximumBodyBytes = 1024, .followsRedirects = false});
  // With following switched off the redirect itself is the answer, not an error.
  EXPECT_EQ(testing::awaitFuture(notFollowing.send(get(server.url("/hop")))).statusCode, 302);
}

TEST(HttpSession, FollowsRedirectsHopByHopUpToALimitAndNeverFromHttpsToHttp) {
  LocalHttpServer plain(answer);
  LocalHttpServer secure(answer, {.tls = testing::testCertificate().serverConfiguration()});
  // The secure server presents this test certificate, so the session has to be told to trust it
  // before any https transfer can succeed.
  HttpSession session({.trustedCertificates = {testing::testCertificate().certificate}});
  // Builds an address on the server that redirects to the target. Encoding the target keeps its
  // own "?" and "%" from mixing with the outer address, which is what makes nested calls work.
  const auto via = [](const LocalHttpServer& server, const QUrl& target) {
    return server.url("/to?" + QString::fromLatin1(QUrl::toPercentEncoding(target.toString())));
  };

  // A POST behind five 307s arrives at the end as it was sent, each time.
  HttpRequest post = get(plain.url("/hops/5"));
  post.method = "POST";
  post.body = "x";
  for (int attempt = 0; attempt < 20; ++attempt) {
    const HttpResponse followed = testing::awaitFuture(session.send(post));
    ASSERT_EQ(followed.statusCode, 200) << attempt;
    EXPECT_EQ(followed.body, "hello");
    EXPECT_EQ(followed.url, plain.url("/ok"));
  }
  // One attempt makes seven requests: /hops/5 down to /hops/0 are six, each answered by a
  // redirect, and /ok is the seventh. Twenty attempts make 140, so a hop that was repeated or
  // skipped would show here.
  ASSERT_EQ(plain.requests().size(), 20u * 7);
  EXPECT_EQ(plain.requests().back().method, "POST");
  EXPECT_EQ(plain.requests().back().body, "x");

  // Ten hops are followed, the eleventh is not.
  EXPECT_EQ(testing::awaitFuture(session.send(get(plain.url("/hops/9")))).statusCode, 200);
  // "/hops/9" takes ten redirects to reach "/ok", since "/hops/0" redirects too; "/hops/10" takes
  // eleven.
  EXPECT_EQ(failureCode(session.send(get(plain.url("/hops/10")))), Code::tooManyRedirects);
  EXPECT_EQ(failureCode(session.send(get(plain.url("/loop")))), Code::tooManyRedirects);

  struct Row {
    QUrl url;
    std::optional<Code> failure;
  };
  // Going from http to https is fine, and so is staying on https. Once a chain has reached https,
  // a step to http is refused even when the target is this machine, and it makes no difference
  // whether that step is the first or a later one. All rows stay well below ten redirects, so the
  // limit cannot be what ends them.
  const Row rows[] = {
      {via(plain, secure.url("/hops/2")), std::nullopt},
      {via(secure, secure.url("/hops/2")), std::nullopt},
      {via(secure, plain.url("/ok")), Code::redirectRefused},
      {via(secure, via(secure, plain.url("/ok"))), Code::redirectRefused},
      {via(plain, via(secure, plain.url("/ok"))), Code::redirectRefused},
      {via(secure, QUrl("http://localhost/ok")), Code::redirectRefused},
      {via(secure, QUrl("ftp://127.0.0.1/ok")), Code::redirectRefused},
  };
  for (const auto& row : rows) EXPECT_EQ(failureCode(session.send(get(row.url))), row.failure) << row.url.toString().toStdString();

  // A request that decides its redirects gets a downgrade back as the answer, even when it would
  // follow the target.
  HttpRequest deciding = get(via(secure, plain.url("/ok")));
  // The callback accepts every target, so the 302 that comes back below is the session's own
  // decision.
  deciding.followsRedirectTo = [](const QUrl&) { return true; };
  EXPECT_EQ(testing::awaitFuture(session.send(deciding)).statusCode, 302);
  deciding.url = secure.url("/loop");
  // Accepting every target does not lift the limit on the number of redirects either.
  EXPECT_EQ(failureCode(session.send(deciding)), Code::tooManyRedirects);
}

// What gzip makes of the data.
QByteArray gzipped(const QByteArray& data) {
  QProcess gzip;
  // Needs a gzip program on the path. "-n" leaves name and time out of the output, so the same
  // data gives the same bytes.
  gzip.start("gzip", {"-c", "-n"});
  gzip.write(data);
  // gzip writes its last block only at the end of its input; without closing the channel it would
  // wait for more and never finish.
  gzip.closeWriteChannel();
  gzip.waitForFinished(60'000);
  return gzip.readAllStandardOutput();
}

// A compressed body of 64 KiB that decodes to 64 MiB of zero bytes.
const QByteArray& gzipBomb() {
  // Built on first use and then shared by both tests that serve it.
  static const QByteArray bomb = [] {
    QProcess shell;
    // The zeros flow through the pipe between the two programs, so this process holds only the
    // compressed result.
    shell.start("sh", {"-c", "head -c 67108864 /dev/zero | gzip -c -n"});
    shell.waitForFinished(60'000);
    return shell.readAllStandardOutput();
  }();
  return bomb;
}

// A JSON array of at least `bytes` bytes: of numbers that hardly compress, or of one number over
// and over that compresses about a thousandfold.
QByteArray jsonArray(qsizetype bytes, bool repetitive) {
  // Each repeat is two bytes, hence the division. For 8 MiB that is 4,194,304 repeats, and the
  // brackets and closing zero bring the array to 8,388,611 bytes.
  if (repetitive) return "[" + QByteArray("7,").repeated(bytes / 2) + "0]";
  QByteArray json = "[";
  // The fixed start makes the numbers the same in every run. The unsigned arithmetic wraps at 32
  // bits, which is intended; the first number is 1,015,568,748.
  std::uint32_t state = 1;
  while (json.size() < bytes) {
    state = state * 1'664'525u + 1'013'904'223u;
    json += QByteArray::number(state) + ",";
  }
  // The loop leaves a trailing comma, and the final 0 completes the array. It also puts the result
  // at least two bytes past the size asked for, so an array of exactly the cap's size is already
  // over it.
  json += "0]";
  return json;
}

// Takes the body as it is and only claims that it is gzip. Callers compress it first, except where
// a body that does not decode is wanted.
LocalHttpServer::Response gzipAnswer(QByteArray body) {
  return LocalHttpServer::Response{200, std::move(body), {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}}};
}

// The cap applies to the body after decoding, so a small compressed answer can still be too large.
// Headers are limited both in size and in number.
TEST(HttpSession, CapsTheHeaderBlockAndTheDecodedBodyAndFailsOnABodyThatDoesNotDecode) {
  const QByteArray catalogue = jsonArray(1'000'000, false);
  std::map<QByteArray, LocalHttpServer::Response> answers = {
      {"/catalogue", gzipAnswer(gzipped(catalogue))},
      {"/past-cap", gzipAnswer(gzipped(jsonArray(2 * 1024 * 1024, false)))},
      {"/past-cap-repetitive", gzipAnswer(gzipped(jsonArray(8 * 1024 * 1024, true)))},
      {"/bomb", gzipAnswer(gzipBomb())},
      {"/corrupt", gzipAnswer("not compressed at all")},
      {"/big-header", {200, "x", {{"X-Padding", QByteArray(1024 * 1024, 'h')}}}},
      {"/fair-header", {200, "x", {{"X-Padding", QByteArray(60 * 1024, 'h')}}}},
      {"/many-headers", {200, "x", {}}},
  };
  // These 150 fields come to less than 3 KB, far below the 60 KiB header that is accepted, so it
  // is their number that gets the answer refused.
  for (int i = 0; i < 150; ++i) answers["/many-headers"].headers.emplace_back("X-Field-" + QByteArray::number(i), "x");
  // The handler holds the map by reference, so the map is declared first and outlives the server.
  // at() throws for a path that is not in the table.
  LocalHttpServer server([&](const LocalHttpServer::Request& request) { return answers.at(request.target); });
  HttpSession session({.maximumBodyBytes = 2 * 1024 * 1024});

  const HttpResponse decoded = testing::awaitFuture(session.send(get(server.url("/catalogue"))));
  EXPECT_EQ(decoded.statusCode, 200);
  // Compared inside EXPECT_TRUE so that a failure prints the size and not a megabyte of JSON.
  EXPECT_TRUE(decoded.body == catalogue) << decoded.body.size();
  // The request set no such header; the session offers gzip by itself and decodes the answer.
  EXPECT_EQ(server.requests().back().header("accept-encoding").value_or("").contains("gzip"), true);
  EXPECT_EQ(testing::awaitFuture(session.send(get(server.url("/fair-header")))).body, "x");

  struct Row {
    const char* path;
    Code failure;
  };
  const Row rows[] = {
      {"/past-cap", Code::bodyTooLarge},        {"/past-cap-repetitive", Code::bodyTooLarge},
      {"/bomb", Code::bodyTooLarge},            {"/corrupt", Code::transferFailed},
      {"/big-header", Code::headersTooLarge},   {"/many-headers", Code::headersTooLarge},
  };
  for (const auto& row : rows) EXPECT_EQ(failureCode(session.send(get(server.url(row.path)))), row.failure) << row.path;
}

// A figure of the process's memory from /proc/self/status, in kilobytes: "VmRSS" what it holds
// now, "VmHWM" the most it held.
long memoryFigure(const char* name) {
  // Linux only. A line such as "VmRSS:   1234 kB" is cut after the colon, trimmed and split at the
  // space, which gives 1234. Zero means the file or the figure was not there.
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(name)) return line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toLong();
  return 0;
}

// Fetches the address with a session at its defaults; prints the status or the error's
// description, then by how many kilobytes the process's peak memory exceeded its memory before.
const testing::RegisterChildRole fetchMeasuringMemory("fetch-measuring-memory", [](const QStringList& arguments) {
  HttpSession session({});
  // Read after the session exists, so building it is not counted. The peak covers the process's
  // whole life and never falls, which is why this runs in a fresh process: an earlier peak would
  // only add to the difference.
  const long before = memoryFigure("VmRSS");
  std::string outcome;
  try {
    outcome = std::to_string(testing::awaitFuture(session.send(get(QUrl(arguments.at(0))))).statusCode);
  } catch (const HttpError& error) {
    outcome = error.description();
  }
  // Exactly two lines go to standard output, because the parent splits on the line break and
  // expects two.
  std::printf("%s\n%ld\n", outcome.c_str(), memoryFigure("VmHWM") - before);
  return 0;
});

// The fetch runs in a child because this process has already held large bodies, and its peak would
// hide what the session itself needs.
TEST(HttpSession, AHugeHeaderOrAGzipBombEndsInAnErrorWithoutTakingMuchMemory) {
  const std::map<QByteArray, LocalHttpServer::Response> answers = {
      {"/bomb", gzipAnswer(gzipBomb())},
      {"/big-header", {200, "x", {{"X-Padding", QByteArray(1024 * 1024, 'h')}}}},
  };
  LocalHttpServer server([&](const LocalHttpServer::Request& request) { return answers.at(request.target); });
  struct Row {
    const char* path;
    const char* outcome;
  };
  const Row rows[] = {
      {"/bomb", "The server's answer is too large."},
      {"/big-header", "The server's answer has a header too large to be read."},
  };
  for (const auto& row : rows) {
    QProcess child;
    // Freed memory goes back at once, not into the address sanitizer's quarantine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":quarantine_size_mb=0");
    child.setProcessEnvironment(environment);
    // Errors go straight to the console and stay out of the two lines read from standard output.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    // Connected before the start, so that a child that ends quickly cannot be missed. Running an
    // event loop instead of blocking on the process keeps this process's events going while the
    // child fetches from the server here.
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60s, &loop, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(), {"--child-role", "fetch-measuring-memory", server.url(row.path).toString()});
    loop.exec();
    // The loop also ends after 60 seconds; a child that still runs then fails here.
    ASSERT_EQ(child.state(), QProcess::NotRunning) << row.path;
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << row.path;
    EXPECT_EQ(lines[0].toStdString(), row.outcome);
    // The bound of 65,536 KB is the size the bomb decodes to, so a session that kept the whole
    // decoded body would reach it.
    EXPECT_LT(lines[1].toLong(), 64 * 1024) << row.path << ": kilobytes more at the peak";
  }
}

TEST(HttpSession, AnAnswerWithoutAnHttpStatusIsNoHttpResponse) {
  // The server writes its status line as it is told; 0 and 600 are no HTTP statuses.
  LocalHttpServer server([](const LocalHttpServer::Request& request) {
    // The path is the status: "/600" answers with 600.
    return LocalHttpServer::Response{request.target.mid(1).toInt(), "body", {}};
  });
  HttpSession session({});
  for (const char* path : {"/0", "/99", "/600"})
    EXPECT_EQ(failureCode(session.send(get(server.url(path)))), Code::nonHTTPResponse) << path;
  // 599 is the last status that passes, next to 600 above. Errors of client and server, 401 and
  // 407 included, arrive as responses.
  for (const int status : {204, 400, 401, 407, 418, 429, 500, 503, 599})
    EXPECT_EQ(testing::awaitFuture(session.send(get(server.url(QStringLiteral("/%1").arg(status))))).statusCode, status);
  // The two codes stay distinct for callers but share one text.
  EXPECT_STREQ(HttpError(Code::nonHTTPResponse).what(), HttpError(Code::badServerResponse).what());
}

TEST(HttpSession, ConnectionFailuresTimeOutsAndCancellation) {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  // The port is read while the socket still listens, since it is 0 after close(). The system chose
  // a free port, so nothing should answer on it afterwards.
  const QUrl nobody(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
  closed.close();
  LocalHttpServer server(answer);
  // Held by pointer so that the test can destroy the session in the middle of a transfer.
  auto session = std::make_unique<HttpSession>(HttpSession::Configuration{});

  EXPECT_EQ(failureCode(session->send(get(nobody))), Code::cannotConnect);

  HttpRequest silent = get(server.url("/silent"));
  silent.timeout = 200ms;
  EXPECT_EQ(failureCode(session->send(silent)), Code::timedOut);

  std::stop_source stopped;
  // Stopped before the send: the transfer ends cancelled although "/ok" would have answered at
  // once.
  stopped.request_stop();
  EXPECT_TRUE(endsCancelled(session->send(get(server.url("/ok")), stopped.get_token())));

  std::stop_source later;
  QTimer::singleShot(100ms, [&] { later.request_stop(); });
  EXPECT_TRUE(endsCancelled(session->send(get(server.url("/silent")), later.get_token())));

  // A session that goes away ends what it still carries.
  QFuture<HttpResponse> abandoned = session->send(get(server.url("/silent")));
  // The reset happens while the wait below is running. The future outlives its session and must
  // still come to an end, or the wait would hang.
  QTimer::singleShot(100ms, [&] { session.reset(); });
  EXPECT_TRUE(endsCancelled(abandoned));
}

TEST(HttpSession, EphemeralSessionsKeepNoCookieAndShareNothing) {
  LocalHttpServer server(answer);
  const auto first = makeEphemeralURLSession();
  const auto second = makeEphemeralURLSession();
  EXPECT_NE(first, second);
  EXPECT_EQ(testing::awaitFuture(first->send(get(server.url("/ok")))).header("set-cookie"), "session=1");
  // The first session asks again after having been given a cookie, the second asks without ever
  // having seen one. Neither request may carry it.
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
  // Called with the target of a redirect; it looks at the path alone and ignores the host.
  request.followsRedirectTo = [](const QUrl& target) { return target.path() == "/ok"; };
  const HttpResponse followed = testing::awaitFuture(session.send(request));
  EXPECT_EQ(followed.statusCode, 200);
  EXPECT_EQ(followed.url, server.url("/ok"));
  ASSERT_EQ(server.requests().size(), 2u);
  // A 302 after a POST goes on as a GET without the body.
  EXPECT_EQ(server.requests()[1].method, "GET");
  // The header described the body, so it goes when the body goes.
  EXPECT_EQ(server.requests()[1].header("content-type"), std::nullopt);

  request.url = server.url("/away");
  // The target's path is "/ok" here too, so the callback agrees, yet the host is a remote one over
  // plain http. The session's own rule prevails, and because the request decides its redirects the
  // 302 comes back instead of redirectRefused.
  const HttpResponse refused = testing::awaitFuture(session.send(request));
  EXPECT_EQ(refused.statusCode, 302);
  EXPECT_EQ(refused.url, server.url("/away"));
}

} // namespace
} // namespace zelvora::http_session_tests

