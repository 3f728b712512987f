/*
 * Translates a channel and a cancellation mode into program arguments and an optional cancel line,
 * then leaves the run to NativeEngineTransport. Unsupported combinations throw before any run is
 * begun. metadata runs the program with a validation argument and no input, while send passes the
 * request on to be encoded later. Both await the run from a local copy of the transport.
 */
#include "Engine/MacCalculationEngineTransport.hpp"

#include "Engine/EngineClientError.hpp"

namespace zelvora {

QCoro::Task<EngineJSON> MacCalculationEngineTransport::metadata(EngineChannel channel, std::stop_token stopToken) {
  if (channel == EngineChannel::worker || channel == EngineChannel::simulation)
    throw EngineClientError::unsupportedOperation("The Mac helper has no metadata entry point for this channel.");
  // The copy lives in the coroutine frame, so the object the run belongs to outlasts the await
  // even if this transport is destroyed meanwhile.
  const NativeEngineTransport transport = transport_;
  std::vector<std::string> arguments{std::string("--validate")};
  auto executing = transport.execute(std::move(arguments), std::string(), std::nullopt, EngineProgressHandler(),
                                     std::move(stopToken));
  co_return co_await std::move(executing);
}

QCoro::Task<EngineJSON> MacCalculationEngineTransport::send(EngineChannel channel, EngineJSON request,
                                                            EngineCancellation cancellation,
                                                            EngineProgressHandler onProgress,
                                                            std::stop_token stopToken) {
  // A committed prefix is accepted for one operation on the graphs channel; the uninterruptible
  // mode is refused on every channel. The remaining mode leaves the cancel line unset, so a
  // cancellation terminates the program.
  const bool committedPrefix = cancellation == EngineCancellation::returnCommittedPrefix;
  if (cancellation == EngineCancellation::uninterruptible)
    throw EngineClientError::unsupportedOperation("Mac calculation requests retain process cancellation.");
  if (committedPrefix &&
      !(channel == EngineChannel::graphs && request.memberIsString("operation", "planarity.boyer-myrvold")))
    throw EngineClientError::unsupportedOperation("This Mac calculation has no committed-prefix cancellation contract.");

  std::vector<std::string> arguments;
  switch (channel) {
  case EngineChannel::simulation:
    throw EngineClientError::unsupportedOperation("Simulation requires its stateful Mac session transport.");
  // Runs without arguments. With the handler dropped, a progress message from the program counts
  // as an invalid response.
  case EngineChannel::compatibility:
    onProgress = nullptr;
    break;
  case EngineChannel::worker:
  case EngineChannel::graphs:
    arguments.push_back("--worker");
    break;
  }

  // The cancel line repeats the request's protocol, requestId and operation with kind "cancel": a
  // request with requestId "r7" gets a line for "r7". A member the request lacks is sent as a
  // default EngineJSON. It must be built before the request is moved into the run below.
  std::optional<std::string> cancellationMessage;
  if (committedPrefix) {
    const auto copied = [&request](std::string_view key) {
      const EngineJSON* member = request.member(key);
      return member != nullptr ? *member : EngineJSON();
    };
    const EngineJSON cancelEnvelope(EngineJSON::Object{
        {"protocol", copied("protocol")},
        {"kind", EngineJSON("cancel")},
        {"requestId", copied("requestId")},
        {"operation", copied("operation")},
    });
    cancellationMessage = cancelEnvelope.encode() + "\n";
  }
  // The request is encoded where the program runs: a large chain's takes a few milliseconds.
  const NativeEngineTransport transport = transport_;
  QCoro::Task<EngineJSON> running = transport.executeRequest(std::move(arguments), std::move(request), std::move(cancellationMessage),
                                                             std::move(onProgress), std::move(stopToken));
  co_return co_await std::move(running);
}

} // namespace zelvora
