#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QFuture>
#include <QPromise>
#include "Concurrency/FutureFinished.hpp"
#include <qcoro/qcorotask.h>

#include "Concurrency/CancellationError.hpp"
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

// Plays the script for every call. A chain engine operation listed in `answers` is answered
// instead with a response echoing the request and returning the listed value, and one listed in
// `failures` fails as a broken transport. While `holding` is set, requests wait until released;
// a released request whose token was stopped meanwhile ends with a cancellation, unless
// `answersAfterStop` lets it answer late as a slow engine would.
class ScriptedTransport : public EngineRequestTransport {
public:
  ScriptedEngine script;
  std::map<std::string, EngineJSON, std::less<>> answers;
  std::map<std::string, std::string, std::less<>> failures;
  bool holding = false;
  bool answersAfterStop = false;
  // Every request sent, in order.
  std::vector<EngineJSON> sent;

  std::vector<std::string> operations() const {
    std::vector<std::string> names;
    for (const EngineJSON& request : sent)
      names.push_back(request.member("operation") ? request.member("operation")->stringValue().value_or("") : "");
    return names;
  }

  // The held requests not yet released, by their place in `sent`.
  std::vector<std::size_t> heldRequests() const {
    std::vector<std::size_t> held;
    for (const auto& [index, gate] : gates_) held.push_back(index);
    return held;
  }
  // Lets the request at that place in `sent` go on.
  void release(std::size_t index) {
    const auto gate = gates_.find(index);
    if (gate == gates_.end()) return;
    const auto promise = gate->second;
    gates_.erase(gate);
    promise->finish();
  }
  void releaseAll() {
    holding = false;
    while (!gates_.empty()) release(gates_.begin()->first);
  }

  QCoro::Task<EngineJSON> metadata(EngineChannel channel, std::stop_token) override {
    script.channel = channel;
    // A copy: this QCoro moves from a non-const lvalue given to co_return.
    co_return EngineJSON(script.response);
  }
  QCoro::Task<EngineJSON> send(EngineChannel channel, EngineJSON request, EngineCancellation cancellation,
                               EngineProgressHandler onProgress, std::stop_token stopToken) override {
    script.channel = channel;
    script.cancellation = cancellation;
    sent.push_back(request);
    if (holding) {
      const auto promise = std::make_shared<QPromise<void>>();
      promise->start();
      gates_.emplace(sent.size() - 1, promise);
      QFuture<void> released = promise->future();
      auto finished = FutureFinished(std::move(released));
      co_await finished;
      if (stopToken.stop_requested() && !answersAfterStop) throw CancellationError();
    }
    const std::string operation =
        request.member("operation") ? request.member("operation")->stringValue().value_or("") : "";
    if (const auto failure = failures.find(operation); failure != failures.end())
      throw std::runtime_error(failure->second);
    if (const auto answer = answers.find(operation); answer != answers.end()) {
      EngineJSON::Object outcome{{"kind", EngineJSON("returned")}, {"value", answer->second}};
      co_return EngineJSON(EngineJSON::Object{{"protocol", *request.member("protocol")},
                                              {"kind", EngineJSON("response")},
                                              {"requestId", *request.member("requestId")},
                                              {"operation", EngineJSON(operation)},
                                              {"outcome", EngineJSON(std::move(outcome))}});
    }
    co_return script.play(std::move(request), onProgress);
  }

private:
  std::map<std::size_t, std::shared_ptr<QPromise<void>>> gates_;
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
