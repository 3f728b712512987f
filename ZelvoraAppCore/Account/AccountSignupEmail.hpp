#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The answer to a request for a sign-up code: the attempt under way and the wait before another
// code may be asked for.
struct AccountSignupEmail {
  std::string attemptId;
  std::optional<std::string> message;
  std::optional<std::string> email;
  std::optional<std::string> expiresAt;
  std::int64_t resendAfterSeconds = 0;

  static AccountSignupEmail readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountSignupEmail& lhs, const AccountSignupEmail& rhs);
};

} // namespace zelvora
