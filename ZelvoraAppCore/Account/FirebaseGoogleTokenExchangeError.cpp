/*
 * Pairs each failure case with the text shown for it. Cases without a text of their own share the
 * closing sentence, so errorCase() is what tells them apart.
 */
#include "Account/FirebaseGoogleTokenExchangeError.hpp"

namespace zelvora {

FirebaseGoogleTokenExchangeError::FirebaseGoogleTokenExchangeError(Case errorCase) : case_(errorCase) {}

// The one place that sets status_. Errors built from a case alone keep 0, which lets operator==
// compare the status without looking at the case.
FirebaseGoogleTokenExchangeError FirebaseGoogleTokenExchangeError::httpStatus(int status) {
  FirebaseGoogleTokenExchangeError error(Case::httpStatus);
  error.status_ = status;
  return error;
}

const char* FirebaseGoogleTokenExchangeError::description() const {
  switch (case_) {
  case Case::httpStatus:
    return "Google sign-in could not complete authentication.";
  case Case::configurationMissing:
    return "Google sign-in needs the iOS Firebase configuration.";
  case Case::googleIDTokenMissing:
    return "Google sign-in did not return an ID token.";
  case Case::transportFailure:
    return "Google sign-in could not reach the authentication service.";
  case Case::accountConfirmationRequired:
    return "This email already uses another sign-in method. Sign in with that method first.";
  // Named instead of covered by a default label, so compilers that check enum switches can point
  // out a newly added case.
  case Case::invalidURL:
  case Case::nonHTTPResponse:
  case Case::unexpectedResponseOrigin:
  case Case::invalidResponse:
    break;
  }
  return "Google sign-in returned an invalid authentication response.";
}

} // namespace zelvora
