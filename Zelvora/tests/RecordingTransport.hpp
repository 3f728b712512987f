/*
 * Stands in front of an engine transport, hands each call on to it and keeps a copy of what goes
 * through send(), so that a test can read the ids and operations afterwards in sending order.
 * Metadata calls are not recorded.
 */
#pragma once
// What the end-to-end tests put between the application and a real engine.

#include <memory>
#include <string>
#include <vector>

#include "Engine/EngineRequestTransport.hpp"

namespace zelvora::testing {

// Passes every request on to the engine and keeps its envelope.
class RecordingTransport : public EngineRequestTransport {
public:
  explicit RecordingTransport(std::shared_ptr<EngineRequestTransport> engine) : engine_(std::move(engine)) {}

  QCoro::Task<EngineJSON> metadata(EngineChannel channel, std::stop_token stopToken) override {
    return engine_->metadata(channel, std::move(stopToken));
  }
  QCoro::Task<EngineJSON> send(EngineChannel channel, EngineJSON request, EngineCancellation cancellation,
                               EngineProgressHandler onProgress, std::stop_token stopToken) override {
    // The copy comes first, as the next line moves the request away; a request that fails later is
    // recorded too.
    requests.push_back(request);
    return engine_->send(channel, std::move(request), cancellation, std::move(onProgress), std::move(stopToken));
  }

  // Every recorded request must carry a string requestId.
  std::vector<std::string> requestIDs() const {
    std::vector<std::string> ids;
    for (const EngineJSON& request : requests) ids.push_back(*request.member("requestId")->stringPayload());
    return ids;
  }
  // The order is that of requestIDs(), so equal indexes belong to the same request.
  std::vector<std::string> operations() const {
    std::vector<std::string> names;
    for (const EngineJSON& request : requests) names.push_back(*request.member("operation")->stringPayload());
    return names;
  }

  std::vector<EngineJSON> requests;

private:
  std::shared_ptr<EngineRequestTransport> engine_;
};

} // namespace zelvora::testing
