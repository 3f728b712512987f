#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Engine/EngineJSON.hpp"
#include "Engine/EngineRequestTransport.hpp"

namespace zelvora {

// The result of one chain engine request: the outcome's value, a canonical tagged value not
// decoded, and the whole response as the engine sent it.
struct OstrelResponse {
  EngineJSON value;
  // The response without its outcome's value, which is moved into `value` rather than copied (a
  // large matrix's cells would be held twice): null in its place.
  EngineJSON rest;

  // The whole response as the engine sent it.
  EngineJSON envelope() const;
};

// The client of the chain analysis engine. Callers encode the arguments, make the request id
// and decode the result; the client builds envelopes and checks what comes back.
class OstrelClient {
public:
  static constexpr std::string_view workerProtocol = "zelvora-chain-worker/v1";
  static constexpr std::string_view compatibilityProtocol = "zelvora-chain-diff/v1";

  explicit OstrelClient(std::shared_ptr<EngineRequestTransport> transport);

  const std::shared_ptr<EngineRequestTransport>& transport() const { return transport_; }

  // Give onProgress only for operations that report progress: the engine refuses the others.
  QCoro::Task<OstrelResponse> execute(std::string operation, std::vector<EngineJSON> arguments,
                                      std::string requestId, EngineProgressHandler onProgress = {},
                                      std::stop_token stopToken = {}) const;
  QCoro::Task<OstrelResponse> executeCompatibility(std::string operation, std::vector<EngineJSON> arguments,
                                                   std::string requestId, std::stop_token stopToken = {}) const;
  QCoro::Task<EngineJSON> validationMetadata(std::stop_token stopToken = {}) const;

private:
  std::shared_ptr<EngineRequestTransport> transport_;
};

} // namespace zelvora
