/*
 * Runs simulation requests through one shared session and turns the reply frame into a value with
 * its cancellation state and step count. execute wraps the caller's progress handler in an
 * identity check, awaits the session, checks the reply the same way and then reads the outcome.
 * Engine errors and malformed replies leave as exceptions, so a result is returned only for a
 * "returned" outcome with a value.
 */
#include "Engine/SimulationEngineClient.hpp"

#include "Engine/EngineClientError.hpp"
#include "Engine/EngineExecuteEnvelope.hpp"

namespace zelvora {

SimulationEngineClient::SimulationEngineClient(std::shared_ptr<SimulationEngineSession> session)
    : session_(std::move(session)) {}

QCoro::Task<SimulationEngineResponse> SimulationEngineClient::execute(std::string operation,
                                                                      std::vector<EngineJSON> arguments,
                                                                      std::string requestId,
                                                                      EngineProgressHandler onProgress,
                                                                      std::stop_token stopToken) {
  // Holds the session across the suspension, so destroying the client does not release it while
  // the request is pending.
  auto session = session_;
  EngineJSON envelope = engineExecuteEnvelope(protocolID, requestId, operation, std::move(arguments), static_cast<bool>(onProgress));
  // A progress frame needs kind "progress" besides the matching identity, and its payload is the
  // value member. The caller's handler receives that payload, not the frame.
  EngineProgressHandler progressCheck = [requestId, operation, onProgress](const EngineJSON& frame) {
    const EngineJSON* value = frame.member("value");
    if (!frame.memberIsString("protocol", protocolID) || !frame.memberIsString("kind", "progress") ||
        !frame.memberIsString("requestId", requestId) || !frame.memberIsString("operation", operation) ||
        value == nullptr)
      throw EngineClientError::invalidResponse(
          "Simulation protocol, request ID, or operation does not match a progress request.");
    if (onProgress) onProgress(*value);
  };
  auto requesting = session->request(std::move(envelope), std::move(progressCheck), std::move(stopToken));
  EngineJSON response = co_await std::move(requesting);
  if (!response.memberIsString("protocol", protocolID) || !response.memberIsString("kind", "response") ||
      !response.memberIsString("requestId", requestId) || !response.memberIsString("operation", operation))
    throw EngineClientError::invalidResponse("Simulation protocol, request ID, or operation does not match the request.");
  const EngineJSON* outcome = response.member("outcome");
  if (outcome == nullptr) throw EngineClientError::invalidResponse("Simulation outcome is missing.");
  if (outcome->memberIsString("kind", "threw") || outcome->memberIsString("kind", "failed")) {
    const EngineJSON* error = outcome->member("error");
    // Without an error member the outcome itself is passed as the error, so the failure still
    // carries what the engine sent.
    throw EngineClientError::engineFailure("Simulation", error != nullptr ? *error : *outcome);
  }
  // Both a kind other than "returned" and a missing value give null here and share the error
  // below.
  const EngineJSON* value = outcome->memberIsString("kind", "returned") ? outcome->member("value") : nullptr;
  if (value == nullptr) throw EngineClientError::invalidResponse("Simulation did not return a value.");
  SimulationEngineResponse result;
  result.value = *value;
  const EngineJSON* cancelled = response.member("cancelled");
  // Cancellation does not throw: a cancelled run that returned a value still yields it, with this
  // flag set. A missing member, or one that is not the JSON value true, reads as not cancelled.
  result.cancelled = cancelled != nullptr && *cancelled == EngineJSON(true);
  if (const EngineJSON* steps = response.member("completedSteps")) result.completedSteps = steps->integerValue();
  co_return result;
}

QCoro::Task<void> SimulationEngineClient::close() {
  // Same lifetime rule as in execute: the local pointer keeps the session until closing has
  // finished.
  auto session = session_;
  auto closing = session->close();
  co_await std::move(closing);
}

} // namespace zelvora
