// The scale-and-fade effect around a tool panel, as the workspace's modals place it: a layer faded
// as one group, the holder scaled inside it, and the panel (with its shadow) in the holder.
#include "ChainPanels/ZelvoraScaleFadeEffect.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Kit/ZelvoraWorkspaceToolPanelShadow.hpp"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmapCache>
#include <QTest>

#include <gtest/gtest.h>

namespace zelvora_scale_fade_effect_tests {
namespace {

// A window-sized layer faded as one group (as the retained modals fade theirs), holding the scaled
// holder, which holds a tool panel almost as large.
struct FadingStage {
  explicit FadingStage(bool madeForItsSource) {
    window.resize(1200, 800);
    window.setAutoFillBackground(true);
    auto* layer = new QWidget(&window);
    layer->setGeometry(window.rect());
    auto* fade = new QGraphicsOpacityEffect;
    fade->setOpacity(0.6);
    layer->setGraphicsEffect(fade);
    holder = new QWidget(layer);
    holder->setGeometry(layer->rect());
    effect = madeForItsSource ? new ZelvoraScaleFadeEffect(*holder, holder) : new ZelvoraScaleFadeEffect(holder);
    holder->setGraphicsEffect(effect);
    panel = new ZelvoraWorkspaceToolPanel(new QLabel(QStringLiteral("Transition matrix")), holder);
    panel->setGeometry(100, 50, 1000, 700);
    shadow = dynamic_cast<ZelvoraWorkspaceToolPanelShadow*>(panel->graphicsEffect());
  }

  // One frame of the fade: the panel at `scale` about the holder's centre, the window drawn.
  void frame(double scale, double opacity = 1) {
    effect->set(scale, opacity, QRectF(holder->rect()).center());
    window.repaint();
  }

  QWidget window;
  QWidget* holder = nullptr;
  ZelvoraScaleFadeEffect* effect = nullptr;
  ZelvoraWorkspaceToolPanel* panel = nullptr;
  ZelvoraWorkspaceToolPanelShadow* shadow = nullptr;
};

// Qt's pixmap cache at its default room for the screen's pixel ratio, for the test's length.
class DefaultPixmapCacheRoom {
 public:
  explicit DefaultPixmapCacheRoom(qreal ratio) : limit_(QPixmapCache::cacheLimit()) {
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(int(10240 * ratio * ratio));
  }
  ~DefaultPixmapCacheRoom() {
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(limit_);
  }

 private:
  int limit_;
};

// The panel's shadow keeps its drawing of the panel in Qt's pixmap cache. A scale effect that asked
// Qt for its layer-sized source pixmap at every frame filed one more picture there each frame, and
// with the faded layer's own picture that pushed the panel's drawing out: the whole panel was drawn
// again at every frame of the fade.
TEST(ZelvoraScaleFadeEffect, AFadeAroundAToolPanelKeepsThePanelsDrawing) {
  FadingStage stage(true);
  ASSERT_NE(stage.shadow, nullptr);
  stage.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage.window));
  const DefaultPixmapCacheRoom room(stage.window.devicePixelRatioF());
  stage.frame(0.95);
  const int made = stage.shadow->drawingsMade();
  for (const double scale : {0.955, 0.96, 0.97, 0.98, 0.99}) {
    stage.frame(scale);
    EXPECT_EQ(stage.shadow->drawingsMade(), made) << scale;
  }
}

// Drawn from its own picture of the holder, the effect shows the pixels Qt's source pixmap gave.
TEST(ZelvoraScaleFadeEffect, ItsPictureOfItsSourceShowsWhatQtsSourcePixmapShows) {
  FadingStage fromItsPicture(true);
  FadingStage fromQt(false);
  fromItsPicture.window.show();
  fromQt.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fromItsPicture.window));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fromQt.window));
  const struct {
    double scale;
    double opacity;
  } frames[] = {{0.95, 1}, {0.97, 0.5}, {1.02, 0.8}, {1, 0.3}};
  for (const auto& frame : frames) {
    fromItsPicture.frame(frame.scale, frame.opacity);
    fromQt.frame(frame.scale, frame.opacity);
    EXPECT_EQ(fromItsPicture.window.grab().toImage(), fromQt.window.grab().toImage()) << frame.scale << " " << frame.opacity;
  }
}

}  // namespace
}  // namespace zelvora_scale_fade_effect_tests
