/*
 * Tracks the native window behind the widget and turns its signals into repaints and hook calls.
 * Parent, show and hide events lead to refreshWindow, which moves the event filter and the
 * connections from the old window to the new one and then calls windowVisibilityDidChange. Most
 * window signals queue an update, which reaches draw through paintEvent.
 */
#include "View/CanvasPlatformView.hpp"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>

#include "ChainDrawing/NativeChainPaintSupport.hpp"

using NativeChainPaintSupport::assertMainThread;

CanvasPlatformView::CanvasPlatformView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
}

// Cuts the connections while this class's members still exist; a window signal sent during the
// base class's teardown would otherwise run a lambda that reads them.
CanvasPlatformView::~CanvasPlatformView() { forgetWindow(); }

double CanvasPlatformView::backingScale() const {
  const QWindow* window = hostWindow();
  return window ? window->devicePixelRatio() : 1;
}

bool CanvasPlatformView::isDisplayVisible() const {
  assertMainThread();
  const QWindow* window = hostWindow();
  return window && window->isVisible() && !(window->windowStates() & Qt::WindowMinimized) && window->isExposed() && isVisible();
}

void CanvasPlatformView::draw(QPainter&, const QRectF&) {}
void CanvasPlatformView::windowVisibilityDidChange() {}
void CanvasPlatformView::backingScaleDidChange() {}

bool CanvasPlatformView::event(QEvent* event) {
  // The base class goes first, so the hook runs after QWidget's own handling of the event.
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
      refreshWindow();
      break;
    default:
      break;
  }
  return handled;
}

bool CanvasPlatformView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == observedWindow_ && event->type() == QEvent::Expose) markForDisplayLater();
  return QWidget::eventFilter(watched, event);
}

void CanvasPlatformView::paintEvent(QPaintEvent* event) {
  assertMainThread();
  QPainter painter(this);
  if (!painter.isActive()) return;
  draw(painter, event->rect());
}

void CanvasPlatformView::refreshWindow() {
  QWindow* window = hostWindow();
  // After a window is destroyed with no successor both pointers are null and compare equal;
  // windowLost_ still forces the pass, so that the hook hears of the loss.
  if (window == observedWindow_ && !windowLost_) return;
  windowLost_ = false;
  forgetWindow();
  if (window) observeWindow(window);
  windowVisibilityDidChange();
}

void CanvasPlatformView::observeWindow(QWindow* window) {
  observedWindow_ = window;
  window->installEventFilter(this);
  visibilityObservers_ = {
      connect(window, &QWindow::windowStateChanged, this,
              [this](Qt::WindowState state) {
                if (state != Qt::WindowMinimized) markForDisplayLater();
              }),
      connect(window, &QWindow::activeChanged, this,
              [this] {
                // The signal comes on gaining and on losing activation; only the gain repaints.
                if (observedWindow_ && observedWindow_->isActive()) markForDisplayLater();
              }),
      connect(window, &QWindow::visibleChanged, this, [this] { markForDisplayLater(); }),
      connect(window, &QWindow::screenChanged, this, [this] { backingScaleDidChange(); }),
      // The widget still names its window while the window is being destroyed: look again once
      // that is over.
      connect(window, &QObject::destroyed, this,
              [this] {
                // QPointers are already null when this signal is sent, so forgetWindow drops the
                // connections and leaves the dying window's filter alone.
                forgetWindow();
                windowLost_ = true;
                QMetaObject::invokeMethod(this, [this] { refreshWindow(); }, Qt::QueuedConnection);
              }),
  };
}

void CanvasPlatformView::forgetWindow() {
  for (const QMetaObject::Connection& connection : visibilityObservers_) disconnect(connection);
  visibilityObservers_.clear();
  if (observedWindow_) observedWindow_->removeEventFilter(this);
  observedWindow_ = nullptr;
}

void CanvasPlatformView::markForDisplayLater() {
  QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}
