/*
 * Loading hands out a copy of the stored cookie; storing replaces it, and an empty optional clears
 * it.
 */
#include "Account/InMemoryAccountSessionPersistence.hpp"

namespace zelvora {

QCoro::Task<std::optional<AccountSessionCookie>> InMemoryAccountSessionPersistence::loadSessionCookie() {
  co_return stored_;
}

QCoro::Task<void> InMemoryAccountSessionPersistence::storeSessionCookie(std::optional<AccountSessionCookie> cookie) {
  stored_ = std::move(cookie);
  co_return;
}

} // namespace zelvora
