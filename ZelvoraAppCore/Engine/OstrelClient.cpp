/*
 * Sends chain requests over a shared transport and admits a reply only when its identity strings
 * match what was asked. Both request paths build an envelope, suspend until the transport answers,
 * compare protocol, request id and operation, then pass the response to readOutcome, which throws
 * an engine failure or splits the response into value and rest. The metadata path has no request
 * id to compare and checks protocol and status instead. The client's one member is the transport
 * pointer, so concurrent requests share no other state here.
 */
#include "Engine/OstrelClient.hpp"

#include "Engine/EngineClientError.hpp"
#include "Engine/EngineExecuteEnvelope.hpp"

#include <utility>

namespace zelvora {

namespace {

constexpr auto notAResult = "Chain outcome is not a returned value or engine error.";

// The outcome's value in a response, when it has one.
EngineJSON* valueOf(EngineJSON& response) {
  // Walks the mutable payloads so that callers can replace the value in place. The pointer leads
  // into the response, so use it before that response is moved or changed.
  EngineJSON::Object* members = response.objectPayload();
  if (members == nullptr) return nullptr;
  const auto outcome = members->find("outcome");
  if (outcome == members->end()) return nullptr;
  EngineJSON::Object* outcomeMembers = outcome->second.objectPayload();
  if (outcomeMembers == nullptr) return nullptr;
  const auto value = outcomeMembers->find("value");
  return value == outcomeMembers->end() ? nullptr : &value->second;
}

// Takes the response by value because it takes the response apart. A missing outcome has its own
// message; an outcome that is not an object, has another kind or lacks its payload gets
// notAResult.
OstrelResponse readOutcome(EngineJSON response) {
  const EngineJSON* outcome = response.member("outcome");
  if (outcome == nullptr) throw EngineClientError::invalidResponse("Chain outcome is missing.");
  if (outcome->objectPayload() == nullptr) throw EngineClientError::invalidResponse(notAResult);
  if (outcome->memberIsString("kind", "threw") || outcome->memberIsString("kind", "failed")) {
    // A "threw" or "failed" outcome without an error member has nothing to pass on, so it falls
    // through to the notAResult error at the end.
    if (const EngineJSON* error = outcome->member("error"))
      throw EngineClientError::engineFailure("Chain", *error);
  }
  if (outcome->memberIsString("kind", "returned")) {
    if (EngineJSON* value = valueOf(response)) {
      // The exchange must come before the response is moved, since value points into it. For an
      // outcome value of 7, result becomes 7 and the response keeps a null there, so envelope()
      // can find the place again.
      EngineJSON result = std::exchange(*value, EngineJSON());
      return OstrelResponse{std::move(result), std::move(response)};
    }
  }
  throw EngineClientError::invalidResponse(notAResult);
}

} // namespace

EngineJSON OstrelResponse::envelope() const {
  EngineJSON whole = rest;
  // Works on a copy, so rest stays as it is and the call can be repeated. If rest has no outcome
  // value to fill, the copy is returned without value.
  if (EngineJSON* place = valueOf(whole)) *place = value;
  return whole;
}

OstrelClient::OstrelClient(std::shared_ptr<EngineRequestTransport> transport) : transport_(std::move(transport)) {}

QCoro::Task<OstrelResponse> OstrelClient::execute(std::string operation, std::vector<EngineJSON> arguments,
                                                  std::string requestId, EngineProgressHandler onProgress,
                                                  std::stop_token stopToken) const {
  // The copy lives in the coroutine frame and keeps the transport alive while the request is
  // suspended, even if the client is destroyed meanwhile.
  auto transport = transport_;
  // The flag comes from the caller's handler, not from progressCheck, which exists for every
  // request here. requestId and operation are not moved, because the reply is compared with them
  // later.
  EngineJSON envelope = engineExecuteEnvelope(workerProtocol, requestId, operation, std::move(arguments), static_cast<bool>(onProgress));
  // Captures copies, so the check does not depend on this coroutine's frame. It runs even without
  // a caller's handler: a line with a wrong identity or no progress member throws either way.
  EngineProgressHandler progressCheck = [requestId, operation, onProgress](const EngineJSON& line) {
    const EngineJSON* progress = line.member("progress");
    if (!line.memberIsString("protocol", workerProtocol) || !line.memberIsString("requestId", requestId) ||
        !line.memberIsString("operation", operation) || progress == nullptr)
      throw EngineClientError::invalidResponse("Chain progress identity or payload is invalid.");
    if (onProgress) onProgress(*progress);
  };
  auto sending = transport->send(EngineChannel::worker, std::move(envelope),
                                 EngineCancellation::discardResult, std::move(progressCheck),
                                 std::move(stopToken));
  EngineJSON response = co_await std::move(sending);
  if (!response.memberIsString("protocol", workerProtocol) || !response.memberIsString("kind", "response") ||
      !response.memberIsString("requestId", requestId) || !response.memberIsString("operation", operation))
    throw EngineClientError::invalidResponse("Chain worker response identity does not match the request.");
  co_return readOutcome(std::move(response));
}

QCoro::Task<OstrelResponse> OstrelClient::executeCompatibility(std::string operation,
                                                               std::vector<EngineJSON> arguments,
                                                               std::string requestId,
                                                               std::stop_token stopToken) const {
  auto transport = transport_;
  // Built member by member: the arguments hold a whole chain, which a list of members would copy.
  EngineJSON::Object members;
  // Unlike the worker envelope, this one is built here and has no kind member; the reply check
  // below asks for none either.
  members.emplace("protocol", EngineJSON(compatibilityProtocol));
  members.emplace("requestId", EngineJSON(requestId));
  members.emplace("operation", EngineJSON(operation));
  members.emplace("arguments", EngineJSON(std::move(arguments)));
  EngineJSON envelope(std::move(members));
  // The empty handler means that progress is not reported on this path.
  auto sending = transport->send(EngineChannel::compatibility, std::move(envelope),
                                 EngineCancellation::discardResult, {}, std::move(stopToken));
  EngineJSON response = co_await std::move(sending);
  if (!response.memberIsString("protocol", compatibilityProtocol) ||
      !response.memberIsString("requestId", requestId) || !response.memberIsString("operation", operation))
    throw EngineClientError::invalidResponse("Chain protocol, request ID, or operation does not match the request.");
  co_return readOutcome(std::move(response));
}

QCoro::Task<EngineJSON> OstrelClient::validationMetadata(std::stop_token stopToken) const {
  auto transport = transport_;
  auto readingMetadata = transport->metadata(EngineChannel::compatibility, std::move(stopToken));
  EngineJSON document = co_await std::move(readingMetadata);
  // A document with the right protocol but a status other than "ok" is refused too. An accepted
  // one is returned whole.
  if (!document.memberIsString("protocol", compatibilityProtocol) || !document.memberIsString("status", "ok"))
    throw EngineClientError::invalidResponse("Chain validation metadata does not match the supported protocol.");
  co_return document;
}

} // namespace zelvora
