// Letting go of large results off the main thread.
#include "Kit/ZelvoraFreedMemory.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace zelvora_freed_memory_tests {
namespace {

// What a released object saw as it went: whether it went, and on which thread.
struct Release {
  std::atomic<bool> done = false;
  std::atomic<QThread*> thread = nullptr;
};

std::shared_ptr<const void> watched(Release& release) {
  return std::shared_ptr<const int>(new int(7), [&release](const int* value) {
    release.thread = QThread::currentThread();
    delete value;
    release.done = true;
  });
}

bool spinUntil(const std::atomic<bool>& done) {
  QDeadlineTimer deadline(5000);
  while (!done && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return done;
}

TEST(ZelvoraFreedMemory, AReleaseOnTheMainThreadLetsGoAfterTheTurnOnAnotherThread) {
  Release first, second;
  ZelvoraFreedMemory::releaseSoon(watched(first));
  ZelvoraFreedMemory::releaseSoon(watched(second));
  EXPECT_FALSE(first.done);
  EXPECT_FALSE(second.done);
  ASSERT_TRUE(spinUntil(first.done));
  ASSERT_TRUE(spinUntil(second.done));
  EXPECT_NE(first.thread, QCoreApplication::instance()->thread());
  EXPECT_NE(second.thread, QCoreApplication::instance()->thread());
  // A later turn's releases are served by a later queued turn.
  Release later;
  ZelvoraFreedMemory::releaseSoon(watched(later));
  EXPECT_FALSE(later.done);
  ASSERT_TRUE(spinUntil(later.done));
  EXPECT_NE(later.thread, QCoreApplication::instance()->thread());
}

TEST(ZelvoraFreedMemory, AReleaseOffTheMainThreadLetsGoAtOnce) {
  Release release;
  QThread* worker = QThread::create([&release] { ZelvoraFreedMemory::releaseSoon(watched(release)); });
  worker->start();
  ASSERT_TRUE(worker->wait(5000));
  EXPECT_TRUE(release.done);
  EXPECT_EQ(release.thread, worker);
  delete worker;
}

}  // namespace
}  // namespace zelvora_freed_memory_tests
