#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include <QPromise>
#include <qcoro/qcorotask.h>

#include "Engine/ChildProcess.hpp"
#include "Engine/SerialQueue.hpp"
#include "Engine/SimulationEngineClient.hpp"
#include "Engine/SimulationEngineSession.hpp"

namespace zelvora {

// One long-lived simulation engine process that answers many requests, matched by request id.
// It starts on the first registered request and is never restarted: once it has exited, for
// any reason, every outstanding and later request fails with the stored error.
class SimulationSession : public SimulationEngineSession, public std::enable_shared_from_this<SimulationSession> {
public:
  static std::shared_ptr<SimulationSession> create(std::filesystem::path executable);
  ~SimulationSession() override;

  QCoro::Task<EngineJSON> request(EngineJSON envelope, EngineProgressHandler onProgress,
                                  std::stop_token stopToken) override;
  QCoro::Task<void> close() override;

private:
  struct Cancellation;
  struct ProcessHandle;
  struct Pending {
    std::string operation;
    std::shared_ptr<Cancellation> cancellation;
    std::shared_ptr<QPromise<EngineJSON>> continuation;
    EngineProgressHandler progress;
  };

  explicit SimulationSession(std::filesystem::path executable);

  // Everything below runs on queue_.
  void registerRequest(const std::string& requestId, EngineJSON envelope, const std::shared_ptr<Pending>& pending);
  void startProcess();
  void writeLine(const EngineJSON& frame);
  void cancelPending(const std::string& requestId, const std::string& operation,
                     const std::shared_ptr<Cancellation>& cancellation);
  void handleFrame(const std::string& line);
  void handleExit(std::int32_t status);
  void failAll(std::exception_ptr error);
  void closeSession(const std::shared_ptr<QPromise<void>>& waiter);

  const std::filesystem::path executable_;
  std::shared_ptr<ProcessHandle> process_;
  std::shared_ptr<UniqueFd> input_;
  std::map<std::string, Pending, std::less<>> pending_;
  std::exception_ptr terminalError_;
  std::string diagnostics_;
  std::vector<std::shared_ptr<QPromise<void>>> closeWaiters_;
  // Declared last: destroyed first, so no queued work outlives the fields it uses.
  SerialQueue writer_;
  SerialQueue queue_;
};

// A new simulation client over a new session of the simulation engine in the helpers folder
// (the folder of the application's own executable unless one is given). Nothing is started.
std::shared_ptr<SimulationEngineClient> makeSimulationEngineClient();
std::shared_ptr<SimulationEngineClient> makeSimulationEngineClient(const std::filesystem::path& helpersFolder);

} // namespace zelvora
