#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>

#include <QFuture>
#include <QUrl>

#include "Web/HttpRequest.hpp"
#include "Web/HttpResponse.hpp"

namespace zelvora {

// The one way the web clients reach the network. A session owns a network manager on a thread
// of its own, so it may be used from any thread; every answer comes back through a future.
// It keeps no cookies and no cache, sends nothing to an address outside the address rule, caps
// the body it reads, and ends a transfer that stays silent longer than the request's time-out.
class HttpSession {
public:
  struct Configuration {
    // The most bytes of one answer's body; a longer one fails with bodyTooLarge.
    std::int64_t maximumBodyBytes = 16 * 1024 * 1024;
    // Redirects are followed only to addresses the rule allows; off, a redirect is the answer.
    bool followsRedirects = true;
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
