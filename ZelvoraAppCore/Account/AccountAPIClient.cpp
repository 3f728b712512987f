/*
 * Sends the account service's HTTP requests strictly one after another and keeps the session
 * cookie between them, in memory and through the persistence object. The public calls wrap their
 * work in a function and queue it on the shared State, where drain() runs the links in call order
 * and settles each one's promise. perform() carries out one exchange: it checks the address,
 * restores the stored cookie on first use, sends the matching cookies, then takes over new ones or
 * turns a failing status into an error. The cookies change only inside queued work; since an
 * exchange suspends several times, running one outside the queue could interleave with another.
 */
#include "Account/AccountAPIClient.hpp"

#include <algorithm>
#include <charconv>
#include <deque>
#include <exception>

#include <QNetworkCookie>
#include <QPromise>
#include "Concurrency/FutureFinished.hpp"

#include "Account/AccountAPIClientError.hpp"
#include "Account/AccountRedirectGuard.hpp"
#include "Web/EphemeralURLSession.hpp"
#include "Web/HttpError.hpp"
#include "Web/HttpSession.hpp"
#include "Web/WebServiceAddress.hpp"

namespace zelvora {

namespace {

using Clock = AccountAPIClient::Clock;

constexpr auto sessionCookieName = AccountSessionCookie::name;
constexpr auto signupEmailPath = "/api/auth/signup/email";
constexpr auto sessionPath = "/api/me";
constexpr auto cooldownCode = "resend_cooldown";
constexpr auto defaultCooldownMessage = "Verification code was already sent.";
constexpr std::int64_t defaultCooldownSeconds = 60;

// A cookie's domain as compared with a host: without leading and trailing dots, lower-cased.
QString bareDomain(const QString& domain) {
  // A domain made only of dots ends with both indices equal and becomes empty.
  qsizetype first = 0;
  qsizetype last = domain.size();
  while (first < last && domain[first] == u'.') ++first;
  while (last > first && domain[last - 1] == u'.') --last;
  return domain.mid(first, last - first).toLower();
}

// Equality, not the usual suffix rule: ".example.com" belongs to the host "example.com" but not to
// "api.example.com".
bool belongsTo(const std::string& domain, const QString& host) {
  return bareDomain(QString::fromStdString(domain)) == host.toLower();
}

// RFC 6265 cookie-octets: what a value may hold to be sent back unquoted in a Cookie header.
bool isCookieValue(std::string_view value) {
  // Refused are control characters, the space, the double quote, comma, semicolon, backslash and
  // everything above 0x7E. An empty value passes, so callers test for that themselves.
  return std::ranges::all_of(value, [](char c) {
    const auto octet = static_cast<unsigned char>(c);
    return octet == 0x21 || (octet >= 0x23 && octet <= 0x2B) || (octet >= 0x2D && octet <= 0x3A) ||
           (octet >= 0x3C && octet <= 0x5B) || (octet >= 0x5D && octet <= 0x7E);
  });
}

struct Cookie {
  std::string name;
  std::string value;
  std::string domain;
  std::string path;
  // Empty for a cookie without an expiry date, which is held in memory until it is replaced or
  // erased.
  std::optional<Clock::time_point> expiresAt;
  bool isSecure = false;
  bool isHTTPOnly = false;

  // Compares the strings as they stand, so ".example.com" and "example.com" count as two cookies
  // here, although belongsTo() treats them alike.
  bool sameIdentity(const Cookie& other) const {
    return name == other.name && domain == other.domain && path == other.path;
  }
  // A cookie is already expired at the very instant of its expiry.
  bool isExpired(Clock::time_point now) const { return expiresAt && *expiresAt <= now; }

