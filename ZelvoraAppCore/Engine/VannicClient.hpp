#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include <qcoro/qcorotask.h>

#include "Engine/EngineJSON.hpp"
#include "Engine/EngineRequestTransport.hpp"

namespace zelvora {

// The client of the graph engine, which takes and returns plain JSON.
class VannicClient {
public:
  static constexpr std::string_view protocolID = "zelvora-graphs-worker/v3";
  // Cancelling this operation returns the obstructions found so far instead of abandoning it.
  static constexpr std::string_view committedPrefixOperation = "planarity.boyer-myrvold";

  explicit VannicClient(std::shared_ptr<EngineRequestTransport> transport);

  const std::shared_ptr<EngineRequestTransport>& transport() const { return transport_; }

  // payload holds the request's own members; the client sets protocol, kind, requestId and
  // operation over them. Returns the value of the completed outcome.
  QCoro::Task<EngineJSON> execute(std::string operation, EngineJSON::Object payload, std::string requestId,
                                  EngineProgressHandler onProgress = {}, std::stop_token stopToken = {}) const;

private:
  std::shared_ptr<EngineRequestTransport> transport_;
};

} // namespace zelvora
