/*
 * Compares ports through a fallback, so an origin that omits its port matches one that spells out
 * 443.
 */
#include "Account/AccountRedirectGuard.hpp"

namespace zelvora {

bool AccountRedirectGuard::sameOrigin(const QUrl& lhs, const QUrl& rhs) {
  constexpr int assumedPort = 443;
  return lhs.scheme() == rhs.scheme() && lhs.host().toLower() == rhs.host().toLower() &&
         lhs.port(assumedPort) == rhs.port(assumedPort);
}

} // namespace zelvora
