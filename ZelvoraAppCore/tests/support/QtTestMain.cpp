// GoogleTest entry point for tests that drive coroutines: QCoro::waitFor needs a
// QCoreApplication for its event loop. Started with "--child-role", the program plays a second
// process for a test instead.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "ChildProcessRole.hpp"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (auto status = zelvora::testing::runChildRoleIfAsked(argc, argv)) return *status;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
