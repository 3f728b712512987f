/*
 * Passes tasks from calling threads to one worker thread through a deque guarded by a mutex. The
 * worker's closure owns a share of the state, so that state outlives the queue object until the
 * loop returns.
 */
#include "Engine/SerialQueue.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zelvora {

struct SerialQueue::Shared {
  std::mutex lock;
  std::condition_variable wakeUp;
  std::deque<std::function<void()>> tasks;
  bool stopping = false;
  std::thread thread;

  void runLoop() {
    std::unique_lock guard(lock);
    for (;;) {
      wakeUp.wait(guard, [this] { return stopping || !tasks.empty(); });
      if (stopping) return;
      std::function<void()> task = std::move(tasks.front());
      tasks.pop_front();
      guard.unlock();
      task();
      // Destroys the captures while unlocked: releasing them may destroy this queue or call async,
      // and both take the lock.
      task = nullptr;
      guard.lock();
    }
  }
};

SerialQueue::SerialQueue() : shared_(std::make_shared<Shared>()) {
  shared_->thread = std::thread([shared = shared_] { shared->runLoop(); });
}

SerialQueue::~SerialQueue() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard guard(shared_->lock);
    shared_->stopping = true;
    dropped.swap(shared_->tasks);
  }
  shared_->wakeUp.notify_all();
  // A task that releases the last owner runs this on the worker, which cannot join itself.
  if (shared_->thread.get_id() == std::this_thread::get_id()) shared_->thread.detach();
  else shared_->thread.join();
}

void SerialQueue::async(std::function<void()> task) {
  {
    std::lock_guard guard(shared_->lock);
    if (shared_->stopping) return;
    shared_->tasks.push_back(std::move(task));
  }
  shared_->wakeUp.notify_one();
}

} // namespace zelvora
