// GoogleTest entry point for tests that drive coroutines: QCoro::waitFor needs a
// QCoreApplication for its event loop.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