  bool matches(const QUrl& url) const {
    if (url.host().isEmpty() || !belongsTo(domain, url.host())) return false;
    if (isSecure && url.scheme() != "https") return false;
    const std::string urlPath = url.path(QUrl::FullyEncoded).toStdString();
    if (urlPath == path) return true;
    if (!urlPath.starts_with(path)) return false;
    // The prefix must end at a path boundary: "/api" covers "/api/me" but not "/apix", while "/"
    // covers every path. The index is in range because equal paths have returned above.
    return path.ends_with('/') || urlPath[path.size()] == '/';
  }
};

// "Retry-After" in decimal seconds: an optional sign and digits, nothing else.
std::optional<std::int64_t> retryAfterHeader(const QByteArray& text) {
  std::string_view digits(text.constData(), static_cast<std::size_t>(text.size()));
  bool negative = false;
  // The sign is taken off by hand because from_chars does not accept a plus.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars would take a minus, so without this check "+-5" would read as 5 negated. The date
  // form of the header is refused here too.
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number too large for 64 bits gives no value rather than a clamped one.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

// The JSON body of a failed request.
struct ServerError {
  std::optional<std::string> error;
  std::optional<std::string> code;
  std::optional<std::int64_t> retryAfterSeconds;
  std::optional<std::string> attemptId;

  static ServerError readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.optional<std::string>("error"), reader.optional<std::string>("code"),
            reader.optional<std::int64_t>("retryAfterSeconds"), reader.optional<std::string>("attemptId")};
  }
};

// The view borrows the array's memory, so the array must outlive its use.
std::string_view bytes(const QByteArray& data) {
  return {data.constData(), static_cast<std::size_t>(data.size())};
}

AccountAPIClientError errorFor(const QString& path, const HttpResponse& response) {
  std::optional<ServerError> server;
  try {
    server = RecordJSON::decode<ServerError>(bytes(response.body));
  } catch (const std::exception&) {
    // No usable error body: the status alone speaks.
  }
  // A cooldown needs the signup path, the code and a non-empty attempt id together; if one is
  // missing, the answer is reported as a plain HTTP error. The message and the seconds have
  // defaults.
  if (server && path == signupEmailPath && server->code == cooldownCode && server->attemptId &&
      !server->attemptId->empty())
    return AccountAPIClientError::signupCooldown(*server->attemptId, server->error.value_or(defaultCooldownMessage),
                                                 server->retryAfterSeconds.value_or(defaultCooldownSeconds));
  // The number in the body wins; the header is read only when the body gives none.
  std::optional<std::int64_t> retryAfter = server ? server->retryAfterSeconds : std::nullopt;
  if (!retryAfter)
    if (auto header = response.header("Retry-After")) retryAfter = retryAfterHeader(*header);
  return AccountAPIClientError::http(response.statusCode, server ? server->error : std::nullopt,
                                     server ? server->code : std::nullopt, retryAfter);
}

// Relies on the clock counting from the Unix epoch, as QDateTime's milliseconds do.
Clock::time_point timePoint(const QDateTime& date) {
  return Clock::time_point(std::chrono::milliseconds(date.toMSecsSinceEpoch()));
}

} // namespace

// Held by shared pointer in the client, in each queued function and in drain(), so exchanges
// already queued still run after the client is destroyed.
struct AccountAPIClient::State {
  using Work = std::function<QCoro::Task<QByteArray>()>;
  // A function rather than a task, because a QCoro task starts as soon as it is created and would
  // then run before its turn.
  struct Link {
    Work work;
    std::shared_ptr<QPromise<QByteArray>> promise;
  };

  QUrl baseURL;
  std::shared_ptr<HttpSession> session;
  std::shared_ptr<AccountSessionPersistence> persistence;
  std::function<Clock::time_point()> now;
  // Set only once the stored cookie has been taken over or dismissed; if persistence throws before
  // that, the next exchange tries again.
  bool restored = false;
  std::vector<Cookie> cookies;
  // Exchanges waiting for the one in progress, in call order.
  std::deque<Link> chain;
  bool running = false;

