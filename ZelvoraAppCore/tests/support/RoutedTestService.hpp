#pragma once

#include <map>
#include <set>

#include <QByteArray>

#include "LocalHttpServer.hpp"

namespace zelvora::testing {

// A stand-in of a web service on a loopback address, plain HTTP unless the options give TLS:
// answers by request target, "{}" with 200 for any target it was not told about, and holds the
// targets listed in `held` until the test answers them.
struct RoutedTestService {
  std::map<QByteArray, LocalHttpServer::Response> routes;
  std::set<QByteArray> held;
  LocalHttpServer server;

  explicit RoutedTestService(const LocalHttpServer::Options& options = {})
      : server([this](const LocalHttpServer::Request& request) -> std::optional<LocalHttpServer::Response> {
          if (held.contains(request.target)) return std::nullopt;
          const auto route = routes.find(request.target);
          return route == routes.end() ? LocalHttpServer::Response{200, "{}", {}} : route->second;
        }, options) {}
  RoutedTestService(const RoutedTestService&) = delete;
  RoutedTestService& operator=(const RoutedTestService&) = delete;

  // How many requests for the target arrived so far.
  std::size_t received(const QByteArray& target) const {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.target == target ? 1 : 0;
    return count;
  }
};

} // namespace zelvora::testing
