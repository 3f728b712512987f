#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "Account/AccountSessionCookie.hpp"

namespace zelvora {

// Where the account client keeps its one session cookie between exchanges. The client calls it
// from one exchange at a time, each call awaited before the next. Either call may throw; the
// exchange then ends with that error.
class AccountSessionPersistence {
public:
  virtual ~AccountSessionPersistence() = default;

  // The stored cookie, or nothing.
  virtual QCoro::Task<std::optional<AccountSessionCookie>> loadSessionCookie() = 0;
  // Replaces the stored cookie; nothing clears the store.
  virtual QCoro::Task<void> storeSessionCookie(std::optional<AccountSessionCookie> cookie) = 0;
};

} // namespace zelvora
