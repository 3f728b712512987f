/*
 * Paints the items of both workspaces as moving, fading pictures while a switch runs. A change of
 * the running field queues follow(), which covers the parent, shows the overlay and asks the
 * presentation for its clock; each progress change then requests a repaint, in which paintEvent()
 * reads the current look and captured picture of the items. At the end of a switch, follow() hides
 * the overlay and empties the blur cache.
 */
#include "Shell/WorkspaceSwitchOverlay.hpp"

#include <QEvent>
#include <QPainter>

#include <cmath>

#include "Drawing/CanvasGaussianBlur.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"
#include "Shell/WorkspaceViewHierarchy.hpp"

#include "Shell/WorkspaceSwitchPresentation.hpp"

namespace {

constexpr double stepsPerPoint = 4;

}  // namespace

WorkspaceSwitchOverlay::WorkspaceSwitchOverlay(WorkspaceSwitchPresentation* presentation, QWidget* parent)
    : QWidget(parent), presentation_(presentation) {
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  // The explicit hide keeps the overlay hidden when its parent is shown; a child is otherwise
  // shown along with it.
  hide();
  // The field announces the change before storing it: the overlay follows on a later turn.
  running_ = presentation->isRunning().subscribe([this](bool) { QMetaObject::invokeMethod(this, [this] { follow(); }, Qt::QueuedConnection); });
  progress_ = presentation->timeline().progress.subscribe([this](double) { update(); });
}

void WorkspaceSwitchOverlay::paintEvent(QPaintEvent*) {
  if (presentation_ == nullptr || !*presentation_->isRunning()) return;
  QPainter painter(this);
  for (WorkspaceSwitchLiveInk* ink : presentation_->inks()) {
    QWidget* view = ink->view();
    if (view == nullptr || view->window() != window() || WorkspaceViewHierarchy::isHiddenOrHasHiddenAncestor(view)) continue;
    const WorkspaceSwitchLiveInk::Look look = ink->currentLook();
    if (look.opacity <= 0) continue;
    const QPixmap& picture = ink->capture();
    if (picture.isNull()) continue;
    // Item and overlay may sit in different branches of the widget tree, so the place goes through
    // the window they share; mapTo() needs an ancestor, hence the window check above.
    const QPointF place = QPointF(mapFrom(window(), view->mapTo(window(), QPoint(0, 0)))) + look.offset;
    painter.setOpacity(look.opacity);
    if (look.blurRadius <= 0) {
      painter.drawPixmap(place, picture);
      continue;
    }
    // The blur spreads three deviations beyond the picture. It is made on a picture a few times
    // smaller, as the blurred workspace behind a modal is, in steps of a quarter point, and each
    // item keeps its last one: a frame whose item kept its step draws it again.
    const qreal scale = picture.devicePixelRatio();
    // A radius of 3.3 gives 13.2 steps, rounded to 13, so 3.25 points, or 6.5 pixels at a pixel
    // ratio of 2. Below 0.125 points it rounds to zero and the picture is drawn sharp.
    const double sigma = std::lround(look.blurRadius * stepsPerPoint) / stepsPerPoint * scale;
    if (sigma <= 0) {
      painter.drawPixmap(place, picture);
      continue;
    }
    const int pad = int(std::ceil(sigma * 3));
    Blurred& kept = blurred_[ink];
    if (kept.image.isNull() || kept.captureKey != picture.cacheKey() || kept.sigma != sigma) {
      QImage padded(picture.width() + 2 * pad, picture.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
      padded.fill(Qt::transparent);
      {
        QPainter copy(&padded);
        copy.drawPixmap(pad, pad, picture);
      }
      kept = {picture.cacheKey(), sigma, CanvasGaussianBlur::reducedBlur(padded, sigma)};
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(picture.width() + 2 * pad, picture.height() + 2 * pad) / scale;
    painter.drawImage(QRectF(place - QPointF(pad / scale, pad / scale), size), kept.image);
  }
}

void WorkspaceSwitchOverlay::follow() {
  const bool running = presentation_ != nullptr && *presentation_->isRunning();
  if (running && parentWidget() != nullptr) {
    setGeometry(parentWidget()->rect());
    raise();
  }
  setVisible(running);
  // Asked for after showing, since the clock starts only in a visible window. If the Show event
  // has already started it, this call does nothing.
  if (running) presentation_->startClock(this);
  else blurred_.clear();
}

bool WorkspaceSwitchOverlay::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      if (presentation_ != nullptr) presentation_->startClock(this);
      break;
    // Accepting these and returning early keeps them from passing on to the parent widget.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      event->accept();
      return true;
    default:
      break;
  }
  return QWidget::event(event);
}
