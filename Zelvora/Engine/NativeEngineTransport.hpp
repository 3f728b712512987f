#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Engine/EngineJSON.hpp"
#include "Engine/EngineRequestTransport.hpp"

namespace zelvora {

// Where an engine program lies: in the helpers folder, which is the folder of the
// application's own executable unless one is given.
std::filesystem::path helperExecutableURL(std::string_view name);
std::filesystem::path helperExecutableURL(const std::filesystem::path& helpersFolder, std::string_view name);

// Runs an engine program once per request: writes the request bytes to its standard input,
// passes its progress lines on, and returns its one final response once it has exited with
// status 0. Every call owns its own process and pipes; nothing is kept between calls.
class NativeEngineTransport {
public:
  explicit NativeEngineTransport(std::filesystem::path executableURL) : executableURL_(std::move(executableURL)) {}

  const std::filesystem::path& executableURL() const { return executableURL_; }

  // Stopping the token writes cancellationMessage (a whole line) when there is one and returns
  // the engine's final response; otherwise it terminates the program and the call fails with
  // CancellationError.
  QCoro::Task<EngineJSON> execute(std::vector<std::string> arguments, std::string input,
                                  std::optional<std::string> cancellationMessage, EngineProgressHandler onProgress,
                                  std::stop_token stopToken) const;
  // The same with the request bytes the compact text of `request` and a line feed. The text is
  // made on the thread that runs the program, not the caller's: a large chain's request costs the
  // caller nothing. A request that cannot be encoded ends the call before the program starts.
  QCoro::Task<EngineJSON> executeRequest(std::vector<std::string> arguments, EngineJSON request,
                                         std::optional<std::string> cancellationMessage, EngineProgressHandler onProgress,
                                         std::stop_token stopToken) const;

private:
  // `input` makes the request bytes on the program's thread.
  QCoro::Task<EngineJSON> run(std::vector<std::string> arguments, std::function<std::string()> input,
                              std::optional<std::string> cancellationMessage, EngineProgressHandler onProgress,
                              std::stop_token stopToken) const;

  std::filesystem::path executableURL_;
};

} // namespace zelvora
