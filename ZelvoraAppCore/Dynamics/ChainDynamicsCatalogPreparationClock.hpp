#pragma once

#include <chrono>
#include <stop_token>

#include "Concurrency/CancellationError.hpp"

namespace zelvora::ChainDynamicsCatalogPreparation {

// Seconds on the monotonic clock.
inline double uptime() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline void checkCancellation(const std::stop_token& stopToken) {
  if (stopToken.stop_requested()) throw CancellationError();
}

// Whether the calling thread is the application's main thread.
bool onMainThread();

} // namespace zelvora::ChainDynamicsCatalogPreparation
