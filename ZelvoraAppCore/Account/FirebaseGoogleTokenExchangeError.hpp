#pragma once

#include <exception>
#include <string>

namespace zelvora {

// A failed Google token exchange; description() is what the user sees (never the status).
class FirebaseGoogleTokenExchangeError : public std::exception {
public:
  enum class Case {
    httpStatus,
    configurationMissing,
    googleIDTokenMissing,
    invalidURL,
    transportFailure,
    nonHTTPResponse,
    unexpectedResponseOrigin,
    invalidResponse,
    accountConfirmationRequired,
  };

  static FirebaseGoogleTokenExchangeError httpStatus(int status);
  explicit FirebaseGoogleTokenExchangeError(Case errorCase);

  Case errorCase() const { return case_; }
  // httpStatus only.
  int status() const { return status_; }
  const char* description() const;
  const char* what() const noexcept override { return description(); }

  // Same case, and for httpStatus the same status.
  friend bool operator==(const FirebaseGoogleTokenExchangeError& lhs, const FirebaseGoogleTokenExchangeError& rhs) {
    return lhs.case_ == rhs.case_ && lhs.status_ == rhs.status_;
  }

private:
  Case case_;
  int status_ = 0;
};

} // namespace zelvora
