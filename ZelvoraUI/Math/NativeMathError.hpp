#pragma once
// A formula of a batch that could not be typeset: domain "NativeMath", code 1, the parse error's
// message as its description.

#include <exception>
#include <string>

class NativeMathError : public std::exception {
 public:
  explicit NativeMathError(std::string message) : message_(std::move(message)) {}

  static constexpr const char* domain = "NativeMath";
  int code() const { return 1; }
  const std::string& localizedDescription() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};
