#pragma once

#include <chrono>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QUrl>

namespace zelvora {

using HttpHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

// One request of a web client. Nothing is taken from a cache and no cookie is attached.
struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  HttpHeaders headers;
  // Sent when not empty.
  QByteArray body;
  // The longest wait for more data.
  std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

} // namespace zelvora
