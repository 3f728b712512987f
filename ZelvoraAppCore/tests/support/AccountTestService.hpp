#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Account/AccountSessionPersistence.hpp"
#include "Web/HttpSession.hpp"
#include "LocalHttpServer.hpp"
#include "RoutedTestService.hpp"
#include "TestCertificate.hpp"

namespace zelvora::testing {

// A stand-in of a web service over TLS on a loopback address (see RoutedTestService).
struct TLSTestService : RoutedTestService {
  explicit TLSTestService(QHostAddress address = QHostAddress::LocalHost)
      : RoutedTestService(LocalHttpServer::Options{address, testCertificate().serverConfiguration()}) {}
};

// A session that trusts the test certificate and nothing else.
inline std::shared_ptr<HttpSession> sessionTrustingTestCertificate() {
  HttpSession::Configuration configuration;
  configuration.trustedCertificates = {testCertificate().certificate};
  return std::make_shared<HttpSession>(configuration);
}

// Keeps the cookie in memory and notes every call: "load", "store" or "clear".
class RecordingSessionPersistence final : public AccountSessionPersistence {
public:
  std::optional<AccountSessionCookie> stored;
  std::vector<std::string> calls;
  bool failsLoading = false;

  QCoro::Task<std::optional<AccountSessionCookie>> loadSessionCookie() override {
    calls.emplace_back("load");
    if (failsLoading) throw std::runtime_error("The keychain is locked.");
    co_return stored;
  }
  QCoro::Task<void> storeSessionCookie(std::optional<AccountSessionCookie> cookie) override {
    calls.emplace_back(cookie ? "store" : "clear");
    stored = std::move(cookie);
    co_return;
  }
};

} // namespace zelvora::testing