  // Runs the work after every exchange called before it, even when nobody awaits the answer.
  static QFuture<QByteArray> enqueue(const std::shared_ptr<State>& self, Work work) {
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    QFuture<QByteArray> answer = promise->future();
    self->chain.push_back({std::move(work), std::move(promise)});
    if (!self->running) {
      // Must come before drain(), which runs at once up to its first suspension and may even empty
      // the chain and clear the flag before it returns. Set afterwards, the flag would stay true
      // and later work would never start.
      self->running = true;
      drain(self);
    }
    return answer;
  }

  static QCoro::Task<void> drain(std::shared_ptr<State> self) {
    while (!self->chain.empty()) {
      // Moved out of the queue so that the function and what it captured live in this frame until
      // the promise is finished, whatever is queued meanwhile.
      Link link = std::move(self->chain.front());
      self->chain.pop_front();
      try {
        auto working = link.work();
        link.promise->addResult(co_await std::move(working));
      } catch (...) {
        // A failure goes to the one caller it belongs to, and the loop carries on with the next
        // link.
        link.promise->setException(std::current_exception());
      }
      link.promise->finish();
    }
    // Nothing suspends between the last look at the chain and this line. Work queued by a caller
    // that wakes up inside finish() still finds the flag true and is picked up by the loop.
    self->running = false;
  }

  QCoro::Task<void> clearPersistedCookie() {
    auto clearing = persistence->storeSessionCookie(std::nullopt);
    co_await std::move(clearing);
  }

  // Runs before cookies are chosen or captured, so the assignment below fills an empty list. A
  // stored cookie for another host, an expired one or one with an unusable value is also removed
  // from persistence.
  QCoro::Task<void> restoreSessionCookie(QString host) {
    if (restored) co_return;
    auto loading = persistence->loadSessionCookie();
    const std::optional<AccountSessionCookie> stored = co_await std::move(loading);
    if (!stored) {
      restored = true;
      co_return;
    }
    // A value that could not go back in a Cookie header as it stands is no session either.
    const bool valid = belongsTo(stored->domain, host) && stored->expiresAt > now() && !stored->value.empty() &&
                       isCookieValue(stored->value) && stored->path.starts_with('/');
    if (valid) {
      cookies = {Cookie{sessionCookieName, stored->value, stored->domain, stored->path, stored->expiresAt,
                        stored->isSecure, stored->isHTTPOnly}};
    } else {
      auto clearingCookie = clearPersistedCookie();
      co_await std::move(clearingCookie);
    }
    restored = true;
  }

  QCoro::Task<void> captureCookies(const HttpResponse& response, QString host) {
    for (const auto& [name, value] : response.headers) {
      if (name.compare("Set-Cookie", Qt::CaseInsensitive) != 0) continue;
      for (QNetworkCookie parsed : QNetworkCookie::parseCookies(value)) {
        // Fills in a missing domain or path from the response's address, and must precede the
        // domain check and the comparison of identities.
        parsed.normalize(response.url);
        if (bareDomain(parsed.domain()) != host.toLower()) continue;
        Cookie cookie{parsed.name().toStdString(), parsed.value().toStdString(), parsed.domain().toStdString(),
                      parsed.path().toStdString(), std::nullopt, parsed.isSecure(), parsed.isHttpOnly()};
        if (!parsed.isSessionCookie()) cookie.expiresAt = timePoint(parsed.expirationDate());
        // The held cookie goes first in every case, so a Set-Cookie with a past expiry or an empty
        // value works as a deletion.
        std::erase_if(cookies, [&](const Cookie& held) { return held.sameIdentity(cookie); });
        const bool expired = cookie.expiresAt && *cookie.expiresAt <= now();
        if (!expired && !cookie.value.empty()) cookies.push_back(cookie);
        if (cookie.name != sessionCookieName) continue;
        // Persistence needs an expiry date. A session cookie without one stays usable in memory,
        // but the stored copy is cleared, so it does not survive a restart.
        if (expired || cookie.value.empty() || !cookie.expiresAt) {
          auto clearingCookie = clearPersistedCookie();
          co_await std::move(clearingCookie);
        } else {
          auto storing = persistence->storeSessionCookie(AccountSessionCookie{
              cookie.value, cookie.domain, cookie.path, *cookie.expiresAt, cookie.isSecure, cookie.isHTTPOnly});
          co_await std::move(storing);
        }
      }
    }
  }

