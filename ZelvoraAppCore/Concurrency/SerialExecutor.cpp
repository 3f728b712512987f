#include "Concurrency/SerialExecutor.hpp"

namespace zelvora {

SerialExecutor::SerialExecutor() : pool_(std::make_unique<QThreadPool>()) {
  pool_->setMaxThreadCount(1);
  // The thread stays between pieces of work instead of being made anew each time.
  pool_->setExpiryTimeout(-1);
}

SerialExecutor::~SerialExecutor() { pool_->waitForDone(); }

} // namespace zelvora
