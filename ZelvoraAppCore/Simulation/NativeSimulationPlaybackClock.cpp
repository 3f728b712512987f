/*
 * Reads the boot-time clock and suspends a coroutine on a kernel timer of the same clock. The
 * timer's notifier or a stop request ends a sleep by finishing its promise, and whichever comes
 * first decides the outcome. The coroutine holds the only lasting owner of the sleep's state.
 */
#include "Simulation/NativeSimulationPlaybackClock.hpp"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <memory>
#include <system_error>

#include <sys/timerfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPromise>
#include <QSocketNotifier>
#include "Concurrency/FutureFinished.hpp"

#include "Concurrency/CancellationError.hpp"

namespace zelvora {

namespace {

// One sleep: its timer and the promise its sleeper awaits, released when the sleep ends.
struct Sleep {
  explicit Sleep(int timer) : descriptor(timer), notifier(std::make_unique<QSocketNotifier>(timer, QSocketNotifier::Read)) {
    promise.start();
  }
  // The notifier goes first, so that it never watches a closed descriptor.
  ~Sleep() {
    notifier.reset();
    ::close(descriptor);
  }
  void finish(bool cancelled) {
    if (promise.future().isFinished()) return;
    // The expired timer is not read and stays readable, so an enabled notifier would keep firing.
    notifier->setEnabled(false);
    if (cancelled) promise.setException(std::make_exception_ptr(CancellationError()));
    promise.finish();
  }

  const int descriptor;
  std::unique_ptr<QSocketNotifier> notifier;
  QPromise<void> promise;
};

class BootTimeClock final : public NativeSimulationPlaybackClock {
public:
  double now() const override {
    timespec time{};
    ::clock_gettime(CLOCK_BOOTTIME, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
  }

  QCoro::Task<void> sleep(double seconds, std::stop_token stopToken) override {
    if (stopToken.stop_requested()) throw CancellationError();
    const int descriptor = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (descriptor < 0) throw std::system_error(errno, std::generic_category());
    // A zero interval would disarm the timer: wait at least a nanosecond.
    const double wait = std::max(seconds, 1e-9);
    itimerspec due{};
    due.it_value.tv_sec = static_cast<time_t>(std::floor(wait));
    // A wait of 1.25 becomes 1 second and 250000000 nanoseconds.
    due.it_value.tv_nsec = static_cast<long>((wait - std::floor(wait)) * 1e9);
    // Rounding can truncate a tiny wait to 0, which would disarm the timer.
    if (due.it_value.tv_sec == 0 && due.it_value.tv_nsec == 0) due.it_value.tv_nsec = 1;
    ::timerfd_settime(descriptor, 0, &due, nullptr);

    const auto state = std::make_shared<Sleep>(descriptor);
    QFuture<void> done = state->promise.future();
    // Weak pointers let a late timer event or queued stop find nothing once the coroutine has
    // released the sleep.
    const std::weak_ptr<Sleep> weak = state;
    QObject::connect(state->notifier.get(), &QSocketNotifier::activated, [weak] {
      if (const auto sleep = weak.lock()) sleep->finish(false);
    });
    // The callback runs on whichever thread requests the stop, so it only queues the work to the
    // application's thread.
    std::stop_callback onStop(stopToken, [weak] {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [weak] {
            if (const auto sleep = weak.lock()) sleep->finish(true);
          },
          Qt::QueuedConnection);
    });
    auto finished = FutureFinished(std::move(done));
    co_await finished;
  }
};

} // namespace

std::shared_ptr<NativeSimulationPlaybackClock> NativeSimulationPlaybackClock::system() {
  static const auto clock = std::make_shared<BootTimeClock>();
  return clock;
}

} // namespace zelvora
