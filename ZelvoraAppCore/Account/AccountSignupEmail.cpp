/*
 * Reads the answer to a sign-up code request and compares two such answers.
 */
#include "Account/AccountSignupEmail.hpp"

#include "Account/AccountText.hpp"

namespace zelvora {

AccountSignupEmail AccountSignupEmail::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountSignupEmail signup;
  signup.attemptId = reader.required<std::string>("attemptId");
  signup.message = reader.optional<std::string>("message");
  signup.email = reader.optional<std::string>("email");
  // Stays text, while the wait below is a whole number of seconds; neither is turned into a clock
  // time here.
  signup.expiresAt = reader.optional<std::string>("expiresAt");
  signup.resendAfterSeconds = reader.required<std::int64_t>("resendAfterSeconds");
  return signup;
}

// Plain and optional texts both go through AccountText::same, and only the wait uses ==.
bool operator==(const AccountSignupEmail& lhs, const AccountSignupEmail& rhs) {
  return AccountText::same(lhs.attemptId, rhs.attemptId) && AccountText::same(lhs.message, rhs.message) &&
         AccountText::same(lhs.email, rhs.email) && AccountText::same(lhs.expiresAt, rhs.expiresAt) &&
         lhs.resendAfterSeconds == rhs.resendAfterSeconds;
}

} // namespace zelvora