  // A body makes the request a JSON POST, postWithoutBody a POST with nothing in it; with neither,
  // the request keeps its default method.
  QCoro::Task<QByteArray> perform(QString path, std::optional<QByteArray> body, bool postWithoutBody,
                                  bool endsSession) {
    if (baseURL.scheme() != "https" || !baseURL.userName().isEmpty() || !baseURL.password().isEmpty() ||
        baseURL.host().isEmpty())
      throw AccountAPIClientError(AccountAPIClientError::Case::invalidURL);
    const std::optional<QUrl> url = WebServiceAddress::resolve(baseURL, path);
    if (!url || !url->isValid()) throw AccountAPIClientError(AccountAPIClientError::Case::invalidURL);

    auto restoring = restoreSessionCookie(baseURL.host());
    co_await std::move(restoring);

    HttpRequest request;
    request.url = *url;
    request.timeout = std::chrono::seconds(60);
    request.headers = {{"Accept", "application/json"}};
    if (body || postWithoutBody) request.method = "POST";
    if (body) {
      request.headers.emplace_back("Content-Type", "application/json");
      request.body = *body;
    }

    // One instant serves both checks, so a cookie cannot be live for the stored copy and expired
    // for the list in memory.
    const Clock::time_point instant = now();
    if (std::ranges::any_of(cookies, [&](const Cookie& cookie) {
          return cookie.name == sessionCookieName && cookie.isExpired(instant);
        })) {
      auto clearingCookie = clearPersistedCookie();
      co_await std::move(clearingCookie);
    }
    std::erase_if(cookies, [&](const Cookie& cookie) { return cookie.isExpired(instant); });

    // Points into the cookie list, which must not change until the header is built.
    std::vector<const Cookie*> sent;
    for (const Cookie& cookie : cookies)
      if (cookie.matches(*url)) sent.push_back(&cookie);
    // Longer paths come first, "/api" before "/", and cookies with equally long paths keep their
    // order.
    std::ranges::stable_sort(sent, std::greater<>(), [](const Cookie* cookie) { return cookie->path.size(); });
    if (!sent.empty()) {
      QByteArray header;
      for (const Cookie* cookie : sent) {
        if (!header.isEmpty()) header += "; ";
        header += QByteArray::fromStdString(cookie->name) + '=' + QByteArray::fromStdString(cookie->value);
      }
      request.headers.emplace_back("Cookie", header);
    }

    request.followsRedirectTo = AccountRedirectGuard(baseURL);
    QFuture<HttpResponse> sending = session->send(std::move(request));
    std::optional<HttpResponse> answered;
    try {
      auto finished = FutureFinished(std::move(sending));
      answered = co_await finished;
    } catch (const HttpError& error) {
      // Only this code is caught, to become the account error below; other transport errors reach
      // the caller unchanged.
      if (error.code() != HttpError::Code::nonHTTPResponse) throw;
    }
    if (!answered) throw AccountAPIClientError(AccountAPIClientError::Case::nonHTTPResponse);
    const HttpResponse& response = *answered;

    // Checked against the address that finally answered, before any cookie or body is used, so an
    // answer from another origin cannot change the session.
    if (!response.url.isValid() || !AccountRedirectGuard::sameOrigin(response.url, *url))
      throw AccountAPIClientError(AccountAPIClientError::Case::unexpectedResponseOrigin);
    // Thrown before cookies are captured: a failed request leaves the session as it was, even one
    // meant to end it.
    if (response.statusCode < 200 || response.statusCode > 299) throw errorFor(path, response);

    // Ending the session empties the whole list, and cookies set by this same answer are not read.
    if (endsSession) {
      auto clearingCookie = clearPersistedCookie();
      co_await std::move(clearingCookie);
      cookies.clear();
      co_return response.body;
    }
    auto capturing = captureCookies(response, baseURL.host());
    co_await std::move(capturing);
    if (path == sessionPath) {
      std::optional<AccountSession> reported;
      try {
        reported = RecordJSON::decode<AccountSession>(bytes(response.body));
      } catch (const std::exception&) {
        // The endpoint reports the undecodable answer itself.
      }
      // Comes after the capture, so an answer that denies the session also removes a session
      // cookie it has just set. Cookies of other names stay.
      if (reported && !reported->authenticated) {
        auto clearingCookie = clearPersistedCookie();
        co_await std::move(clearingCookie);
        std::erase_if(cookies, [](const Cookie& cookie) { return cookie.name == sessionCookieName; });
      }
    }
    co_return response.body;
  }

