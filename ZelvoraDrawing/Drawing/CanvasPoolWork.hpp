#pragma once
// Work on the canvas's thread pool. `run`: work cut into pieces, done at once on the pool and on
// the calling thread: the calling thread takes pieces as the pool's threads do, so a pool busy
// with other work (a route search, another view's drawing) slows the work down but never holds it
// up. `release`: a value freed on the pool.
//
// The pool is the canvas's own, not Qt's global one: Qt's raster engine shares a large fill or
// image among the global pool's threads and waits for them, so a drawing begun ahead there (a dense
// chain's raster, a tenth of a second a band) held every paint of the window until it ended.
//
// A pool task that starts once every piece is taken reads only what the work shares and returns,
// so it may start after the work has returned; `piece` is called only for a piece taken, while the
// calling thread still waits for it. `piece` runs on several threads at once.

#include <QThreadPool>

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace CanvasPoolWork {

// The pool, kept for the life of the process, with as many threads as Qt's global one.
QThreadPool& pool();
// As many pieces as the pool has threads keep all of them busy.
int threadCount();
// Calls `piece` once with each index below `count`, and returns when every call has returned.
// Should a call throw, the pieces not yet begun are left out and the first exception is thrown
// once every call under way has returned.
// With `threads` above 0, at most that many threads (the calling one among them) do pieces at once.
void run(std::size_t count, const std::function<void(std::size_t)>& piece, int threads = 0);

// Lets go of `held` on the pool: the thousands of paints, commands and layers of a large drawing
// are freed there, not on the calling thread. What `held` owns must be safe to free on any thread
// and share nothing the calling thread changes.
template <typename T> void release(T&& held) {
  static_assert(!std::is_reference_v<T> && !std::is_const_v<T>, "released values are moved in");
  auto doomed = std::make_shared<T>(std::move(held));
  pool().start([doomed = std::move(doomed)]() mutable { doomed.reset(); });
}

}  // namespace CanvasPoolWork
