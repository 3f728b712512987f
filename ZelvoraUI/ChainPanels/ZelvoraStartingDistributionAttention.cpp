/*
 * Wraps a control and plays a timed pulse over it. A changed trigger records the start time and
 * runs the ticker; every frame then derives the pulse value from the clock, scales the content
 * through its effect and repaints the outline, which reads the same value when it paints. No
 * progress is stored, so the start time alone decides what is drawn.
 */
#include "ChainPanels/ZelvoraStartingDistributionAttention.hpp"

#include "ChainPanels/ZelvoraScaleFadeEffect.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr double riseSeconds = 0.2;
constexpr double fallSeconds = 0.35;

// Draws the outline over the content, unscaled.
class Outline : public QWidget {
 public:
  Outline(ZelvoraStartingDistributionAttention& owner, bool primary, QWidget* parent) : QWidget(parent), owner_(owner), primary_(primary) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const double v = owner_.value();
    if (v <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = primary_ ? QColor(Qt::white) : ZelvoraPalette::accent().resolve(this);
    color.setAlphaF(float(color.alphaF() * v));
    // At the peak the pen is 6 wide and reaches 3 outside its path, just filling the outlineRoom
    // margin without being clipped.
    QPen pen(color, 6 * v, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    const int room = ZelvoraStartingDistributionAttention::outlineRoom;
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(room, room, -room, -room), 6, 6);
    painter.drawPath(frame);
  }

 private:
  ZelvoraStartingDistributionAttention& owner_;
  bool primary_;
};

// Eases t from 0 to 1 with zero slope at both ends, so the rise and the fall meet without a jerk.
double smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

ZelvoraStartingDistributionAttention::ZelvoraStartingDistributionAttention(QWidget* content, int trigger, bool primary,
                                                                           bool reduceMotion, QWidget* parent,
                                                                           std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent),
      content_(content),
      trigger_(trigger),
      primary_(primary),
      reduceMotion_(reduceMotion),
      clock_(std::move(clock)),
      ticker_(clock_, [this] { frame(); }, [this](double now) { return started_ && now - *started_ < riseSeconds + fallSeconds; }) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(outlineRoom, outlineRoom, outlineRoom, outlineRoom);
  layout->addWidget(content_);
  effect_ = new ZelvoraScaleFadeEffect(content_);
  content_->setGraphicsEffect(effect_);
  outline_ = new Outline(*this, primary_, this);
}

double ZelvoraStartingDistributionAttention::pulse(double seconds) {
  // Both ends count as rest, so a start time left over from a finished pulse still yields 0.
  if (seconds <= 0 || seconds >= riseSeconds + fallSeconds) return 0;
  if (seconds < riseSeconds) return smooth(seconds / riseSeconds);
  // Halfway down, at 0.375 s, this gives 1 - smooth(0.5) = 0.5; at 0.2 s it gives 1, continuing
  // the rise.
  return 1 - smooth((seconds - riseSeconds) / fallSeconds);
}

double ZelvoraStartingDistributionAttention::value() const { return started_ ? pulse(clock_->mediaTime() - *started_) : 0; }

void ZelvoraStartingDistributionAttention::setTrigger(int trigger) {
  // Repeating the current trigger plays nothing, while a different one restarts the pulse from 0
  // even when one is still running.
  if (trigger == trigger_) return;
  trigger_ = trigger;
  started_ = clock_->mediaTime();
  ticker_.run();
  frame();
}

void ZelvoraStartingDistributionAttention::setReduceMotion(bool reduceMotion) {
  reduceMotion_ = reduceMotion;
  frame();
}

void ZelvoraStartingDistributionAttention::frame() {
  effect_->set(contentScale(), 1, QRectF(content_->rect()).center());
  // The outline is in no layout, so each frame fits it to the wrapper and keeps it above the
  // content.
  outline_->setGeometry(rect());
  outline_->raise();
  outline_->update();
}

void ZelvoraStartingDistributionAttention::paintEvent(QPaintEvent*) {}
