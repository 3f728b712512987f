#pragma once

#include "Account/AccountSessionPersistence.hpp"

namespace zelvora {

// Keeps the session cookie in memory only, for the life of the object: the token is never
// written to the settings, a file or a log.
class InMemoryAccountSessionPersistence final : public AccountSessionPersistence {
public:
  QCoro::Task<std::optional<AccountSessionCookie>> loadSessionCookie() override;
  QCoro::Task<void> storeSessionCookie(std::optional<AccountSessionCookie> cookie) override;

private:
  std::optional<AccountSessionCookie> stored_;
};

} // namespace zelvora
