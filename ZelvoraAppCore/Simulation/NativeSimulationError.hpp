#pragma once

#include <exception>
#include <string>

namespace zelvora {

// The error of the simulation domain. Its one case, invalid, carries the English sentence that is
// also what the user is shown.
class NativeSimulationError : public std::exception {
public:
  static NativeSimulationError invalid(std::string message) { return NativeSimulationError(std::move(message)); }

  const std::string& message() const { return message_; }
  const std::string& localizedDescription() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  friend bool operator==(const NativeSimulationError& lhs, const NativeSimulationError& rhs) {
    return lhs.message_ == rhs.message_;
  }

private:
  explicit NativeSimulationError(std::string message) : message_(std::move(message)) {}

  std::string message_;
};

} // namespace zelvora
