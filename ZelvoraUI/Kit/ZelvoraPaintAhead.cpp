/*
 * Draws queued widgets on a scratch picture in slices timed by a frame clock. start fills the
 * queue and opens the link, each tick runs slice, and the link closes once the queue is empty. The
 * queue holds guarded pointers, so a widget deleted between ticks is passed over.
 */
#include "Kit/ZelvoraPaintAhead.hpp"

#include <QElapsedTimer>
#include <QPainter>
#include <QtMath>

#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraPaintsAhead.hpp"

ZelvoraPaintAhead::ZelvoraPaintAhead(QWidget& root, std::shared_ptr<ZelvoraFrameClock> clock, qint64 sliceNanoseconds)
    : root_(root), clock_(std::move(clock)), sliceNanoseconds_(sliceNanoseconds) {}

ZelvoraPaintAhead::~ZelvoraPaintAhead() = default;

void ZelvoraPaintAhead::start() {
  waiting_.clear();
  for (QWidget* widget : root_.findChildren<QWidget*>())
    if (dynamic_cast<ZelvoraPaintsAhead*>(widget) != nullptr) waiting_.emplace_back(widget);
  if (waiting_.empty()) return stop();
  // A restart keeps the link it has and only refills the queue.
  if (!link_) link_ = clock_->startLink([this](double) { slice(); });
}

void ZelvoraPaintAhead::stop() {
  link_.reset();
  waiting_.clear();
  scratch_ = QImage();
}

void ZelvoraPaintAhead::slice() {
  QElapsedTimer clock;
  clock.start();
  while (!waiting_.empty()) {
    const QPointer<QWidget> widget = waiting_.front();
    waiting_.pop_front();
    // Time is checked only after a widget was really drawn. With a 2 ms slice and widgets of 1.5
    // ms each, two are drawn before the break.
    if (widget && paint(*widget) && clock.nsecsElapsed() >= sliceNanoseconds_) break;
  }
  // Comes last because stop destroys the link whose callback is running.
  if (waiting_.empty()) stop();
}

bool ZelvoraPaintAhead::paint(QWidget& widget) {
  // The reference cast throws on a wrong type; start queues only widgets that pass the same cast.
  auto& ahead = dynamic_cast<ZelvoraPaintsAhead&>(widget);
  if (!widget.isVisibleTo(&root_) || widget.size().isEmpty() || !ahead.paintsAhead()) return false;
  // Only what its parents let show is drawn on screen.
  const QPoint at = widget.mapTo(&root_, QPoint());
  QRect shown = QRect(at, widget.size()) & root_.rect();
  for (const QWidget* holder = widget.parentWidget(); holder != nullptr && holder != &root_ && !shown.isEmpty();
       holder = holder->parentWidget())
    shown &= QRect(holder->mapTo(&root_, QPoint()), holder->size());
  if (shown.isEmpty()) return false;
  // At the screen's pixel ratio, so that glyphs are rasterised at the size they are shown at.
  const qreal ratio = widget.devicePixelRatioF();
  const QSize pixels(qCeil(widget.width() * ratio), qCeil(widget.height() * ratio));
  if (scratch_.devicePixelRatio() != ratio) scratch_ = QImage();
  // Grows in either direction and never shrinks during a run: 100x20 followed by 50x40 makes
  // 100x40.
  if (scratch_.width() < pixels.width() || scratch_.height() < pixels.height()) {
    scratch_ = QImage(pixels.expandedTo(scratch_.size()), QImage::Format_ARGB32_Premultiplied);
    scratch_.setDevicePixelRatio(ratio);
    // Blending reads what is under it: nothing is read that was never written.
    scratch_.fill(Qt::transparent);
  }
  QPainter painter(&scratch_);
  // A painter on an image does not start with the widget's font.
  painter.setFont(widget.font());
  ahead.paintAhead(painter);
  ++painted_;
  return true;
}
