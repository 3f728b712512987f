#pragma once

#include <exception>
#include <string>

namespace zelvora {

// The one error of the graphs library: a snake-case code that callers match on ("invalid_graph",
// "revision_conflict") and the English sentence the user sees, which is also its description.
class GraphLibraryError : public std::exception {
public:
  GraphLibraryError(std::string code, std::string message) : code_(std::move(code)), message_(std::move(message)) {}

  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  friend bool operator==(const GraphLibraryError& lhs, const GraphLibraryError& rhs) {
    return lhs.code_ == rhs.code_ && lhs.message_ == rhs.message_;
  }

private:
  std::string code_;
  std::string message_;
};

} // namespace zelvora
