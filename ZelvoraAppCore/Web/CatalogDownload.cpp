/*
 * Resolves the address, sends one GET through the given session, and suspends until the future
 * finishes before it looks at the status.
 */
#include "Web/CatalogDownload.hpp"

#include <chrono>

#include "Concurrency/FutureFinished.hpp"

#include "Web/HttpError.hpp"
#include "Web/HttpSession.hpp"
#include "Web/WebServiceAddress.hpp"

namespace zelvora {

QCoro::Task<QByteArray> downloadCatalog(HttpSession& session, QUrl baseURL, const char* path,
                                        std::optional<std::int64_t> maximumBodyBytes, std::stop_token stopToken) {
  const auto url = WebServiceAddress::resolve(baseURL, QString::fromLatin1(path));
  // The detail names the base address, not the path.
  if (!url) throw HttpError(HttpError::Code::badURL, baseURL.toString().toStdString());
  HttpRequest request;
  request.method = "GET";
  request.url = *url;
  request.headers = {{"Accept", "application/json"}};
  request.timeout = std::chrono::seconds(60);
  request.maximumBodyBytes = maximumBodyBytes;
  auto finished = FutureFinished(session.send(std::move(request), std::move(stopToken)));
  HttpResponse response = co_await finished;
  // The session delivers a 404 or 500 as an ordinary answer, so without this check an error page
  // would be returned as the catalogue.
  if (response.statusCode < 200 || response.statusCode > 299) throw HttpError(HttpError::Code::badServerResponse);
  co_return std::move(response.body);
}

} // namespace zelvora
