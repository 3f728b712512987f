/*
 * An event filter on the application notices focus changes and changes to the watched widgets, and
 * queues one follow() for a later turn of the event loop. follow() either hides the ring or has
 * place() put it into an ancestor of the focused control, right above the branch that holds the
 * control. A single ring widget is reused from control to control. The settings of a control live
 * on the control itself as dynamic properties, so they can be set before the ring is installed.
 */
#include "Kit/ZelvoraFocusRing.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// A property never set reads as an invalid QVariant, which the code tells apart from a false flag
// or an empty area.
constexpr const char* shownProperty = "zelvoraFocusRingShown";
constexpr const char* ownedProperty = "zelvoraFocusRingOwned";
constexpr const char* ownLookProperty = "zelvoraFocusRingOwnLook";
constexpr const char* takesPartProperty = "zelvoraFocusRingTakesPart";
constexpr const char* radiusProperty = "zelvoraFocusRingRadius";
constexpr const char* areaProperty = "zelvoraFocusRingArea";

// Goes null when the ring object is deleted, so install() can make a new one and the static
// setters just store their properties.
QPointer<ZelvoraFocusRing> installed;

bool isFlagged(const QWidget* widget, const char* property) { return widget->property(property).toBool(); }

// Whether the ring drawn in `widget` is clipped there: a scroll area's viewport, a window, or a
// view whose subtree is drawn through an effect.
bool clips(const QWidget* widget) {
  if (widget->isWindow() || widget->graphicsEffect() != nullptr) return true;
  // A viewport is a direct child of its scroll area, so looking at the parent is enough.
  const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
  return area != nullptr && area->viewport() == widget;
}

}  // namespace

// The outline around the control, in a view of the control's ancestor.
class ZelvoraFocusRing::Ring : public QWidget {
 public:
  explicit Ring(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("zelvoraFocusRing"));
    // The ring lies over the control, so clicks have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  void setControl(QWidget* control) {
    control_ = control;
    update();
  }
  QWidget* control() const { return control_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (control_ == nullptr || parentWidget() == nullptr) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ZelvoraPalette::accentTranslucent().resolve(control_.data()), lineWidth));
    painter.setBrush(Qt::NoBrush);
    // The outline is in the control's coordinates and the painter in the ring's. A control at (20,
    // 30) in the host with the ring at (16, 26) gives a shift of (4, 4).
    painter.drawPath(outline(control_).translated(QPointF(control_->mapTo(parentWidget(), QPoint(0, 0)) - pos())));
  }

 private:
  // Goes null if the control is destroyed before the next follow(); paintEvent then draws nothing.
  QPointer<QWidget> control_;
};

ZelvoraFocusRing::ZelvoraFocusRing(QObject* parent) : QObject(parent) {}

// The ring is a child of its host, not of this object, so it is deleted here; the pointer is
// already null if the host went first.
ZelvoraFocusRing::~ZelvoraFocusRing() { delete ring_; }

ZelvoraFocusRing* ZelvoraFocusRing::install(QApplication& application) {
  if (installed == nullptr) {
    installed = new ZelvoraFocusRing(&application);
    application.installEventFilter(installed);
  }
  return installed;
}

void ZelvoraFocusRing::setShowsRing(QWidget* control, bool showsRing) {
  control->setProperty(ownedProperty, true);
  control->setProperty(shownProperty, showsRing);
  // Other controls need no refresh, as their flag is read once they get the focus.
  if (installed != nullptr && (installed->control_ == control || control == QApplication::focusWidget())) installed->scheduleFollow();
}

bool ZelvoraFocusRing::showsRing(const QWidget* control) {
  const QVariant shown = control->property(shownProperty);
  return !shown.isValid() || shown.toBool();
}

void ZelvoraFocusRing::passRing(const QWidget* original, QWidget* remade) {
  remade->setProperty(shownProperty, showsRing(original));
  remade->setProperty(ownedProperty, isFlagged(original, ownedProperty));
}

void ZelvoraFocusRing::setDrawsOwnFocus(QWidget* control) { control->setProperty(ownLookProperty, true); }

void ZelvoraFocusRing::setTakesPart(QWidget* control) { control->setProperty(takesPartProperty, true); }

void ZelvoraFocusRing::setCornerRadius(QWidget* control, double radius) { control->setProperty(radiusProperty, radius); }

void ZelvoraFocusRing::setFocusArea(QWidget* view, const std::optional<QRectF>& area) {
  // No area is stored as an empty rectangle rather than an unset property: takesPart() then turns
  // the view down, where an unset one would leave the decision to its flag or type.
  const QVariant now = area ? QVariant(*area) : QVariant(QRectF());
  if (view->property(areaProperty) == now) return;
  view->setProperty(areaProperty, now);
  if (installed != nullptr && (installed->control_ == view || view == QApplication::focusWidget())) installed->scheduleFollow();
}

QRectF ZelvoraFocusRing::bounds(const QWidget* control) {
  const QVariant area = control->property(areaProperty);
  return area.isValid() ? area.toRectF() : QRectF(control->rect());
}

bool ZelvoraFocusRing::takesPart(const QWidget* widget) {
  // The order decides: windows and controls with their own look are out first, then a given area
  // settles it, and the flag or type counts just for a view without an area.
  if (widget == nullptr || widget->isWindow() || isFlagged(widget, ownLookProperty)) return false;
  if (const QVariant area = widget->property(areaProperty); area.isValid()) return !area.toRectF().isEmpty();
  return isFlagged(widget, takesPartProperty) || qobject_cast<const QAbstractButton*>(widget) != nullptr ||
         qobject_cast<const QAbstractSlider*>(widget) != nullptr;
}

