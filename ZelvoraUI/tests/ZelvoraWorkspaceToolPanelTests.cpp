// A tool panel placed at its own size, as the sheets and dialogs place it: its rounded corners show
// what lies behind them, with no shadow filling the square corners.
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelvora_workspace_tool_panel_tests {
namespace {

TEST(ZelvoraWorkspaceToolPanel, ItsRoundedCornersShowWhatLiesBehind) {
  QWidget behind;
  QPalette colours = behind.palette();
  colours.setColor(QPalette::Window, QColor(40, 160, 90));
  behind.setPalette(colours);
  behind.setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(&behind);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new ZelvoraWorkspaceToolPanel(new QLabel(QStringLiteral("Delete chain?"))));
  behind.resize(300, 160);
  behind.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&behind));
  const QImage shot = behind.grab().toImage();
  const double scale = shot.devicePixelRatio();
  for (const QPoint corner : {QPoint(1, 1), QPoint(298, 1), QPoint(1, 158), QPoint(298, 158)})
    EXPECT_EQ(shot.pixelColor(corner * scale), QColor(40, 160, 90)) << corner.x() << "," << corner.y();
  // The card itself is drawn.
  EXPECT_NE(shot.pixelColor(QPoint(150, 80) * scale), QColor(40, 160, 90));
}

}  // namespace
}  // namespace zelvora_workspace_tool_panel_tests
