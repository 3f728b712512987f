#pragma once

#include <iosfwd>
#include <string>

#include "Learning/RecordJSON.hpp"

class QDebug;

namespace zelvora {

// The answer to a verified sign-up code. The completion token is a secret: the text forms of the
// record show none of its fields.
struct AccountSignupVerification {
  std::string attemptId;
  std::string completionToken;
  std::string completionTokenExpiresAt;
  std::string usernameSuggestion;

  static AccountSignupVerification readJSON(const RecordJSON::ObjectReader& reader);

  // Always "AccountSignupVerification(completionToken: <redacted>)".
  static constexpr auto description = "AccountSignupVerification(completionToken: <redacted>)";

  friend bool operator==(const AccountSignupVerification& lhs, const AccountSignupVerification& rhs);
};

std::ostream& operator<<(std::ostream& out, const AccountSignupVerification& verification);
QDebug operator<<(QDebug debug, const AccountSignupVerification& verification);

} // namespace zelvora
