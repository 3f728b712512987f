// The test programs' message handler: a Qt warning of a painter or widget used wrongly fails the
// test that causes it, other messages pass.
#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/QtMisuseWarnings.hpp"

namespace QtMisuseWarningsTests {

// Each case provokes one real Qt warning and expects the message handler to turn it into a test
// failure that carries the warning's text.
TEST(QtMisuseWarnings, APaintersMisuseFailsTheTestThatCausesIt) {
  // EXPECT_NONFATAL_FAILURE passes only if its statement yields one nonfatal failure containing
  // the given text. Here the second painter begins on the image while the first is still active.
  EXPECT_NONFATAL_FAILURE(
      {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter first(&image);
        QPainter second(&image);
      },
      "A paint device can only be painted by one painter at a time");
  // This painter was never given a device, so setting its opacity is what makes Qt warn.
  EXPECT_NONFATAL_FAILURE(
      {
        QPainter idle;
        idle.setOpacity(0.5);
      },
      "Painter not active");
}

// "QPainterPathStroker is fine" starts with the letters of QPainter yet must not count, so
// matching a bare class name prefix would fail this table.
TEST(QtMisuseWarnings, OnlyMisuseOfPaintersDevicesLayoutsAndWidgetsCounts) {
  const struct {
    const char* message;
    bool misuse;
  } cases[] = {
      {"QPainter::begin: A paint device can only be painted by one painter at a time.", true},
      {"QWidgetEffectSourcePrivate::pixmap: Painter not active", true},
      {"QPainter::restore: Unbalanced save/restore", true},
      {"QWidget::repaint: Recursive repaint detected", true},
      {"QWidget: Must construct a QApplication before a QWidget", true},
      {"QBackingStore::endPaint() called with active painter; did you forget to destroy it?", true},
      {"QLayout: Attempting to add QLayout \"\" to QWidget \"\", which already has a layout", true},
      {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", false},
      {"QPainterPathStroker is fine", false},
      {"qt.qpa.xcb: could not connect to display", false},
  };
  // The message is streamed so that a failing row names itself.
  for (const auto& entry : cases) EXPECT_EQ(zelvora::testing::isQtMisuseWarning(QString(entry.message)), entry.misuse) << entry.message;
}

}  // namespace QtMisuseWarningsTests
