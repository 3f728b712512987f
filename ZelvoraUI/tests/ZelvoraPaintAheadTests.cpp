#include "Kit/ZelvoraPaintAhead.hpp"

#include "Kit/ZelvoraPaintsAhead.hpp"
#include "support/ManualFrameClock.hpp"

#include <QPainter>
#include <QPaintDevice>

#include <gtest/gtest.h>

#include <memory>

namespace zelvora_paint_ahead_tests {
namespace {

// A widget that notes every time it is drawn ahead, and on what.
class Noting : public QWidget, public ZelvoraPaintsAhead {
 public:
  using QWidget::QWidget;
  bool paintsAhead() const override { return !idle; }
  void paintAhead(QPainter& painter) override {
    ++drawn;
    const QPaintDevice& device = *painter.device();
    fits = fits && device.width() >= width() * devicePixelRatioF() && device.height() >= height() * devicePixelRatioF() &&
           device.devicePixelRatioF() == devicePixelRatioF() && painter.font() == font();
  }
  int drawn = 0;
  bool fits = true;
  bool idle = false;
};

// The widgets under the root that have work to do ahead, and that their parents show, are drawn
// ahead once each from the frame after the start, one a frame when the slice is spent at once, on
// a picture that holds them whole; hidden ones, ones out of their parents' bounds, ones with
// nothing to do and ones gone meanwhile are passed over. Stopped, nothing more is drawn;
// started again, every widget is drawn once more.
TEST(ZelvoraPaintAhead, DrawsEachShownWidgetOnceAFewAFrame) {
  auto clock = std::make_shared<ManualFrameClock>();
  QWidget root;
  root.resize(300, 200);
  auto* holder = new QWidget(&root);
  holder->setGeometry(0, 0, 300, 100);
  auto* first = new Noting(holder);
  first->setGeometry(10, 10, 80, 20);
  auto* second = new Noting(&root);
  second->setGeometry(10, 120, 80, 20);
  second->setFont(QFont("DejaVu Sans", 21));
  auto* hidden = new Noting(&root);
  hidden->setGeometry(10, 150, 80, 20);
  hidden->hide();
  auto* outside = new Noting(holder);
  outside->setGeometry(10, 130, 80, 20);
  auto* gone = new Noting(&root);
  gone->setGeometry(100, 120, 80, 20);
  auto* third = new Noting(&root);
  third->setGeometry(200, 120, 81, 21);
  auto* idle = new Noting(&root);
  idle->setGeometry(10, 170, 80, 20);
  idle->idle = true;
  new QWidget(&root);

  ZelvoraPaintAhead ahead(root, clock, 0);
  ahead.start();
  delete gone;
  EXPECT_EQ(first->drawn + second->drawn + third->drawn, 0) << "drawn before the next frame";
  for (int frame = 1; frame <= 3; ++frame) {
    clock->frame();
    EXPECT_EQ(first->drawn + second->drawn + third->drawn, frame);
  }
  clock->frame();
  EXPECT_FALSE(ahead.isRunning());
  for (const Noting* widget : {first, second, third}) {
    EXPECT_EQ(widget->drawn, 1);
    EXPECT_TRUE(widget->fits);
  }
  EXPECT_EQ(hidden->drawn + outside->drawn + idle->drawn, 0);
  EXPECT_EQ(ahead.widgetsPainted(), 3);

  ahead.start();
  clock->frame();
  ahead.stop();
  clock->frame();
  EXPECT_EQ(ahead.widgetsPainted(), 4);
  ZelvoraPaintAhead whole(root, clock, 1'000'000'000);
  whole.start();
  clock->frame();
  EXPECT_FALSE(whole.isRunning());
  EXPECT_EQ(first->drawn + second->drawn + third->drawn, 7);
}

}  // namespace
}  // namespace zelvora_paint_ahead_tests
