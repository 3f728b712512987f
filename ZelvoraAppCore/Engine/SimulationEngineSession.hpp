#pragma once

#include <stop_token>

#include <qcoro/qcorotask.h>

#include "Engine/EngineJSON.hpp"
#include "Engine/EngineRequestTransport.hpp"

namespace zelvora {

// The seam to the one long-lived simulation engine process.
class SimulationEngineSession {
public:
  virtual ~SimulationEngineSession() = default;

  // The engine's whole response frame for the request; progress frames of the request go to
  // onProgress, whole, in order.
  virtual QCoro::Task<EngineJSON> request(EngineJSON envelope, EngineProgressHandler onProgress,
                                          std::stop_token stopToken) = 0;

  // Ends the session; returns once the engine program has ended (at once when none runs).
  virtual QCoro::Task<void> close() = 0;
};

} // namespace zelvora
