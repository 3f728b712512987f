#pragma once
// A programming error of the math engine: a forbidden construction ("InvalidMethod"), content an
// atom or list refuses ("Error"), a violated precondition or a position out of range. Bad LaTeX
// never raises; the parser reports it as an MTParseError value.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

class MTException : public std::exception {
 public:
  enum class Kind { invalidMethod, error, internalInconsistency, range, invalidStyle };

  MTException(Kind kind, std::string reason) : kind_(kind), reason_(std::move(reason)) {}

  Kind kind() const { return kind_; }
  // "InvalidMethod", "Error", "InternalInconsistency", "Range" or "Invalid style".
  const char* name() const;
  // The English reason, UTF-8.
  const std::string& message() const { return reason_; }
  const char* what() const noexcept override { return reason_.c_str(); }

  // Raises an internal-inconsistency exception with the message unless the condition holds.
  static void require(bool condition, const std::string& message) {
    if (!condition) throw MTException(Kind::internalInconsistency, message);
  }

 private:
  Kind kind_;
  std::string reason_;
};

// A precondition whose violation stops the program, printing the condition's text: callers are
// built never to break it.
inline void MTRequireFatal(bool condition, const char* expression) {
  if (condition) return;
  std::fprintf(stderr, "Quorvex: fatal check failed: %s\n", expression);
  std::abort();
}
