// GoogleTest entry point for tests that drive coroutines: QCoro::waitFor needs a
// QCoreApplication for its event loop. Started with "--child-role", the program plays a second
// process for a test instead. A Qt warning of a painter or paint device used wrongly fails the test
// that causes it.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "ChildProcessRole.hpp"
#include "support/QtWarningFailures.hpp"

// OpenSSL frees a thread's random generators as the thread ends. A network thread that has just
// been joined can still be ending when the process exits and OpenSSL cleans up, and then those
// few blocks are left behind; libcrypto's frames cannot be unwound further to single them out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcrypto.so\n"; }

int main(int argc, char** argv) {
  zelvora::testing::failTestsOnQtMisuse();
  int status = 0;
  {
    QCoreApplication application(argc, argv);
    if (auto role = zelvora::testing::runChildRoleIfAsked(argc, argv)) return *role;
    testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  return zelvora::testing::statusAfterQtMisuse(status);
}
