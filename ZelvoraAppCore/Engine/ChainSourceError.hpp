#pragma once

#include <exception>
#include <string>

namespace zelvora {

// The error of the canonical value codec and of the chain workspace layer: one English sentence.
class ChainSourceError : public std::exception {
public:
  explicit ChainSourceError(std::string message) : message_(std::move(message)) {}

  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  friend bool operator==(const ChainSourceError& lhs, const ChainSourceError& rhs) {
    return lhs.message_ == rhs.message_;
  }

private:
  std::string message_;
};

} // namespace zelvora
