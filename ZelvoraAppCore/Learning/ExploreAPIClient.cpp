/*
 * Builds the two Explore requests on the shared get template, which supplies the base address and
 * the session.
 */
#include "Learning/ExploreAPIClient.hpp"

#include "Learning/ReferenceAPIClient.hpp"

namespace zelvora {

QUrl ExploreAPIClient::defaultBaseURL() { return ReferenceAPIClient::defaultBaseURL(); }

QCoro::Task<ExploreSnapshot> ExploreAPIClient::fetchSnapshot(std::stop_token stopToken) const {
  return get<ExploreSnapshot>("/api/explore", std::move(stopToken));
}

// As this is a coroutine, the invalid URL error is stored in the task and reaches the caller when
// it awaits, not at the call.
QCoro::Task<ExploreTopicPage> ExploreAPIClient::fetchTopicPage(std::string slug, std::stop_token stopToken) const {
  const std::optional<std::string> escaped = LearningWebRequest::escapePathComponent(slug);
  if (!escaped) throw ExploreAPIClientError::invalidURL();
  auto getting = get<ExploreTopicPage>("/api/topics/" + *escaped, std::move(stopToken));
  co_return co_await std::move(getting);
}

} // namespace zelvora
