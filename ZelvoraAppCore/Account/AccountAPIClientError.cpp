/*
 * Builds the account client's errors and settles the text each one shows. An error starts with a
 * fixed sentence chosen by its case, and the two factories then replace it with the service's own
 * message where there is one. The payload members stay at their defaults unless a factory sets
 * them.
 */
#include "Account/AccountAPIClientError.hpp"

namespace zelvora {

namespace {

// The switch has no default and names each enumerator; the empty text after it is reached only by
// a value outside the enumeration.
std::string describe(AccountAPIClientError::Case errorCase) {
  using Case = AccountAPIClientError::Case;
  switch (errorCase) {
  case Case::signupCooldown:
  case Case::http:
    return "The account request failed.";
  case Case::invalidURL:
    return "The account service URL is invalid.";
  case Case::nonHTTPResponse:
  case Case::unexpectedResponseOrigin:
    return "The account service returned an invalid response.";
  case Case::sessionChanged:
    return "Sign in required to save progress";
  }
  return {};
}

} // namespace

AccountAPIClientError::AccountAPIClientError(Case errorCase) : case_(errorCase), description_(describe(errorCase)) {}

AccountAPIClientError AccountAPIClientError::signupCooldown(std::string attemptID, std::string message,
                                                            std::int64_t retryAfterSeconds) {
  AccountAPIClientError error(Case::signupCooldown);
  error.attemptID_ = std::move(attemptID);
  // Must stay ahead of the move on the next line, which leaves the parameter without a dependable
  // value.
  error.description_ = message;
  error.message_ = std::move(message);
  error.retryAfterSeconds_ = retryAfterSeconds;
  return error;
}

AccountAPIClientError AccountAPIClientError::http(int status, std::optional<std::string> message,
                                                  std::optional<std::string> code,
                                                  std::optional<std::int64_t> retryAfterSeconds) {
  AccountAPIClientError error(Case::http);
  error.status_ = status;
  // Without a message the general sentence from the constructor stays, so description() still has
  // text while message() is empty.
  if (message) error.description_ = *message;
  error.message_ = std::move(message);
  error.code_ = std::move(code);
  error.retryAfterSeconds_ = retryAfterSeconds;
  return error;
}

bool operator==(const AccountAPIClientError& lhs, const AccountAPIClientError& rhs) {
  // The description is left out because it follows from the case and the message, so it could not
  // tell two errors apart that agree here.
  return lhs.case_ == rhs.case_ && lhs.status_ == rhs.status_ && lhs.attemptID_ == rhs.attemptID_ &&
         lhs.message_ == rhs.message_ && lhs.code_ == rhs.code_ && lhs.retryAfterSeconds_ == rhs.retryAfterSeconds_;
}

} // namespace zelvora
