// A tool panel placed at its own size, as the sheets and dialogs place it: its rounded corners show
// what lies behind them, with no shadow filling the square corners.
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Kit/ZelvoraWorkspaceToolPanelShadow.hpp"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>

namespace zelvora_workspace_tool_panel_tests {
namespace {

void fill(QWidget& widget, QColor colour) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::Window, colour);
  widget.setPalette(colours);
  widget.setAutoFillBackground(true);
}

TEST(ZelvoraWorkspaceToolPanel, ItsRoundedCornersShowWhatLiesBehind) {
  QWidget behind;
  fill(behind, QColor(40, 160, 90));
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


// The shadow as the panel cast it anew at every drawing: Qt's drop shadow of the whole panel,
// drawn outside its frame only.
class CastAnew : public QGraphicsDropShadowEffect {
 public:
  using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

 protected:
  void draw(QPainter* painter) override {
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRect(boundingRect().adjusted(-1, -1, 1, 1));
    ring.addRect(sourceBoundingRect(Qt::LogicalCoordinates));
    painter->save();
    painter->setClipPath(ring, Qt::IntersectClip);
    QGraphicsDropShadowEffect::draw(painter);
    painter->restore();
    drawSource(painter);
  }
};

// Two panels side by side over a coloured stage, each in a faded group: one with its kept shadow,
// one casting it anew. Both draw the same pixels through a content change and a move (the shadow
// kept), a resize and a child over the panel's edge (each cast anew).
TEST(ZelvoraWorkspaceToolPanel, ItsKeptShadowIsTheShadowCastAnew) {
  QWidget stage;
  fill(stage, QColor(200, 210, 230));
  stage.resize(760, 420);
  std::array<QWidget*, 2> groups{};
  std::array<ZelvoraWorkspaceToolPanel*, 2> panels{};
  std::array<QLabel*, 2> labels{};
  for (int i = 0; i < 2; ++i) {
    groups[i] = new QWidget(&stage);
    groups[i]->setGeometry(380 * i, 0, 380, 420);
    labels[i] = new QLabel(QStringLiteral("Chain analysis"));
    panels[i] = new ZelvoraWorkspaceToolPanel(labels[i], groups[i]);
    panels[i]->setGeometry(60, 60, 240, 200);
    auto* fade = new QGraphicsOpacityEffect(groups[i]);
    fade->setOpacity(0.6);
    groups[i]->setGraphicsEffect(fade);
  }
  auto* kept = dynamic_cast<ZelvoraWorkspaceToolPanelShadow*>(panels[0]->graphicsEffect());
  ASSERT_NE(kept, nullptr);
  auto* anew = new CastAnew(panels[1]);
  anew->setColor(kept->color());
  anew->setBlurRadius(kept->blurRadius());
  anew->setOffset(kept->offset());
  panels[1]->setGraphicsEffect(anew);
  stage.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));

  const auto same = [&](const char* step) {
    const QImage shot = stage.grab().toImage();
    const double scale = shot.devicePixelRatio();
    const QImage left = shot.copy(QRect(QPoint(0, 0), QSize(380, 420) * scale));
    const QImage right = shot.copy(QRect(QPoint(380 * scale, 0), QSize(380, 420) * scale));
    int differing = 0;
    for (int y = 0; y < left.height(); ++y)
      for (int x = 0; x < left.width(); ++x) differing += left.pixel(x, y) != right.pixel(x, y);
    EXPECT_EQ(differing, 0) << step;

  };
  same("first drawing");
  const int cast = kept->castCount();
  EXPECT_EQ(cast, 1);
  // Drawn again, with other content, the panel keeps its shadow.
  for (QLabel* label : labels) label->setText(QStringLiteral("Stationary distribution"));
  same("new content");
  EXPECT_EQ(kept->castCount(), cast);
  for (ZelvoraWorkspaceToolPanel* panel : panels) panel->move(70, 75);
  same("moved");
  EXPECT_EQ(kept->castCount(), cast);
  for (ZelvoraWorkspaceToolPanel* panel : panels) panel->resize(260, 180);
  same("resized");
  EXPECT_EQ(kept->castCount(), cast + 1);
  for (ZelvoraWorkspaceToolPanel* panel : panels) {
    auto* corner = new QLabel(QStringLiteral("x"), panel);
    corner->setGeometry(0, 0, 20, 20);
    corner->show();
  }
  same("a child over the edge");
  EXPECT_EQ(kept->castCount(), cast + 2);
}

}  // namespace
}  // namespace zelvora_workspace_tool_panel_tests
