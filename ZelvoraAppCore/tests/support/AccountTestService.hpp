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
#include "TestCertificate.hpp"

namespace zelvora::testing {

// A stand-in of a web service over TLS on a loopback address: answers by request target, "{}"
// with 200 for any target it was not told about, and holds the targets listed in `held`.
struct TLSTestService {
  std::map<QByteArray, LocalHttpServer::Response> routes;
  std::set<QByteArray> held;
  LocalHttpServer server;

  explicit TLSTestService(QHostAddress address = QHostAddress::LocalHost)
      : server([this](const LocalHttpServer::Request& request) -> std::optional<LocalHttpServer::Response> {
          if (held.contains(request.target)) return std::nullopt;
          const auto route = routes.find(request.target);
          return route == routes.end() ? LocalHttpServer::Response{200, "{}", {}} : route->second;
        }, LocalHttpServer::Options{address, testCertificate().serverConfiguration()}) {}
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
