#include "View/CanvasDisplayLinkLifetime.hpp"

#include <QElapsedTimer>

double canvasMediaTime() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void CanvasDisplayLinkLifetime::invalidate() {
  if (!link_) return;
  link_->stop();
  link_->disconnect();
  stopped_ = std::move(link_);
}

void CanvasDisplayLinkLifetime::start(Tick tick) {
  invalidate();
  link_ = std::make_unique<QTimer>();
  link_->setTimerType(Qt::PreciseTimer);
  link_->setInterval(16);
  QObject::connect(link_.get(), &QTimer::timeout, link_.get(), [tick = std::move(tick)] { tick(canvasMediaTime()); });
  link_->start();
}
