/*
 * Times the main thread by wrapping event delivery in notify(). Deliveries can nest, so depth_
 * lets only the outermost one open and close a stretch of busy time, while a window's
 * UpdateRequest at any depth cuts the stretch and records a frame.
 */
#include "ViewsBenchApplication.hpp"

#include <QEvent>

#include <algorithm>
#include <chrono>

ViewsBenchApplication::ViewsBenchApplication(int& argc, char** argv) : QApplication(argc, argv) {}

double ViewsBenchApplication::now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ViewsBenchApplication::watch(std::vector<QWidget*> widgets) {
  watched_.clear();
  for (QWidget* widget : widgets) watched_.emplace_back(widget);
}

void ViewsBenchApplication::clearFrames() {
  frames_.clear();
  busy_ = 0;
  // Inside a dispatch, the time it has already spent is dropped too.
  if (depth_ > 0) dispatchStart_ = now();
}

bool ViewsBenchApplication::notify(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Paint && !watchedPainted_) {
    watchedPainted_ = std::any_of(watched_.begin(), watched_.end(), [&](const QPointer<QWidget>& w) { return w == receiver; });
  }
  if (deliveries_ != nullptr && receiver == input_ &&
      (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::KeyPress)) {
    deliveries_->push_back(now());
  }
  const bool frame = type == QEvent::UpdateRequest && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow();
  if (depth_ == 0) dispatchStart_ = now();
  const double start = frame ? now() : 0;
  ++depth_;
  bool handled = false;
  try {
    handled = QApplication::notify(receiver, event);
  } catch (...) {
    --depth_;
    throw;
  }
  --depth_;
  const double end = now();
  if (frame) {
    // The dispatch this frame ends in so far belongs to it; the rest of it to the next one.
    Frame f{start, end, busy_ + (end - dispatchStart_), static_cast<QWidget*>(receiver), watchedPainted_};
    busy_ = 0;
    // With busy_ at 0, a dispatch begun at 100 whose frame ends at 110 gives busyMs 10; if it
    // returns at 112, the remaining 2 count towards the next frame.
    dispatchStart_ = end;
    watchedPainted_ = false;
    frames_.push_back(f);
    if (onFrame) onFrame(f);
  }
  if (depth_ == 0) busy_ += now() - dispatchStart_;
  return handled;
}
