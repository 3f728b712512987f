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

  friend bool operator==(const FirebaseGoogleTokenExchangeError&, const FirebaseGoogleTokenExchangeError&) = default;

private:
  Case case_;
  int status_ = 0;
};

} // namespace zelvora
