#pragma once

#include <filesystem>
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

private:
  std::filesystem::path executableURL_;
};

} // namespace zelvora