QPainterPath ZelvoraFocusRing::outline(const QWidget* control) {
  const QRectF around = bounds(control);
  const QRectF line = around.adjusted(-outset, -outset, outset, outset);
  const QVariant given = control->property(radiusProperty);
  const double radius = given.isValid() ? given.toDouble() : defaultCornerRadius;
  // The radius grows by the outset so that the line runs parallel to the control's corner, capped
  // at half the line's shorter side. A wide capsule 20 high gets 20 / 2 + 1.5 = 11.5, half of its
  // 23-high line; the default radius becomes 5.5.
  const double corner = std::min((radius == capsule ? around.height() / 2.0 : radius) + outset, std::min(line.width(), line.height()) / 2);
  QPainterPath path;
  path.addRoundedRect(line, corner, corner);
  return path;
}

QWidget* ZelvoraFocusRing::shownRing() {
  if (installed == nullptr || installed->ring_ == nullptr || installed->ring_->isHidden()) return nullptr;
  return installed->ring_;
}

bool ZelvoraFocusRing::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      if (watched->isWidgetType()) focusIn(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
      break;
    case QEvent::FocusOut:
      // No FocusIn follows when the focus goes to no widget at all, so losing it has to schedule a
      // check too.
      if (watched == control_) scheduleFollow();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
      // Events raised while place() is at work are passed over, so that placing the ring does not
      // schedule another placing.
      if (!placing_ && std::any_of(watched_.begin(), watched_.end(), [watched](const QPointer<QWidget>& widget) { return widget == watched; }))
        scheduleFollow();
      break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
      // The colour is resolved from the control at paint time, so a repaint is enough and the ring
      // keeps its place.
      if (watched == control_ && ring_ != nullptr) ring_->update();
      break;
    default:
      break;
  }
  return false;
}

void ZelvoraFocusRing::focusIn(QWidget* widget, Qt::FocusReason reason) {
  if (takesPart(widget) && !isFlagged(widget, ownedProperty)) {
    // Mouse focus counts as a click only while the left button is down; otherwise the flag stays
    // as it is.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
      widget->setProperty(shownProperty, true);
    } else if (reason == Qt::MouseFocusReason && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
      widget->setProperty(shownProperty, false);
    }
  }
  // On the next turn: the control's owner may still set its flag in answer to the same focus.
  scheduleFollow();
}

void ZelvoraFocusRing::scheduleFollow() {
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared first, so that a change during follow() can queue another turn. The focus widget
        // is read now and not when scheduling, so a burst of focus changes ends at the last one.
        scheduled_ = false;
        follow(QApplication::focusWidget());
      },
      Qt::QueuedConnection);
}

void ZelvoraFocusRing::follow(QWidget* control) {
  const bool shows = control != nullptr && takesPart(control) && showsRing(control) && control->isVisible();
  if (!shows) {
    control_ = nullptr;
    unwatch();
    if (ring_ != nullptr) {
      ring_->setControl(nullptr);
      ring_->hide();
    }
    return;
  }
  control_ = control;
  place();
}

void ZelvoraFocusRing::place() {
  QWidget* control = control_;
  // The nearest ancestor with room for the ring, unless something on the way clips it first.
  const int margin = int(std::ceil(outset + lineWidth / 2)) + 1;
  const QRect around = bounds(control).toAlignedRect();
  // A control that passed takesPart() is no window and so has a parent to start from. The climb
  // ends at the first clipping ancestor even if the ring lacks room there, and it is then cut off
  // at that edge.
  QWidget* host = control->parentWidget();
  while (!clips(host) && host->parentWidget() != nullptr &&
         !host->rect().contains(around.translated(control->mapTo(host, QPoint(0, 0))).adjusted(-margin, -margin, margin, margin)))
    host = host->parentWidget();
  // The child of the host that holds the control: the ring goes right above it.
  QWidget* branch = control;
  while (branch->parentWidget() != host) branch = branch->parentWidget();

  placing_ = true;
  if (ring_ == nullptr) ring_ = new Ring(host);
  // setParent hides a widget, which is why show() below runs on each placing.
  if (ring_->parentWidget() != host) ring_->setParent(host);
  ring_->setControl(control);
  // The margin is ceil(1.5 + 3 / 2) + 1 = 4: the line reaches 3 outside, with one pixel to spare.
  // A control at (20, 30) of 80 by 24 gives a ring at (16, 26) of 88 by 32.
  ring_->setGeometry(around.translated(control->mapTo(host, QPoint(0, 0))).adjusted(-margin, -margin, margin, margin));
  const QObjectList& siblings = host->children();
  // Qt keeps child widgets in stacking order, bottom first, so the next widget after the branch is
  // the one the ring must stay under. With none after it the ring goes to the top, and if the ring
  // is already next the order is left alone.
  const auto at = std::find(siblings.begin(), siblings.end(), branch);
  QWidget* above = nullptr;
  for (auto next = at == siblings.end() ? at : std::next(at); next != siblings.end(); ++next)
    if ((*next)->isWidgetType()) {
      above = static_cast<QWidget*>(*next);
      break;
    }
  if (above == nullptr) {
    ring_->raise();
  } else if (above != ring_) {
    ring_->stackUnder(above);
  }
  ring_->show();
  ring_->update();
  placing_ = false;
  watch(control, host);
}

void ZelvoraFocusRing::watch(QWidget* control, QWidget* host) {
  watched_.clear();
  // Stops short of the host, since the ring is its child and moves along with it. For a control in
  // a panel in the host, the control and the panel are watched: either can shift the control
  // against the ring.
  for (QWidget* widget = control; widget != nullptr && widget != host; widget = widget->parentWidget()) watched_.emplace_back(widget);
}

void ZelvoraFocusRing::unwatch() { watched_.clear(); }
