#pragma once

#include <functional>
#include <stop_token>

#include <qcoro/qcorotask.h>

#include "Engine/EngineChannel.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora {

// Receives one decoded progress line; a thrown error ends the request with that error.
using EngineProgressHandler = std::function<void(const EngineJSON&)>;

// The seam to an engine that answers one request per process. Every call is independent: an
// implementation keeps no state between calls and serves any number of them at once.
// Stopping the token cancels the call as the cancellation mode says.
class EngineRequestTransport {
public:
  virtual ~EngineRequestTransport() = default;

  // The validation document that the engine prints for the channel's metadata entry point.
  virtual QCoro::Task<EngineJSON> metadata(EngineChannel channel, std::stop_token stopToken) = 0;

  // The engine's final response to the request envelope, unexamined. onProgress, when set, is
  // called once per progress line before it, in order, with the whole decoded line.
  virtual QCoro::Task<EngineJSON> send(EngineChannel channel, EngineJSON request,
                                       EngineCancellation cancellation, EngineProgressHandler onProgress,
                                       std::stop_token stopToken) = 0;
};

} // namespace zelvora
