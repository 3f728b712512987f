#pragma once

#include <optional>

#include <QByteArray>
#include <QUrl>

#include "Web/HttpRequest.hpp"

namespace zelvora {

// The server's answer, whatever its status.
struct HttpResponse {
  // Where the answer came from: the request's address, or the last one a redirect led to.
  QUrl url;
  int statusCode = 0;
  HttpHeaders headers;
  QByteArray body;

  // The first header of that name, compared without regard to case.
  std::optional<QByteArray> header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
      if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
  }
};

} // namespace zelvora
