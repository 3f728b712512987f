#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <QUrl>
#include <qcoro/qcorotask.h>

#include "Learning/ReferenceAPIClientError.hpp"
#include "Learning/ReferenceSavedChain.hpp"

namespace zelvora {

class HttpSession;

// Fetches the saved chains a reference section can show. A small immutable value like the
// reference client, with the same request conventions and errors; it has no default base.
class ReferenceChainEmbedAPIClient {
public:
  ReferenceChainEmbedAPIClient(std::shared_ptr<HttpSession> session, QUrl baseURL)
      : baseURL_(std::move(baseURL)), session_(std::move(session)) {}

  const QUrl& baseURL() const { return baseURL_; }

  // GET "/api/public/reference/sections/" + the identifier as one escaped segment +
  // "/chain-renders": the answer's "chains" in answer order. An empty identifier fails with
  // invalidURL and sends nothing; the identifier is not trimmed.
  QCoro::Task<std::vector<ReferenceSavedChain>> fetchChains(std::string sectionID, std::stop_token stopToken = {}) const;

private:
  QUrl baseURL_;
  std::shared_ptr<HttpSession> session_;
};

} // namespace zelvora
