#pragma once

#include <functional>
#include <memory>

namespace zelvora {

// Runs tasks one at a time, in the order they were queued, on one thread of its own.
// Destroying the queue drops the tasks not yet started; it may happen on the queue's thread.
class SerialQueue {
public:
  SerialQueue();
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void async(std::function<void()> task);

private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

} // namespace zelvora
