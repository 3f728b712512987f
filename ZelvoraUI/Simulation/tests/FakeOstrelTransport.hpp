/*
 * Plays the engine's side of the request protocol in memory. Each send first logs itself, then
 * waits on a gate if holding is set, and ends as a cancellation, a configured failure or a
 * response, checked in that order. Tests fill the tables beforehand and read the log afterwards.
 * The gates tie release() to the sends still waiting.
 */
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Concurrency/CancellationError.hpp"
#include "Engine/EngineRequestTransport.hpp"
#include "NativeSimulationAwaiter.hpp"

namespace zelvora::testing {

// Answers chain engine requests from a table of operation → result value and records them. An
// operation named in `failing` fails as a broken transport; while `holding` is set, requests
// wait until release() and end with a cancellation when their token is stopped.
class FakeOstrelTransport : public EngineRequestTransport {
public:
  struct Request {
    std::string operation;
    std::vector<EngineJSON> arguments;
    bool cancelled = false;
  };

  std::map<std::string, EngineJSON, std::less<>> answers;
  std::map<std::string, std::string, std::less<>> failing;
  std::vector<Request> requests;
  bool holding = false;

  std::vector<std::string> operations() const {
    std::vector<std::string> names;
    for (const Request& request : requests) names.push_back(request.operation);
    return names;
  }

  // The gates are moved out before being resolved, because a resumed sender may run at once and
  // start holding again while this loop is still going.
  void release() {
    holding = false;
    const auto gates = std::move(gates_);
    gates_.clear();
    for (const NativeSimulationAwaiter& gate : gates) gate.resolve(true);
  }

  QCoro::Task<EngineJSON> metadata(EngineChannel, std::stop_token) override {
    throw std::runtime_error("no metadata");
    // Not reached, but the co_return makes this a coroutine, so the exception is stored in the
    // task and surfaces at the await, not at the call.
    co_return EngineJSON();
  }

  QCoro::Task<EngineJSON> send(EngineChannel, EngineJSON request, EngineCancellation, EngineProgressHandler,
                               std::stop_token stopToken) override {
    // The request must carry operation, arguments as an array, and requestId, since those members
    // are dereferenced unchecked.
    const std::string operation = request.member("operation")->stringValue().value_or("");
    const EngineJSON* arguments = request.member("arguments");
    const std::size_t index = requests.size();
    requests.push_back({operation, *arguments->arrayPayload(), false});
    if (holding) {
      NativeSimulationAwaiter gate;
      gates_.push_back(gate);
      // A token already stopped runs this callback during its construction, so the wait below
      // cannot hang on it.
      std::stop_callback onStop(stopToken, [gate] { gate.resolve(false); });
      co_await gate;
    }
    // The gate's own result is ignored and the token decides, so a stopped request is cancelled
    // even when release() resumed it.
    if (stopToken.stop_requested()) {
      requests[index].cancelled = true;
      throw CancellationError();
    }
    if (const auto failure = failing.find(operation); failure != failing.end()) throw std::runtime_error(failure->second);
    // An operation missing from the table still returns normally, with a default value as its
    // result.
    const auto answer = answers.find(operation);
    EngineJSON::Object outcome{{"kind", EngineJSON("returned")},
                               {"value", answer != answers.end() ? answer->second : EngineJSON()}};
    co_return EngineJSON(EngineJSON::Object{{"protocol", request.member("protocol") ? *request.member("protocol") : EngineJSON()},
                                            {"kind", EngineJSON("response")},
                                            {"requestId", *request.member("requestId")},
                                            {"operation", EngineJSON(operation)},
                                            {"outcome", EngineJSON(std::move(outcome))}});
  }

private:
  std::vector<NativeSimulationAwaiter> gates_;
};

} // namespace zelvora::testing
