#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <utility>

#include <QUrl>
#include <qcoro/qcorotask.h>

#include "Learning/ReferenceAPIClientError.hpp"
#include "Learning/ReferenceDocument.hpp"

namespace zelvora {

class HttpSession;

// The reference web client: the reference book with the site's part breaks, every live section's
// markdown parsed into content, and the report that a reader viewed a section. A small immutable
// value like the Explore client, with the same request conventions.
class ReferenceAPIClient {
public:
  // Nothing is checked here.
  explicit ReferenceAPIClient(std::shared_ptr<HttpSession> session, QUrl baseURL = defaultBaseURL())
      : baseURL_(std::move(baseURL)), session_(std::move(session)) {}

  // The learning site's base address: the web service address of the settings, read once.
  static QUrl defaultBaseURL();

  const QUrl& baseURL() const { return baseURL_; }

  // GET "/api/public/bootstrap" and GET "/api/reference" at the same time, then the book. The
  // bootstrap's failure wins when both fail (the other transfer is then stopped); nothing is
  // decoded until both answers are in. Stopping the token stops both transfers.
  QCoro::Task<ReferenceDocument> fetchDocument(std::stop_token stopToken = {}) const;

  // POST "/api/reference/sections/" + the trimmed identifier as one escaped segment + "/view".
  // Never fails: an empty identifier sends nothing, and whatever the exchange ends with is
  // ignored. Ends when the exchange has ended.
  QCoro::Task<void> recordSectionView(std::string sectionID, std::stop_token stopToken = {}) const;

private:
  QUrl baseURL_;
  std::shared_ptr<HttpSession> session_;
};

} // namespace zelvora
