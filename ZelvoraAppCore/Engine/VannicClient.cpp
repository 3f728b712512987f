/*
 * Sends graph requests as plain JSON objects and returns the value of a completed outcome. The
 * caller's payload becomes the envelope itself, with the identity members written over it, and
 * both progress lines and the reply are checked against the same identity. Failures reported by
 * the engine and malformed replies leave as exceptions.
 */
#include "Engine/VannicClient.hpp"

#include "Engine/EngineClientError.hpp"

namespace zelvora {

VannicClient::VannicClient(std::shared_ptr<EngineRequestTransport> transport) : transport_(std::move(transport)) {}

QCoro::Task<EngineJSON> VannicClient::execute(std::string operation, EngineJSON::Object payload,
                                              std::string requestId, EngineProgressHandler onProgress,
                                              std::stop_token stopToken) const {
  // Keeps the transport alive in the coroutine frame while the request is pending, whatever
  // happens to the client.
  auto transport = transport_;
  // Assigning matters: a plain insert would keep a caller's own "requestId", say "a" where the
  // argument is "b", and the reply would then be compared with an id that was not sent.
  payload.insert_or_assign("protocol", EngineJSON(protocolID));
  payload.insert_or_assign("kind", EngineJSON("request"));
  payload.insert_or_assign("requestId", EngineJSON(requestId));
  payload.insert_or_assign("operation", EngineJSON(operation));
  // The match is on the exact operation name; for other operations a cancelled request's result is
  // discarded.
  const auto cancellation = operation == committedPrefixOperation ? EngineCancellation::returnCommittedPrefix
                                                                  : EngineCancellation::discardResult;
  // The check is installed even when onProgress is empty, so a line with a foreign identity or no
  // value throws in both cases.
  EngineProgressHandler progressCheck = [requestId, operation, onProgress](const EngineJSON& line) {
    const EngineJSON* value = line.member("value");
    if (!line.memberIsString("protocol", protocolID) || !line.memberIsString("requestId", requestId) ||
        !line.memberIsString("operation", operation) || value == nullptr)
      throw EngineClientError::invalidResponse("Graphs progress identity or payload is invalid.");
    if (onProgress) onProgress(*value);
  };
  auto sending = transport->send(EngineChannel::graphs, EngineJSON(std::move(payload)), cancellation,
                                 std::move(progressCheck), std::move(stopToken));
  EngineJSON response = co_await std::move(sending);
  if (!response.memberIsString("protocol", protocolID) || !response.memberIsString("kind", "response") ||
      !response.memberIsString("requestId", requestId) || !response.memberIsString("operation", operation))
    throw EngineClientError::invalidResponse("Graphs protocol, request ID, or operation does not match the request.");
  const EngineJSON* outcome = response.member("outcome");
  if (outcome == nullptr) throw EngineClientError::invalidResponse("Graphs outcome is missing.");
  if (outcome->memberIsString("kind", "failed")) {
    // A failed outcome without an error member falls through to the last throw, as does a
    // completed one without a value.
    if (const EngineJSON* error = outcome->member("error")) throw EngineClientError::engineFailure("Graphs", *error);
  }
  if (outcome->memberIsString("kind", "completed")) {
    if (const EngineJSON* value = outcome->member("value")) co_return *value;
  }
  throw EngineClientError::invalidResponse("Graphs outcome is not a completed value or engine error.");
}

} // namespace zelvora
