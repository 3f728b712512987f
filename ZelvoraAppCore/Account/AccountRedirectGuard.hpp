#pragma once

#include <QUrl>

namespace zelvora {

// Decides the redirects of one account request: a hop is followed only to the origin of the
// account service, so a redirect elsewhere comes back as the answer itself.
class AccountRedirectGuard {
public:
  explicit AccountRedirectGuard(QUrl origin) : origin_(std::move(origin)) {}

  bool operator()(const QUrl& target) const { return target.isValid() && sameOrigin(origin_, target); }

  // Same scheme, same host regardless of case, same port (443 when none is named).
  static bool sameOrigin(const QUrl& lhs, const QUrl& rhs);

private:
  QUrl origin_;
};

} // namespace zelvora
