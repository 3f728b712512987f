#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace zelvora {

// A failure of the account client; description() is what the user sees.
class AccountAPIClientError : public std::exception {
public:
  enum class Case {
    signupCooldown,
    http,
    invalidURL,
    nonHTTPResponse,
    unexpectedResponseOrigin,
    sessionChanged,
  };

  // A repeated sign-up code request: the attempt under way and the remaining wait.
  static AccountAPIClientError signupCooldown(std::string attemptID, std::string message, std::int64_t retryAfterSeconds);
  // Any other status outside 200 to 299, with what the service said about it.
  static AccountAPIClientError http(int status, std::optional<std::string> message, std::optional<std::string> code,
                                    std::optional<std::int64_t> retryAfterSeconds);
  // The cases without payload.
  explicit AccountAPIClientError(Case errorCase);

  Case errorCase() const { return case_; }
  // signupCooldown only.
  const std::string& attemptID() const { return attemptID_; }
  // http only.
  int status() const { return status_; }
  // The service's message (always present for signupCooldown).
  const std::optional<std::string>& message() const { return message_; }
  const std::optional<std::string>& code() const { return code_; }
  const std::optional<std::int64_t>& retryAfterSeconds() const { return retryAfterSeconds_; }

  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

  friend bool operator==(const AccountAPIClientError& lhs, const AccountAPIClientError& rhs);

private:
  Case case_;
  int status_ = 0;
  std::string attemptID_;
  std::optional<std::string> message_;
  std::optional<std::string> code_;
  std::optional<std::int64_t> retryAfterSeconds_;
  std::string description_;
};

} // namespace zelvora
