#pragma once

#include <memory>
#include <stop_token>

#include <qcoro/qcorotask.h>

namespace zelvora {

// The clock that times playback: monotonic, counting on while the computer sleeps. It is a seam
// so that tests can move time by hand.
class NativeSimulationPlaybackClock {
public:
  virtual ~NativeSimulationPlaybackClock() = default;

  // Seconds since an arbitrary origin.
  virtual double now() const = 0;
  // One sleep of the given seconds on this clock; stopping the token ends it at once with
  // CancellationError. Resumes on the calling thread's event loop.
  virtual QCoro::Task<void> sleep(double seconds, std::stop_token stopToken) = 0;

  // The boot-time clock of the system (CLOCK_BOOTTIME), sleeping on a timer of that clock.
  static std::shared_ptr<NativeSimulationPlaybackClock> system();
};

} // namespace zelvora
