/*
 * Pairs a simulation session with the checks its frames need, and describes the result of a run,
 * which may have been cancelled and still carry a value. Progress arrives through the handler
 * given to execute, while the final state comes back in the response.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Engine/EngineJSON.hpp"
#include "Engine/SimulationEngineSession.hpp"

namespace zelvora {

struct SimulationEngineResponse {
  EngineJSON value;  // the outcome's canonical tagged value, not decoded
  bool cancelled = false;
  // Stays empty when the reply has no completedSteps, so callers can tell an unreported count from
  // 0.
  std::optional<std::int64_t> completedSteps;
};

// The client of the simulation engine; it holds its session for its whole life.
class SimulationEngineClient {
public:
  static constexpr std::string_view protocolID = "zelvora-chain-simulation-worker/v1";

  explicit SimulationEngineClient(std::shared_ptr<SimulationEngineSession> session);
  // Copying is disabled, yet the session can still be shared through the pointer that session()
  // returns.
  SimulationEngineClient(const SimulationEngineClient&) = delete;
  SimulationEngineClient& operator=(const SimulationEngineClient&) = delete;

  const std::shared_ptr<SimulationEngineSession>& session() const { return session_; }

  QCoro::Task<SimulationEngineResponse> execute(std::string operation, std::vector<EngineJSON> arguments,
                                                std::string requestId, EngineProgressHandler onProgress = {},
                                                std::stop_token stopToken = {});
  QCoro::Task<void> close();

private:
  std::shared_ptr<SimulationEngineSession> session_;
};

} // namespace zelvora
