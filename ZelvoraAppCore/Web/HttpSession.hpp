#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>

#include <QFuture>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include "Web/HttpRequest.hpp"
#include "Web/HttpResponse.hpp"

namespace zelvora {

// The one way the web clients reach the network. A session owns a network manager on a thread
// of its own, so it may be used from any thread; every answer comes back through a future.
// It keeps no cookies, no cache and no credentials, sends nothing to an address outside the
// address rule (at every redirect hop, which it follows itself), refuses a header block past
// Qt's limits, caps the decoded body as it arrives, and ends a transfer that stays silent longer
// than the request's time-out. Each session has a network manager of its own, so sessions share nothing.
class HttpSession {
public:
  struct Configuration {
    // The most bytes of one answer's body, once decoded; a longer one fails with bodyTooLarge.
    std::int64_t maximumBodyBytes = 16 * 1024 * 1024;
    // Redirects are followed only to addresses the rule allows, never from https to plain http,
    // and at most ten in a row (then tooManyRedirects); off, a redirect is the answer.
    bool followsRedirects = true;
    // The certificate authorities https answers must chain to; empty means the system's. A test
    // trusts its own server's certificate this way, for its session only.
    QList<QSslCertificate> trustedCertificates;
  };

  explicit HttpSession(Configuration configuration);
  // Ends the transfers still running with CancellationError.
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // The answer, whatever its status, or HttpError for a transfer that failed (CancellationError
  // once the stop token is stopped). An address outside the rule fails before anything is sent.
  QFuture<HttpResponse> send(HttpRequest request, std::stop_token stopToken = {});

  // The address rule: https anywhere, plain http only to this machine (the tests' servers).
  static bool isAllowedAddress(const QUrl& url);

  // The session every web client of the process shares unless it is given another.
  static HttpSession& shared();

private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

} // namespace zelvora
