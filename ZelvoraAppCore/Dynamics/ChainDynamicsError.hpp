#pragma once

#include <exception>
#include <string>

namespace zelvora {

// The dynamics calculator's error: one sentence shown unchanged.
class ChainDynamicsError : public std::exception {
public:
  explicit ChainDynamicsError(std::string message) : message_(std::move(message)) {}

  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

} // namespace zelvora
