#pragma once
// The error of a preset family's parameters: a kind ("RangeError" or "TypeError") and the
// message shown to the user unchanged.

#include <exception>
#include <string>

class ChainBuilderError : public std::exception {
 public:
  ChainBuilderError(std::string name, std::string message) : name_(std::move(name)), message_(std::move(message)) {}
  const std::string& name() const { return name_; }
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  friend bool operator==(const ChainBuilderError& a, const ChainBuilderError& b) {
    return a.name_ == b.name_ && a.message_ == b.message_;
  }

 private:
  std::string name_;
  std::string message_;
};
