/*
 * Builds the record from a JSON object, compares two records and prints them. Both printing
 * operators ignore the record they are given and write the one fixed redacted text.
 */
#include "Account/AccountSignupVerification.hpp"

#include <ostream>

#include <QDebug>

#include "Account/AccountText.hpp"

namespace zelvora {

AccountSignupVerification AccountSignupVerification::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountSignupVerification verification;
  verification.attemptId = reader.required<std::string>("attemptId");
  verification.completionToken = reader.required<std::string>("completionToken");
  verification.completionTokenExpiresAt = reader.required<std::string>("completionTokenExpiresAt");
  verification.usernameSuggestion = reader.required<std::string>("usernameSuggestion");
  return verification;
}

// Fields compare as Unicode text, not bytes: "é" as one code point equals "e" followed by a
// combining accent.
bool operator==(const AccountSignupVerification& lhs, const AccountSignupVerification& rhs) {
  return AccountText::same(lhs.attemptId, rhs.attemptId) &&
         AccountText::same(lhs.completionToken, rhs.completionToken) &&
         AccountText::same(lhs.completionTokenExpiresAt, rhs.completionTokenExpiresAt) &&
         AccountText::same(lhs.usernameSuggestion, rhs.usernameSuggestion);
}

std::ostream& operator<<(std::ostream& out, const AccountSignupVerification&) {
  return out << AccountSignupVerification::description;
}

QDebug operator<<(QDebug debug, const AccountSignupVerification&) {
  // Copies of a QDebug share one stream, so without the saver noquote() would stay in force for
  // whatever the caller prints next.
  QDebugStateSaver saver(debug);
  debug.noquote() << AccountSignupVerification::description;
  return debug;
}

} // namespace zelvora
