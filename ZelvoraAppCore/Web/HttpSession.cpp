#include "Web/HttpSession.hpp"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <variant>
#include <utility>

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSslConfiguration>
#include <QThread>

#include "Concurrency/CancellationError.hpp"
#include "Web/HttpError.hpp"

namespace zelvora {

namespace {

// Hands out no cookie and keeps none.
class RefusingCookieJar : public QNetworkCookieJar {
public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// One request from send() to its answer. Everything but the promise and the stop callback's
// registration is touched on the session's thread only.
struct Transfer {
  enum class Ending { none, cancelled, tooLarge };

  std::shared_ptr<QPromise<HttpResponse>> promise;
  HttpRequest request;
  QNetworkReply* reply = nullptr;
  bool done = false;
  QByteArray body;
  Ending ending = Ending::none;
  // Redirects this transfer has followed.
  int hops = 0;
  std::optional<std::stop_callback<std::function<void()>>> onStop;
};

void complete(Transfer& transfer, std::variant<HttpResponse, std::exception_ptr> outcome) {
  if (auto* response = std::get_if<HttpResponse>(&outcome)) transfer.promise->addResult(std::move(*response));
  else transfer.promise->setException(std::get<std::exception_ptr>(outcome));
  transfer.promise->finish();
}

std::variant<HttpResponse, std::exception_ptr> failure(HttpError::Code code, const QString& detail = {}) {
  return std::make_exception_ptr(HttpError(code, detail.toStdString()));
}

constexpr int maximumRedirects = 10;

// The target of a redirect answer: a 301, 302, 303, 307 or 308 with a Location, resolved against
// the address that answered. Nothing for any other answer.
std::optional<QUrl> redirectTarget(QNetworkReply& reply) {
  if (reply.error() != QNetworkReply::NoError) return std::nullopt;
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
  const QByteArray location = reply.rawHeader("Location");
  if (location.isEmpty()) return std::nullopt;
  return reply.url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
}

// The address rule for one hop: the target must be an allowed address, and an https address
// never leads to plain http, not even on this machine.
bool mayRedirect(const QUrl& from, const QUrl& to) {
  return HttpSession::isAllowedAddress(to) && (from.scheme() != "https" || to.scheme() == "https");
}

// The request a followed redirect leads to. 303, and 301 or 302 after a POST, go on as a GET
// without the body; 307 and 308 repeat the request as it was.
HttpRequest redirectedRequest(const HttpRequest& request, int status, const QUrl& target) {
  HttpRequest next = request;
  next.url = target;
  if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
    next.method = "GET";
    next.body.clear();
    std::erase_if(next.headers, [](const auto& header) {
      return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    });
  }
  return next;
}

// The errors Qt reports an HTTP status of 400 or more with: the content and server ranges, 400
// and 418 as an invalid operation, 407 as a proxy's demand.
bool namesAnHttpStatus(QNetworkReply::NetworkError error) {
  return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
         (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError) ||
         error == QNetworkReply::ProtocolInvalidOperationError || error == QNetworkReply::ProxyAuthenticationRequiredError;
}

// The most deflate (and so gzip) expands its input: 1032 bytes out of one.
constexpr std::int64_t deflateExpansion = 1032;

// Whether a body that Qt could not decompress may have been stopped by Qt's check of the decoded
// size, set to the cap, instead of being corrupt: Qt reports both alike, but the check can only
// fire once the compressed bytes could decode past the cap.
bool mayHaveDecodedPastCap(const QNetworkReply& reply, std::int64_t cap) {
  const QVariant compressed = reply.attribute(QNetworkRequest::OriginalContentLengthAttribute);
  return !compressed.isValid() || compressed.toLongLong() > cap / deflateExpansion;
}

// What a reply that was not ended by the session itself amounts to.
std::variant<HttpResponse, std::exception_ptr> outcomeOf(QNetworkReply& reply, QByteArray body, std::int64_t bodyCap) {
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const int statusCode = status.isValid() ? status.toInt() : 0;
  switch (reply.error()) {
  case QNetworkReply::NoError:
    break;
  // The transfer time-out ends the reply as a cancellation; nothing else cancels one unasked.
  case QNetworkReply::TimeoutError:
  case QNetworkReply::OperationCanceledError:
    return failure(HttpError::Code::timedOut);
  case QNetworkReply::ConnectionRefusedError:
  case QNetworkReply::HostNotFoundError:
  case QNetworkReply::NetworkSessionFailedError:
  case QNetworkReply::TemporaryNetworkFailureError:
    return failure(HttpError::Code::cannotConnect, reply.errorString());
  default:
    // Only an error that stands for the answer's own status of 400 or more lets the answer
    // stand. Every other one is a failed transfer: of the network or a proxy, of the protocol, or
    // of the content, as a body that does not decompress (with the status 200 it came with).
    if (statusCode >= 400 && namesAnHttpStatus(reply.error())) break;
    if (reply.error() == QNetworkReply::UnknownContentError && !reply.rawHeader("Content-Encoding").isEmpty() &&
        mayHaveDecodedPastCap(reply, bodyCap))
      return failure(HttpError::Code::bodyTooLarge);
    return failure(HttpError::Code::transferFailed, reply.errorString());
  }
  if (statusCode < 100 || statusCode > 599) return failure(HttpError::Code::nonHTTPResponse);
  // Qt parses a header block only within its own limits (about a hundred fields and a hundred
  // kilobytes); past them it keeps no field at all and goes on as if nothing were wrong.
  if (reply.rawHeaderPairs().isEmpty()) return failure(HttpError::Code::headersTooLarge);
  HttpResponse response;
  response.url = reply.url();
  response.statusCode = statusCode;
  for (const auto& [name, value] : reply.rawHeaderPairs()) response.headers.emplace_back(name, value);
  response.body = std::move(body);
  return response;
}

} // namespace

struct HttpSession::Shared {
  Configuration configuration;
  QThread thread;
  // Live on the thread; the manager is the context's child.
  QObject* context = nullptr;
  QNetworkAccessManager* manager = nullptr;
  std::set<std::shared_ptr<Transfer>> running;

