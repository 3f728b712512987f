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
  enum class Ending { none, cancelled, tooLarge, redirectRefused };

  std::shared_ptr<QPromise<HttpResponse>> promise;
  HttpRequest request;
  QNetworkReply* reply = nullptr;
  bool done = false;
  QByteArray body;
  Ending ending = Ending::none;
  // Redirects this transfer has followed itself (for requests that decide their own).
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

// The request a redirect answer leads to, when the request decides its own redirects and lets
// this one through. 303, and 301 or 302 after a POST, go on as a GET without the body.
std::optional<HttpRequest> redirectedRequest(const HttpRequest& request, QNetworkReply& reply, int hops) {
  if (!request.followsRedirectTo || hops >= maximumRedirects || reply.error() != QNetworkReply::NoError)
    return std::nullopt;
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
  const QByteArray location = reply.rawHeader("Location");
  if (location.isEmpty()) return std::nullopt;
  const QUrl target = reply.url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
  if (!HttpSession::isAllowedAddress(target) || !request.followsRedirectTo(target)) return std::nullopt;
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

// What a reply that was not ended by the session itself amounts to.
std::variant<HttpResponse, std::exception_ptr> outcomeOf(QNetworkReply& reply, QByteArray body) {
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
    // Errors below 200 are failures of the network or a proxy, ProtocolFailure a garbled
    // answer; the rest name an HTTP status and the answer stands.
    if (reply.error() < 200 || reply.error() == QNetworkReply::ProtocolFailure)
      return failure(HttpError::Code::transferFailed, reply.errorString());
  }
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const int statusCode = status.isValid() ? status.toInt() : 0;
  if (statusCode < 100 || statusCode > 599) return failure(HttpError::Code::nonHTTPResponse);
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
    // A request that decides its own redirects gets every redirect answer back and follows the
    // ones it allows itself (finish()).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         configuration.followsRedirects && !given.followsRedirectTo
                             ? QNetworkRequest::UserVerifiedRedirectPolicy
                             : QNetworkRequest::ManualRedirectPolicy);
    if (!configuration.trustedCertificates.isEmpty()) {
      QSslConfiguration tls = request.sslConfiguration();
      tls.setCaCertificates(configuration.trustedCertificates);
      request.setSslConfiguration(tls);
    }
    request.setMaximumRedirectsAllowed(10);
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
    QObject::connect(reply, &QNetworkReply::redirected, context, [this, transfer](const QUrl& target) {
      if (transfer->reply == nullptr) return;
      if (isAllowedAddress(target)) emit transfer->reply->redirectAllowed();
      else stop(transfer, Transfer::Ending::redirectRefused);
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
      if (auto next = redirectedRequest(transfer->request, *reply, transfer->hops)) {
        ++transfer->hops;
        transfer->request = std::move(*next);
        transfer->body.clear();
        start(transfer);
        break;
      }
      end(transfer, outcomeOf(*reply, std::move(transfer->body)));
      break;
    case Transfer::Ending::cancelled:
      end(transfer, std::make_exception_ptr(CancellationError()));
      break;
    case Transfer::Ending::tooLarge:
      end(transfer, failure(HttpError::Code::bodyTooLarge));
      break;
    case Transfer::Ending::redirectRefused:
      end(transfer, failure(HttpError::Code::redirectRefused));
      break;
    }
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
        shared->manager->setRedirectPolicy(shared->configuration.followsRedirects
                                               ? QNetworkRequest::UserVerifiedRedirectPolicy
                                               : QNetworkRequest::ManualRedirectPolicy);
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
