// A fading layer drawn from a picture of it: the picture is the layer drawn anew after every kind
// of change, and it is made once while nothing but the opacity changes.

#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "support/FadePictureDifference.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace workspace_fade_picture_effect_tests {
namespace {

// A widget whose drawing changes outside any event of its own, as a preview's or a formula's does,
// and with the pointer over it.
class Ink : public QWidget {
 public:
  using QWidget::QWidget;
  bool hovered() const { return hovered_; }
  void setInk(QColor ink, bool tell) {
    ink_ = ink;
    update();
    if (tell) WorkspaceFadePictureEffect::changed(*this);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), hovered_ ? QColor(Qt::yellow) : ink_); }
  void enterEvent(QEnterEvent*) override {
    hovered_ = true;
    update();
  }

 private:
  QColor ink_ = Qt::darkCyan;
  bool hovered_ = false;
};

struct FadePictureTest : testing::Test {
  QWidget window;
  QWidget* layer = new QWidget(&window);
  Ink* ink = new Ink(layer);
  WorkspaceFadePictureEffect* effect = nullptr;

  void SetUp() override {
    window.resize(200, 120);
    layer->setGeometry(0, 0, 200, 120);
    ink->setGeometry(20, 20, 60, 40);
    WorkspaceFadePictureEffect::apply(*layer, 0.5);
    effect = dynamic_cast<WorkspaceFadePictureEffect*>(layer->graphicsEffect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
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

  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"a redraw of its own, told", [&] { ink->setInk(Qt::darkMagenta, true); }},
      // As the window delivers the pointer's entry to the widget under it.
      {"the pointer over a child",
       [&] {
         const QPointF centre = QRectF(ink->rect()).center();
         QEnterEvent enter(centre, ink->mapTo(&window, centre), ink->mapToGlobal(centre));
         QApplication::sendEvent(ink, &enter);
         EXPECT_TRUE(ink->hovered());
       }},
      {"a child added", [&] { (new QLabel(QStringLiteral("Added"), layer))->show(); }},
      {"a child moved", [&] { ink->move(90, 50); }},
      {"a child hidden", [&] { ink->hide(); }},
      {"a child shown", [&] { ink->show(); }},
      {"the layer disabled", [&] { layer->setEnabled(false); }},
      {"the layer resized", [&] { layer->resize(160, 100); }},
  };
  for (const Change& change : changes) {
    change.make();
    settle();
    EXPECT_EQ(stalePixels(), 0) << change.name;
  }

  // At full opacity the effect goes, and the layer is drawn live.
  WorkspaceFadePictureEffect::apply(*layer, 1);
  EXPECT_EQ(layer->graphicsEffect(), nullptr);
}

}  // namespace
}  // namespace workspace_fade_picture_effect_tests