  // The check and the write form a single link, so no other exchange can change the account
  // between them. If the check fails or cannot be decoded, the write is not sent.
  QCoro::Task<QByteArray> performCheckingSession(QString path, QByteArray body, std::string expectedUsername) {
    auto querying = perform(sessionPath, std::nullopt, false, false);
    const QByteArray answer = co_await std::move(querying);
    const auto reported = RecordJSON::decode<AccountSession>(bytes(answer));
    // The active user takes precedence over the signed-in one. The reference points into the
    // decoded session, which stays in this frame.
    const std::optional<AccountIdentity>& identity = reported.activeUser ? reported.activeUser : reported.user;
    if (!reported.authenticated || reported.profileSetupRequired || !identity ||
        identity->username != expectedUsername || identity->readOnlyProgress)
      throw AccountAPIClientError(AccountAPIClientError::Case::sessionChanged);
    auto writing = perform(std::move(path), std::move(body), true, false);
    co_return co_await std::move(writing);
  }
};

// Neither checks the address nor loads the cookie; an unusable address shows as an error on each
// exchange.
AccountAPIClient::AccountAPIClient(QUrl baseURL, std::shared_ptr<HttpSession> session,
                                   std::shared_ptr<AccountSessionPersistence> persistence,
                                   std::function<Clock::time_point()> now)
    : state_(std::make_shared<State>()) {
  state_->baseURL = std::move(baseURL);
  state_->session = std::move(session);
  state_->persistence = std::move(persistence);
  state_->now = std::move(now);
}

std::shared_ptr<HttpSession> AccountAPIClient::makeSession() { return makeEphemeralURLSession(); }

// The task starts on the call itself, so the order of calls is the order of exchanges, awaited or
// not. The queued function captures the state rather than the client.
QCoro::Task<QByteArray> AccountAPIClient::send(QString path, std::optional<QByteArray> body, bool postWithoutBody,
                                               bool endsSession) {
  // Temporaries stay out of the co_await expressions (GCC 12 destroys some of them twice).
  QFuture<QByteArray> answer = State::enqueue(state_, [state = state_, path, body, postWithoutBody, endsSession] {
    return state->perform(path, body, postWithoutBody, endsSession);
  });
  auto finished = FutureFinished(std::move(answer));
  co_return co_await finished;
}

QCoro::Task<QByteArray> AccountAPIClient::performCheckingSession(QString path, QByteArray body,
                                                                 std::string expectedUsername) {
  QFuture<QByteArray> answer = State::enqueue(state_, [state = state_, path, body, expectedUsername] {
    return state->performCheckingSession(path, body, expectedUsername);
  });
  auto finished = FutureFinished(std::move(answer));
  co_return co_await finished;
}

} // namespace zelvora