  std::int64_t bodyCap(const Transfer& transfer) const {
    return std::min(configuration.maximumBodyBytes, transfer.request.maximumBodyBytes.value_or(configuration.maximumBodyBytes));
  }

  void start(const std::shared_ptr<Transfer>& transfer) {
    if (transfer->ending == Transfer::Ending::cancelled) {
      end(transfer, std::make_exception_ptr(CancellationError()));
      return;
    }
    const HttpRequest& given = transfer->request;
    QNetworkRequest request(given.url);
    for (const auto& [name, value] : given.headers) request.setRawHeader(name, value);
    request.setTransferTimeout(static_cast<int>(given.timeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Qt decodes a compressed body itself, a whole batch of received bytes at a time; its check
    // of the decoded size stops a body that expands like a bomb once it passes the cap, before
    // the decoded bytes fill the memory. The cap itself counts the decoded bytes as they come.
    request.setDecompressedSafetyCheckThreshold(bodyCap(*transfer));
    // Every redirect answer comes back here and is followed hop by hop (finish()), so each hop
    // meets the address rule and the limit.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!configuration.trustedCertificates.isEmpty()) {
      QSslConfiguration tls = request.sslConfiguration();
      tls.setCaCertificates(configuration.trustedCertificates);
      request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = given.method == "GET" && given.body.isEmpty()
                               ? manager->get(request)
                               : manager->sendCustomRequest(request, given.method, given.body);
    transfer->reply = reply;
    running.insert(transfer);

    QObject::connect(reply, &QNetworkReply::readyRead, context, [this, transfer] {
      if (transfer->reply == nullptr) return;
      transfer->body += transfer->reply->readAll();
      if (transfer->body.size() > bodyCap(*transfer)) stop(transfer, Transfer::Ending::tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [this, transfer] { finish(transfer); });
  }

  // Ends the transfer from this side; the reply's finish reports why.
  void stop(const std::shared_ptr<Transfer>& transfer, Transfer::Ending ending) {
    if (transfer->done) return;
    if (transfer->ending == Transfer::Ending::none) transfer->ending = ending;
    if (transfer->reply != nullptr) transfer->reply->abort();
  }

  void finish(const std::shared_ptr<Transfer>& transfer) {
    QNetworkReply* reply = std::exchange(transfer->reply, nullptr);
    if (reply == nullptr) return;
    reply->deleteLater();
    if (transfer->ending == Transfer::Ending::none && reply->isOpen()) {
      transfer->body += reply->readAll();
      if (transfer->body.size() > bodyCap(*transfer)) transfer->ending = Transfer::Ending::tooLarge;
    }
    switch (transfer->ending) {
    case Transfer::Ending::none:
      if (const auto target = redirectTarget(*reply); target && followsRedirects(transfer->request)) {
        follow(transfer, *reply, *target);
        break;
      }
      end(transfer, outcomeOf(*reply, std::move(transfer->body), bodyCap(*transfer)));
      break;
    case Transfer::Ending::cancelled:
      end(transfer, std::make_exception_ptr(CancellationError()));
      break;
    case Transfer::Ending::tooLarge:
      end(transfer, failure(HttpError::Code::bodyTooLarge));
      break;
    }
  }

  bool followsRedirects(const HttpRequest& request) const {
    return request.followsRedirectTo || configuration.followsRedirects;
  }

  // Goes on to the redirect's target when the address rule and the request allow it. A target
  // the request itself refuses gives the redirect answer back; one the rule refuses fails with
  // redirectRefused, unless the request decides its redirects.
  void follow(const std::shared_ptr<Transfer>& transfer, QNetworkReply& reply, const QUrl& target) {
    const HttpRequest& request = transfer->request;
    const bool allowed = mayRedirect(request.url, target);
    if (!allowed || (request.followsRedirectTo && !request.followsRedirectTo(target))) {
      if (request.followsRedirectTo) end(transfer, outcomeOf(reply, std::move(transfer->body), bodyCap(*transfer)));
      else end(transfer, failure(HttpError::Code::redirectRefused));
      return;
    }
    if (transfer->hops >= maximumRedirects) {
      end(transfer, failure(HttpError::Code::tooManyRedirects));
      return;
    }
    ++transfer->hops;
    transfer->request = redirectedRequest(request, reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), target);
    transfer->body.clear();
    start(transfer);
  }

  void end(const std::shared_ptr<Transfer>& transfer, std::variant<HttpResponse, std::exception_ptr> outcome) {
    transfer->done = true;
    // Waits for a stop callback running on another thread; that one only posts.
    transfer->onStop.reset();
    complete(*transfer, std::move(outcome));
    running.erase(transfer);
  }
};

HttpSession::HttpSession(Configuration configuration) : shared_(std::make_shared<Shared>()) {
  shared_->configuration = configuration;
  shared_->thread.setObjectName("HttpSession");
  shared_->context = new QObject;
  shared_->context->moveToThread(&shared_->thread);
  shared_->thread.start();
  QMetaObject::invokeMethod(
      shared_->context,
      [shared = shared_.get()] {
        shared->manager = new QNetworkAccessManager(shared->context);
        shared->manager->setCookieJar(new RefusingCookieJar(shared->manager));
        shared->manager->setAutoDeleteReplies(false);
        shared->manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
      },
      Qt::BlockingQueuedConnection);
}

HttpSession::~HttpSession() {
  QMetaObject::invokeMethod(
      shared_->context,
      [shared = shared_.get()] {
        const auto running = shared->running;
        for (const auto& transfer : running) shared->stop(transfer, Transfer::Ending::cancelled);
        delete std::exchange(shared->context, nullptr);
      },
      Qt::BlockingQueuedConnection);
  shared_->thread.quit();
  shared_->thread.wait();
}

QFuture<HttpResponse> HttpSession::send(HttpRequest request, std::stop_token stopToken) {
  auto transfer = std::make_shared<Transfer>();
  transfer->promise = std::make_shared<QPromise<HttpResponse>>();
  QFuture<HttpResponse> future = transfer->promise->future();
  transfer->promise->start();
  if (!request.url.isValid() || request.url.isRelative()) {
    complete(*transfer, failure(HttpError::Code::badURL, request.url.toString()));
    return future;
  }
  if (!isAllowedAddress(request.url)) {
    complete(*transfer, failure(HttpError::Code::insecureAddress, request.url.toString()));
    return future;
  }
  transfer->request = std::move(request);
  Shared* shared = shared_.get();
  // Registered before the start is queued, so a stop can only come after it on the thread.
  transfer->onStop.emplace(stopToken, std::function<void()>([shared, weak = std::weak_ptr(transfer)] {
                             QMetaObject::invokeMethod(shared->context, [shared, weak] {
                               if (auto transfer = weak.lock()) shared->stop(transfer, Transfer::Ending::cancelled);
                             });
                           }));
  QMetaObject::invokeMethod(shared->context, [shared, transfer] { shared->start(transfer); });
  return future;
}

bool HttpSession::isAllowedAddress(const QUrl& url) {
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
  if (url.scheme() == "https") return true;
  if (url.scheme() != "http") return false;
  if (url.host().compare("localhost", Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(url.host()) && address.isLoopback();
}

HttpSession& HttpSession::shared() {
  // Kept until the process ends, like the network manager of any application.
  static auto* session = new HttpSession(Configuration{});
  return *session;
}

} // namespace zelvora
