#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include <QString>
#include <qcoro/qcorotask.h>

namespace zelvora {

class HttpSession;

// Trades the Google ID token of a Google sign-in for the identity service's own ID token, which
// the account service accepts. The API key and the application identifier come from the caller on
// every call; nothing is kept, retried or logged. Any number of exchanges may run at once.
class FirebaseGoogleTokenExchange {
public:
  // Where the identity service is reached; the answer must come from there too.
  struct Settings {
    QString host = QStringLiteral("identitytoolkit.googleapis.com");
    int port = 443;
    // The identity service's provider identifier for Google.
    QString providerId = QStringLiteral("google.com");
    // The loopback address the service is told the token came back to.
    QString requestUri = QStringLiteral("http://localhost");
  };

  explicit FirebaseGoogleTokenExchange(std::shared_ptr<HttpSession> session);
  FirebaseGoogleTokenExchange(std::shared_ptr<HttpSession> session, Settings settings);

  // The identity service's ID token, as received. FirebaseGoogleTokenExchangeError on failure;
  // CancellationError once the stop token is stopped, whenever that happens.
  QCoro::Task<std::string> firebaseIDToken(std::string googleIDToken, std::string apiKey,
                                           std::string bundleIdentifier, std::stop_token stopToken = {}) const;

  // The token with everything but letters, marks and digits of any script and "-._~" escaped as
  // the percent-encoded UTF-8 bytes.
  static std::string percentEncoded(const std::string& token);

private:
  std::shared_ptr<HttpSession> session_;
  Settings settings_;
};

} // namespace zelvora
