#include "Kit/ZelvoraWindowPopover.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QWindow>

#include <algorithm>

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraPressPlace.hpp"

namespace {

// Kept from the window's edges, and from the anchor.
constexpr int windowMargin = 8;
constexpr int anchorGap = 4;

}  // namespace

ZelvoraWindowPopover::ZelvoraWindowPopover(QWidget& anchor, QWidget* content, int width)
    : QWidget(anchor.window()), anchor_(&anchor), window_(anchor.window()), content_(content), scroll_(new QScrollArea(this)),
      width_(width) {
  hide();
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setWidget(content_);
  // The popover's own surface shows through (a scroll area fills its content's background).
  content_->setAutoFillBackground(false);
  window_->installEventFilter(this);
  qApp->installEventFilter(this);
}

ZelvoraWindowPopover::~ZelvoraWindowPopover() { qApp->removeEventFilter(this); }

QRect ZelvoraWindowPopover::placement(QSize size, const QRect& anchor, QSize window) {
  const int width = std::max(0, std::min(size.width(), window.width() - 2 * windowMargin));
  const int height = std::max(0, std::min(size.height(), window.height() - 2 * windowMargin));
  const int lowest = std::max(windowMargin, window.height() - windowMargin - height);
  const int x = std::clamp(anchor.center().x() - width / 2, windowMargin, std::max(windowMargin, window.width() - windowMargin - width));
  const int below = anchor.bottom() + 1 + anchorGap;
  const int above = anchor.top() - anchorGap - height;
  const int y = below <= lowest ? below : above >= windowMargin ? above : std::clamp(below, windowMargin, lowest);
  return QRect(x, y, width, height);
}

void ZelvoraWindowPopover::popUp() {
  place();
  show();
  raise();
}

void ZelvoraWindowPopover::place() {
  if (anchor_ == nullptr) return;
  // The content at its own height for the popover's width; the scroll area shows what the window
  // has room for.
  content_->setFixedWidth(width_ - 2);
  // Wrapping text is as tall as its lines at that width: a size hint measures it at whatever
  // width its views had before they were laid out.
  content_->resize(content_->width(),
                   content_->hasHeightForWidth() ? content_->heightForWidth(content_->width()) : content_->sizeHint().height());
  const QRect anchor(anchor_->mapTo(window_, QPoint(0, 0)), anchor_->size());
  setGeometry(placement(QSize(width_, content_->height() + 2), anchor, window_->size()));
  scroll_->setGeometry(rect().adjusted(1, 1, -1, -1));
}

void ZelvoraWindowPopover::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  painter.fillPath(outline, ZelvoraPalette::surface().resolve(this));
  painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
  painter.drawPath(outline);
}

bool ZelvoraWindowPopover::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize && isVisible()) place();
  if (!isVisible()) return false;
  if (event->type() == QEvent::MouseButtonPress && (watched->isWidgetType() || watched->isWindowType())) {
    const auto& press = static_cast<const QMouseEvent&>(*event);
    const auto inside = [&](const QWidget& view) {
      const std::optional<QPointF> local = ZelvoraPressPlace::inView(view, *watched, press);
      return local && QRectF(view.rect()).contains(*local);
    };
    // A press on the anchor is the anchor's: it closes the popover itself.
    if (!inside(*this) && (anchor_ == nullptr || !inside(*anchor_))) hide();
    return false;
  }
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier) return false;
  const QWindow* window = watched->isWindowType() ? static_cast<const QWindow*>(watched)
                          : watched->isWidgetType() ? static_cast<const QWidget*>(watched)->window()->windowHandle()
                                                    : nullptr;
  if (window == nullptr || window != window_->windowHandle()) return false;
  // Escape is the popover's, before the screen it lies on hears it: its shortcut override is
  // taken, then the press that follows closes the popover.
  if (event->type() == QEvent::KeyPress) hide();
  event->accept();
  return true;
}
