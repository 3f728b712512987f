#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QUrl>

namespace zelvora {

using HttpHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

// One request of a web client. Nothing is taken from a cache, no cookie is attached or kept and no
// stored credential is offered.
struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  HttpHeaders headers;
  // Sent when not empty.
  QByteArray body;
  // The longest wait for more data.
  std::chrono::milliseconds timeout = std::chrono::seconds(60);
  // A smaller cap than the session's on this answer's body, when set; past it the transfer fails
  // with bodyTooLarge as the body arrives.
  std::optional<std::int64_t> maximumBodyBytes;
  // When set, decides each redirect of this request in place of the session: a target it refuses,
  // or one the address rule refuses (a step from https down to plain http among them), is not
  // followed and the redirect answer itself comes back. Answering false to every target turns
  // redirects off. Called on the session's thread.
  std::function<bool(const QUrl& target)> followsRedirectTo;
};

} // namespace zelvora
