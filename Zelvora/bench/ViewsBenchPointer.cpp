/*
 * Moves, presses and scrolls in one of two ways, chosen once in the constructor: through XTEST on
 * an X display, or as Qt events posted to the target when there is none. A null display_ marks the
 * second way, and each gesture tests it first. On X a press, release or notch first moves the real
 * pointer to the point, because the server delivers a button event wherever the pointer is.
 */
#include "ViewsBenchPointer.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

ViewsBenchPointer::ViewsBenchPointer() {
  if (QGuiApplication::platformName() != "xcb") return;
  display_ = XOpenDisplay(qgetenv("DISPLAY").constData());
  int event = 0, error = 0, major = 0, minor = 0;
  if (display_ == nullptr || !XTestQueryExtension(display_, &event, &error, &major, &minor))
    throw std::runtime_error("the display has no XTEST extension");
}

ViewsBenchPointer::~ViewsBenchPointer() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

void ViewsBenchPointer::flush() { XFlush(display_); }

// Qt's event queue takes ownership of the posted event and deletes it after delivery.
void ViewsBenchPointer::post(QWidget* target, QPoint point, int type, bool held) {
  const QPointF global = target->mapToGlobal(QPointF(point));
  const Qt::MouseButtons buttons = held ? Qt::LeftButton : Qt::NoButton;
  // A move has no button of its own; Qt reports the held ones in `buttons` alone.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QCoreApplication::postEvent(target, new QMouseEvent(static_cast<QEvent::Type>(type), QPointF(point), global, button, buttons, Qt::NoModifier));
}

void ViewsBenchPointer::move(QWidget* target, QPoint point) {
  if (display_ == nullptr) return post(target, point, QEvent::MouseMove, held_);
  const QPoint global = target->mapToGlobal(point);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), global.x(), global.y(), CurrentTime);
  flush();
}

void ViewsBenchPointer::press(QWidget* target, QPoint point) {
  // Remembered so that posted moves between press and release carry the left button, as a drag
  // must. On X the server keeps that state itself.
  held_ = true;
  if (display_ == nullptr) return post(target, point, QEvent::MouseButtonPress, true);
  move(target, point);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  flush();
}

void ViewsBenchPointer::release(QWidget* target, QPoint point) {
  held_ = false;
  // The buttons of a release event no longer include the one let go, hence false.
  if (display_ == nullptr) return post(target, point, QEvent::MouseButtonRelease, false);
  move(target, point);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  flush();
}

void ViewsBenchPointer::click(QWidget* target, QPoint point) {
  press(target, point);
  release(target, point);
}

void ViewsBenchPointer::wheel(QWidget* target, QPoint point, bool up) {
  if (display_ == nullptr) {
    const QPointF global = target->mapToGlobal(QPointF(point));
    // Qt counts 120 for one notch of a common wheel, positive away from the user.
    QCoreApplication::postEvent(target, new QWheelEvent(QPointF(point), global, QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                                                        Qt::NoModifier, Qt::NoScrollPhase, false));
    return;
  }
  move(target, point);
  // X has no wheel event in its core protocol: a notch is a click of button 4 (up) or 5 (down).
  const unsigned button = up ? 4 : 5;
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  flush();
}
