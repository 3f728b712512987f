#pragma once

#include <utility>

#include "Observation/Subscription.hpp"

namespace zelvora {

// Keeps a chain library controller's registration for storage-changed notices; destroying it
// unregisters, so the registration lives exactly as long as its one owner.
class ChainLibraryNotificationObserver {
public:
  explicit ChainLibraryNotificationObserver(Subscription token) : token_(std::move(token)) {}

private:
  Subscription token_;
};

} // namespace zelvora
