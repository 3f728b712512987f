#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <QUrl>
#include <qcoro/qcorotask.h>

#include "Learning/ProblemCatalogEntry.hpp"
#include "Learning/ProblemRecord.hpp"
#include "Learning/ProblemsAPIClientError.hpp"

namespace zelvora {

class HttpSession;

// The client of the public problem catalogue: the catalogue and one problem's full record. A
// small immutable value like the Explore client, with the same request conventions; fails with
// ProblemsAPIClientError, a transport error or the decoder's error.
class ProblemsAPIClient {
public:
  explicit ProblemsAPIClient(std::shared_ptr<HttpSession> session, QUrl baseURL = defaultBaseURL())
      : baseURL_(std::move(baseURL)), session_(std::move(session)) {}

  // The learning site's base address, the same as the Explore client's.
  static QUrl defaultBaseURL();

  const QUrl& baseURL() const { return baseURL_; }

  // GET "/api/public/problems": a JSON array of catalogue entries, in answer order.
  QCoro::Task<std::vector<ProblemCatalogEntry>> fetchCatalog(std::stop_token stopToken = {}) const;
  // GET "/api/public/problems/" and the slug as one escaped segment, the slug used as given.
  QCoro::Task<ProblemRecord> fetchProblem(std::string slug, std::stop_token stopToken = {}) const;

private:
  QUrl baseURL_;
  std::shared_ptr<HttpSession> session_;
};

} // namespace zelvora
