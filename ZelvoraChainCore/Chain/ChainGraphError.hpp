#pragma once
// The error of every chain reader, decoder, edit and check: an English sentence shown unchanged.

#include <exception>
#include <string>

class ChainGraphError : public std::exception {
 public:
  explicit ChainGraphError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  friend bool operator==(const ChainGraphError& a, const ChainGraphError& b) { return a.message_ == b.message_; }

 private:
  std::string message_;
};

// A JSON string token that is not valid JSON text (bad escape, raw control character, unpaired
// surrogate), or a record member of the wrong kind where a decoder needs one. Deliberately not a
// ChainGraphError.
class ChainJSONDecodingError : public std::exception {
 public:
  explicit ChainJSONDecodingError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};
