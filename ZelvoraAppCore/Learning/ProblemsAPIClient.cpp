/*
 * Turns the two catalogue requests into typed LearningWebRequest calls, which share the client's
 * base address and session.
 */
#include "Learning/ProblemsAPIClient.hpp"

#include "Learning/LearningWebRequest.hpp"
#include "Learning/ReferenceAPIClient.hpp"

namespace zelvora {

QUrl ProblemsAPIClient::defaultBaseURL() { return ReferenceAPIClient::defaultBaseURL(); }

QCoro::Task<std::vector<ProblemCatalogEntry>> ProblemsAPIClient::fetchCatalog(std::stop_token stopToken) const {
  return LearningWebRequest::get<std::vector<ProblemCatalogEntry>, ProblemsAPIClientError>(
      baseURL_, session_, "/api/public/problems", std::move(stopToken));
}

QCoro::Task<ProblemRecord> ProblemsAPIClient::fetchProblem(std::string slug, std::stop_token stopToken) const {
  // Escaping keeps a slug such as "a/b" within one path segment. A slug that cannot be escaped
  // throws invalidURL inside the coroutine, so the caller sees it when awaiting the task.
  const std::optional<std::string> escaped = LearningWebRequest::escapePathComponent(slug);
  if (!escaped) throw ProblemsAPIClientError::invalidURL();
  auto getting = LearningWebRequest::get<ProblemRecord, ProblemsAPIClientError>(
      baseURL_, session_, "/api/public/problems/" + *escaped, std::move(stopToken));
  co_return co_await std::move(getting);
}

} // namespace zelvora
