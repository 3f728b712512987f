#pragma once

#include <memory>
#include <utility>

#include <QThreadPool>

#include "Concurrency/PoolWork.hpp"

namespace zelvora {

// Runs work one piece at a time, in the order it was queued, on one thread of its own, and hands
// each result or error back through a future. The file stores are built on it.
class SerialExecutor {
public:
  SerialExecutor();
  // Waits for the work already queued.
  ~SerialExecutor();
  SerialExecutor(const SerialExecutor&) = delete;
  SerialExecutor& operator=(const SerialExecutor&) = delete;

  // The future ends with the work's result, or with the exception it threw, unchanged.
  template <typename Work> auto run(Work work) { return runOnPool(*pool_, std::move(work)); }

private:
  std::unique_ptr<QThreadPool> pool_;
};

} // namespace zelvora
