#pragma once
// Work cut into pieces, begun at once on Qt's global thread pool and finished later by the thread
// that began it: finish() takes the pieces no pool thread has taken yet, as the pool's threads do,
// and returns once every piece has returned. So work begun ahead of the moment it is needed (a
// drawing begun at the input that calls for it, shown at the next paint) goes on while the caller
// does other things, and a pool busy with other work slows it down but never holds it up.
//
// The run keeps `piece` (and what it holds) until the last pool task that may call it is gone.
// Let go without finish(), it takes no more pieces; those under way run to their end on their own
// threads, so `piece` must own what it reads and writes, unless the run is finished before that
// goes. `piece` runs on several threads at once.

#include <cstddef>
#include <functional>
#include <memory>

class CanvasPoolRun {
 public:
  // With `threads` above 0, at most that many threads (the finishing one among them) do pieces at
  // once: one fewer pool task than that is started.
  CanvasPoolRun(std::size_t count, std::function<void(std::size_t)> piece, int threads = 0);
  ~CanvasPoolRun();
  CanvasPoolRun(CanvasPoolRun&&) noexcept;
  CanvasPoolRun& operator=(CanvasPoolRun&&) noexcept;
  CanvasPoolRun(const CanvasPoolRun&) = delete;
  CanvasPoolRun& operator=(const CanvasPoolRun&) = delete;

  // Calls the pieces not yet taken on this thread and waits for those under way. Should a piece
  // throw, the pieces not yet begun are left out and the first exception is thrown here once every
  // piece under way has returned. Once only.
  void finish();
  // finish(), and the pieces, with what they hold, are let go of on the thread pool rather than on
  // this thread: a drawing's layers are thousands of small frees. What the caller takes of the
  // work after this must not be shared with what the pieces hold.
  void finishLettingGoOnPool();

 private:
  struct Claims;
  std::shared_ptr<Claims> claims_;
};
