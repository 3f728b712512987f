/*
 * Fetches one section's saved chains by escaping the identifier into a single path segment,
 * sending the GET and unwrapping the decoded answer. An identifier that is empty or can't be
 * escaped throws invalidURL before a request is made.
 */
#include "Learning/ReferenceChainEmbedAPIClient.hpp"

#include <optional>

#include "Learning/LearningWebRequest.hpp"

namespace zelvora {

namespace {

// The answer: the section's saved chains.
struct Payload {
  std::vector<ReferenceSavedChain> chains;

  // "chains" is read as required, so a section without chains has to answer with an empty list.
  static Payload readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::vector<ReferenceSavedChain>>("chains")};
  }
};

} // namespace

QCoro::Task<std::vector<ReferenceSavedChain>> ReferenceChainEmbedAPIClient::fetchChains(std::string sectionID,
                                                                                        std::stop_token stopToken) const {
  if (sectionID.empty()) throw ReferenceAPIClientError::invalidURL();
  const std::optional<std::string> escaped = LearningWebRequest::escapePathComponent(sectionID);
  if (!escaped) throw ReferenceAPIClientError::invalidURL();
  auto getting = LearningWebRequest::get<Payload, ReferenceAPIClientError>(
      baseURL_, session_, "/api/public/reference/sections/" + *escaped + "/chain-renders", std::move(stopToken));
  Payload payload = co_await std::move(getting);
  co_return std::move(payload.chains);
}

} // namespace zelvora
