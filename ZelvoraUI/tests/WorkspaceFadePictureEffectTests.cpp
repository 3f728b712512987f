// A fading layer drawn from a picture of it: the picture is the layer drawn anew after every kind
// of change, it is made once while nothing but the opacity changes, and a change within one child
// draws only that child's part of it again.

#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "support/FadePictureDifference.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace workspace_fade_picture_effect_tests {
namespace {

// A widget whose drawing changes outside any event of its own, as a preview's or a formula's does,
// with the pointer over it or dragging in it, at each step of a style's animation, and with its
// window's activation (its palette's highlight differs in an inactive window).
class Ink : public QWidget {
 public:
  using QWidget::QWidget;
  bool hovered() const { return hovered_; }
  int dragged() const { return dragged_; }
  void setInk(QColor ink, bool tell) {
    ink_ = ink;
    update();
    if (tell) WorkspaceFadePictureEffect::changed(*this);
  }

 protected:
  bool event(QEvent* event) override {
    // The widget redraws itself on its animation's step (QWidget::event), and the style draws it
    // as the step then stands.
    if (event->type() == QEvent::StyleAnimationUpdate) ++animationStep_;
    return QWidget::event(event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), hovered_ ? QColor(Qt::yellow) : ink_);
    painter.fillRect(QRect(0, 0, 8 * animationStep_, 6), Qt::black);
    painter.fillRect(QRect(dragged_, 10, 6, 6), Qt::white);
    painter.fillRect(QRect(0, height() - 6, width(), 6), palette().color(QPalette::Highlight));
  }
  void enterEvent(QEnterEvent*) override {
    hovered_ = true;
    update();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    dragged_ = int(event->position().x());
    update();
  }

 private:
  QColor ink_ = Qt::darkCyan;
  bool hovered_ = false;
  int animationStep_ = 0;
  int dragged_ = 0;
};

struct FadePictureTest : testing::Test {
  QWidget window;
  QWidget* layer = new QWidget(&window);
  Ink* ink = new Ink(layer);
  // Its shadow is drawn outside its bounds.
  Ink* shadowed = new Ink(layer);
  WorkspaceFadePictureEffect* effect = nullptr;
  QWidget other;

  void SetUp() override {
    window.resize(200, 120);
    layer->setGeometry(0, 0, 200, 120);
    ink->setGeometry(20, 20, 60, 40);
    QPalette palette = ink->palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, Qt::red);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::blue);
    ink->setPalette(palette);
    shadowed->setGeometry(120, 70, 30, 20);
    auto* shadow = new QGraphicsDropShadowEffect(shadowed);
    shadow->setBlurRadius(0);
    shadow->setOffset(6, 6);
    shadow->setColor(Qt::black);
    shadowed->setGraphicsEffect(shadow);
    WorkspaceFadePictureEffect::apply(*layer, 0.5);
    effect = dynamic_cast<WorkspaceFadePictureEffect*>(layer->graphicsEffect());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  static void settle() {
    for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
  }

  int stalePixels() { return fadePictureDifference(window, *layer, *effect); }
};

TEST_F(FadePictureTest, ThePictureIsMadeAgainOnlyWhenTheLayerChanges) {
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(stalePixels(), 0);
  const int made = effect->picturesMade();
  for (double opacity : {0.6, 0.7, 0.8}) {
    WorkspaceFadePictureEffect::apply(*layer, opacity);
    window.repaint();
  }
  EXPECT_EQ(effect->picturesMade(), made);

  // `part`: the change lies within the child, and only its part of the picture is drawn again.
  struct Change {
    const char* name;
    std::function<void()> make;
    bool part;
  };
  const std::vector<Change> changes = {
      {"a redraw of its own, told", [&] { ink->setInk(Qt::darkMagenta, true); }, true},
      // As the window delivers the pointer's entry to the widget under it.
      {"the pointer over a child",
       [&] {
         const QPointF centre = QRectF(ink->rect()).center();
         QEnterEvent enter(centre, ink->mapTo(&window, centre), ink->mapToGlobal(centre));
         QApplication::sendEvent(ink, &enter);
         EXPECT_TRUE(ink->hovered());
       },
       true},
      {"a drag in a child",
       [&] {
         const QPointF at(30, 12);
         QMouseEvent move(QEvent::MouseMove, at, ink->mapTo(&window, at), ink->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
         QApplication::sendEvent(ink, &move);
         EXPECT_EQ(ink->dragged(), 30);
       },
       true},
      {"a style animation's step",
       [&] {
         QEvent step(QEvent::StyleAnimationUpdate);
         QApplication::sendEvent(ink, &step);
       },
       true},
      {"a child added", [&] { (new QLabel(QStringLiteral("Added"), layer))->show(); }, false},
      {"a child moved", [&] { ink->move(90, 50); }, true},
      {"a child hidden", [&] { ink->hide(); }, true},
      {"a child shown", [&] { ink->show(); }, true},
      {"a child with a shadow moved", [&] { shadowed->move(100, 20); }, true},
      {"the window deactivated",
       [&] {
         other.show();
         other.activateWindow();
         EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
         EXPECT_FALSE(window.isActiveWindow());
       },
       false},
      {"the layer disabled", [&] { layer->setEnabled(false); }, false},
      {"the layer resized", [&] { layer->resize(160, 100); }, false},
  };
  for (const Change& change : changes) {
    const int whole = effect->picturesMade();
    const int parts = effect->partsRedrawn();
    const QImage before = fadeLayerDrawnAnew(*layer, *effect);
    change.make();
    settle();
    EXPECT_NE(fadeLayerDrawnAnew(*layer, *effect), before) << change.name << " changed nothing on screen";
    EXPECT_EQ(stalePixels(), 0) << change.name;
    if (change.part) {
      EXPECT_EQ(effect->picturesMade(), whole) << change.name;
      EXPECT_GT(effect->partsRedrawn(), parts) << change.name;
    }
  }

  // At full opacity the effect goes, and the layer is drawn live.
  WorkspaceFadePictureEffect::apply(*layer, 1);
  EXPECT_EQ(layer->graphicsEffect(), nullptr);
}

}  // namespace
}  // namespace workspace_fade_picture_effect_tests
