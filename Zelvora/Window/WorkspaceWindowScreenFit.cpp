/*
 * An event filter on the watched window leads to fit(), which settles the client size first and
 * then derives the frame's position from it. The first Show starts a timer, and moves and
 * activations are corrected only while it is under placingMs, so a later drag past the screen's
 * edge is left alone.
 */
#include "Window/WorkspaceWindowScreenFit.hpp"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
// How long after it is shown a window is still being placed and framed.
constexpr qint64 placingMs = 3000;
}  // namespace

WorkspaceWindowScreenFit::WorkspaceWindowScreenFit(QWidget* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

bool WorkspaceWindowScreenFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Show:
        if (!shown_.isValid()) shown_.start();
        fit();
        break;
      case QEvent::Move:
      case QEvent::WindowActivate:
        if (shown_.isValid() && shown_.elapsed() < placingMs) fit();
        break;
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void WorkspaceWindowScreenFit::fit() {
  const QScreen* screen = window_->screen();
  if (screen == nullptr || window_->isMaximized() || window_->isFullScreen()) return;
  const QRect available = screen->availableGeometry();
  const QRect frame = window_->frameGeometry();
  if (available.contains(frame)) return;
  // The frame's own width and height around the client area stay; the client area gives way.
  const QSize margins = frame.size() - window_->size();
  // With 1366 by 768 free and margins of 2 by 30, a 1200 by 800 client becomes 1200 by 738. The
  // minimum size is applied last and wins, even where it overhangs the screen.
  const QSize client = window_->size().boundedTo(available.size() - margins).expandedTo(window_->minimumSize());
  const QSize framed = client + margins;
  // QRect::right() is left plus width minus 1, hence the + 1. The inner max keeps std::clamp's
  // bounds in order when the frame exceeds the free area, and pins it to the left or top edge.
  const QPoint place(std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() + 1 - framed.width())),
                     std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() + 1 - framed.height())));
  if (client != window_->size()) window_->resize(client);
  if (place != frame.topLeft()) window_->move(place);
}
