#pragma once

#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Engine/EngineRequestTransport.hpp"
#include "Engine/SimulationEngineSession.hpp"

namespace zelvora::testing {

// Answers every call at once with scripted progress lines and a scripted response; remembers
// what the client sent.
struct ScriptedEngine {
  std::vector<EngineJSON> progressLines;
  EngineJSON response;

  std::optional<EngineChannel> channel;
  EngineJSON request;
  std::optional<EngineCancellation> cancellation;
  bool progressHandlerGiven = false;

  EngineJSON play(EngineJSON sentRequest, const EngineProgressHandler& onProgress) {
    request = std::move(sentRequest);
    progressHandlerGiven = static_cast<bool>(onProgress);
    for (const auto& line : progressLines)
      if (onProgress) onProgress(line);
    return response;
  }
};

class ScriptedTransport : public EngineRequestTransport {
public:
  ScriptedEngine script;

  QCoro::Task<EngineJSON> metadata(EngineChannel channel, std::stop_token) override {
    script.channel = channel;
    // A copy: this QCoro moves from a non-const lvalue given to co_return.
    co_return EngineJSON(script.response);
  }
  QCoro::Task<EngineJSON> send(EngineChannel channel, EngineJSON request, EngineCancellation cancellation,
                               EngineProgressHandler onProgress, std::stop_token) override {
    script.channel = channel;
    script.cancellation = cancellation;
    co_return script.play(std::move(request), onProgress);
  }
};

class ScriptedSession : public SimulationEngineSession {
public:
  ScriptedEngine script;
  int closeCount = 0;

  QCoro::Task<EngineJSON> request(EngineJSON envelope, EngineProgressHandler onProgress, std::stop_token) override {
    co_return script.play(std::move(envelope), onProgress);
  }
  QCoro::Task<void> close() override {
    ++closeCount;
    co_return;
  }
};

} // namespace zelvora::testing
