// GoogleTest entry point for tests that lay out text or draw: fonts need a QGuiApplication. Tests
// never need a display, so the platform is offscreen unless the environment says otherwise (test
// discovery at build time runs the program without the test environment).
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
