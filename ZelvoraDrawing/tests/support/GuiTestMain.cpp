// GoogleTest entry point for tests that lay out text, draw or show canvas views: they need an
// application. Tests never need a display, so the platform is offscreen unless the environment says
// otherwise (test discovery at build time runs the program without the test environment); windows
// have two device pixels per point unless QT_SCALE_FACTOR says otherwise, so views are tested at
// the scale of a high-resolution display.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
