/*
 * Runs user input and owner updates through one double, value_. Mouse presses and arrow keys open
 * a bracket with beginInteraction; changed() then snaps and stores the value and either calls the
 * owner at once or leaves it in pending_ for the next frame. Releasing the last held input, losing
 * focus, hiding and disabling all end in resetInteraction, which delivers what is pending before
 * it closes the bracket. apply() may come at any time, but leaves value_ alone while a change is
 * pending.
 */
#include "Controls/WorkspaceCanvasSliderControl.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

std::uint16_t keyCode(int key) { return ZelvoraWorkspaceKeyboardEvent::virtualKeyCode(key); }

bool isArrowKey(std::uint16_t code) { return code >= 123 && code <= 126; }
bool isCommitKey(std::uint16_t code) { return code == 115 || code == 119 || isArrowKey(code); }

}  // namespace

WorkspaceCanvasSliderControl::WorkspaceCanvasSliderControl(QWidget* parent, std::shared_ptr<ZelvoraFrameClock> clock)
    : QSlider(Qt::Horizontal, parent), clock_(std::move(clock)) {
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::StrongFocus);
  setTracking(true);
  // Key releases anywhere in the window end a held-arrow interaction.
  qApp->installEventFilter(this);
  // A key released while another application is in front doesn't reach the filter, so losing the
  // active state ends the interaction too.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) resetInteraction();
  });
}

WorkspaceCanvasSliderControl::~WorkspaceCanvasSliderControl() {
  // A pending value is dropped, not delivered.
  changeLink_.reset();
  qApp->removeEventFilter(this);
}

// The coordinator's contents are replaced, not the object, so a change already scheduled through a
// weak pointer goes to the newest onChange.
void WorkspaceCanvasSliderControl::apply(const WorkspaceCanvasSlider& description) {
  *coordinator_ = {description.onChange, description.step, description.coalescesContinuousChanges};
  minimum_ = description.minimum;
  maximum_ = description.maximum;
  // Without a step an arrow key moves a hundredth of the range: 0 to 50 gives 0.5.
  altIncrement_ = description.step.value_or((maximum_ - minimum_) / 100);
  // This closes an open bracket through the previous description's onEditingChanged, as the new
  // one is set further down.
  if (!isEnabled()) resetInteraction();
  if (description.showsValue) {
    onEmptyValueCommit_ = nullptr;
  } else {
    onEmptyValueCommit_ = [control = QPointer(this), coordinator = std::weak_ptr(coordinator_)] {
      auto held = coordinator.lock();
      if (control && held) changed(held, *control);
    };
  }
  // In the empty presentation the value goes out before the bracket closes, so the owner has it
  // when onEditingChanged(false) arrives.
  onEditingChanged_ = [copy = description, control = QPointer(this)](bool editing) {
    if (!editing && !copy.showsValue && control && copy.onChange) copy.onChange(control->value_);
    if (copy.onEditingChanged) copy.onEditingChanged(editing);
  };
  cell_.style = description.style;
  cell_.showsValue = description.showsValue;
  // While a change waits, the description may still carry the value from before it; storing that
  // would pull the knob back under the user's hand.
  if (!pending_) {
    store(description.value);
    lastDeliveredValue_ = description.value;
  }
  update();
}

double WorkspaceCanvasSliderControl::fraction() const {
  // A range without width has no knob position: the knob rests at its start.
  if (!(maximum_ > minimum_)) return 0;
  return (value_ - minimum_) / (maximum_ - minimum_);
}

void WorkspaceCanvasSliderControl::changed(const std::shared_ptr<Coordinator>& coordinator, WorkspaceCanvasSliderControl& sender) {
  // The owner hears the snapped value; the slider keeps it within its range.
  const double snapped = ZelvoraWorkspaceSliderMath::snapped(sender.value_, coordinator->step);
  sender.store(snapped);
  sender.update();
  if (coordinator->coalescesContinuousChanges) {
    sender.schedulePendingChange(snapped, [weak = std::weak_ptr(coordinator)](double value) {
      if (auto held = weak.lock(); held && held->onChange) held->onChange(value);
    });
  } else if (coordinator->onChange) {
    coordinator->onChange(snapped);
  }
}

void WorkspaceCanvasSliderControl::store(double value) {
  // std::clamp needs its bounds in order, so a range given the wrong way round is sorted first.
  value_ = std::clamp(value, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
}

void WorkspaceCanvasSliderControl::schedulePendingChange(double value, std::function<void(double)> send) {
  if (pending_ && pending_->value == value) return;
  // With nothing waiting, a value the owner already has is not queued. With another value waiting,
  // it replaces that one: after 3 was delivered and 4 queued, a return to 3 leaves 3 pending, and
  // the flush drops it as already delivered.
  if (!pending_ && lastDeliveredValue_ == value) return;
  pending_ = PendingChange{value, std::move(send)};
  // One link serves all values until the next flush, which releases it, so no link runs while
  // nothing is pending.
  if (changeLink_ == nullptr) {
    changeLink_ = clock_->startLink([owner = QPointer(this)](double) {
      if (owner) owner->flushPendingChange();
    });
  }
}

void WorkspaceCanvasSliderControl::flushPendingChange() {
  changeLink_.reset();
  if (!pending_) return;
  // The change is taken out of pending_ before it is sent, so an apply() made from the owner's
  // callback finds nothing pending and can store its value.
  const PendingChange change = std::move(*pending_);
  pending_.reset();
  if (lastDeliveredValue_ != change.value) {
    lastDeliveredValue_ = change.value;
    change.send(change.value);
  }
}

void WorkspaceCanvasSliderControl::beginInteraction() {
  if (interactionActive_) return;
  // Forgetting the last delivered value lets the first coalesced value of a new interaction go out
  // even if it equals the last one sent.
  lastDeliveredValue_.reset();
  interactionActive_ = true;
  onEditingChanged_(true);
}

void WorkspaceCanvasSliderControl::finishInteractionIfIdle() {
  // Mouse and arrows share one bracket: letting go of the button while an arrow key is still held
  // keeps it open.
  if (mouseTracking_ || !heldArrowKeys_.empty()) return;
  resetInteraction();
}

void WorkspaceCanvasSliderControl::resetInteraction() {
  // The flush comes first so that the last value arrives inside the bracket.
  flushPendingChange();
  heldArrowKeys_.clear();
  mouseTracking_ = false;
  if (interactionActive_) {
    // Cleared before the callback, so that a callback leading back here, for instance by disabling
    // the slider, can't close the bracket twice.
    interactionActive_ = false;
    onEditingChanged_(false);
  }
}

void WorkspaceCanvasSliderControl::setValueFromPosition(double x) {
  const double thumb = cell_.style.thumbSize;
  // The same travel as the cell's knobRect, but at least 1 to keep the division valid. With width
  // 112, thumb 12 and no grab offset, x = 56 gives (56 - 6) / 100 = 0.5, which is 5 in a range of
  // 0 to 10.
  const double travel = std::max(width() - thumb, 1.0);
  const double at = std::clamp((x - grabOffset_ - thumb / 2) / travel, 0.0, 1.0);
  value_ = minimum_ + at * (maximum_ - minimum_);
  changed(coordinator_, *this);
}

void WorkspaceCanvasSliderControl::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled() || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  setFocus(Qt::MouseFocusReason);
  mouseTracking_ = true;
  // The bracket opens before the first value is set, so the owner hears onEditingChanged(true)
  // ahead of it.
  beginInteraction();
  // A press on the knob drags it from where it was taken; a press on the track moves it there.
  const QRectF knob = cell_.knobRect(QRectF(rect()), fraction());
  const double x = event->position().x();
  // The test is made at the knob's own height, so only the horizontal position decides.
  // Subtracting the offset later gives the knob's centre again, and the press alone doesn't shift
  // it.
  grabOffset_ = knob.contains(QPointF(x, knob.center().y())) ? x - knob.center().x() : 0;
  setValueFromPosition(x);
  event->accept();
}

void WorkspaceCanvasSliderControl::mouseMoveEvent(QMouseEvent* event) {
  if (!mouseTracking_) return;
  setValueFromPosition(event->position().x());
}

void WorkspaceCanvasSliderControl::mouseReleaseEvent(QMouseEvent* event) {
  if (!mouseTracking_ || event->button() != Qt::LeftButton) return;
  mouseTracking_ = false;
  finishInteractionIfIdle();
}

void WorkspaceCanvasSliderControl::keyPressEvent(QKeyEvent* event) {
  const std::uint16_t code = keyCode(event->key());
  // The slider moves with the arrows, Home and End; every other key (Escape for the panel around
  // it) goes on to its ancestors.
  if (!isCommitKey(code)) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Only arrows open a bracket; Home and End change the value without one. Auto-repeat moves the
  // value again but leaves the set and the open bracket as they are.
  if (isEnabled() && isArrowKey(code)) {
    heldArrowKeys_.insert(code);
    beginInteraction();
  }
  if (isEnabled()) {
    double next = value_;
    if (code == 115) next = minimum_;
    if (code == 119) next = maximum_;
    if (code == 123 || code == 125) next = value_ - altIncrement_;
    if (code == 124 || code == 126) next = value_ + altIncrement_;
    store(next);
    changed(coordinator_, *this);
    if (isCommitKey(code) && onEmptyValueCommit_) onEmptyValueCommit_();
  }
  event->accept();
}

void WorkspaceCanvasSliderControl::arrowKeyReleased(std::uint16_t code) {
  // A release of a key that isn't in the set ends nothing, so hearing of the same release twice
  // does no harm.
  if (heldArrowKeys_.erase(code) > 0) finishInteractionIfIdle();
}

void WorkspaceCanvasSliderControl::keyReleaseEvent(QKeyEvent* event) {
  // A held key can produce auto-repeat releases between its presses; counting them would close the
  // bracket while the key is still down.
  if (!event->isAutoRepeat()) arrowKeyReleased(keyCode(event->key()));
  event->accept();
}

bool WorkspaceCanvasSliderControl::eventFilter(QObject* watched, QEvent* event) {
  // Releases seen elsewhere in this window (another view may have the focus by now).
  if (event->type() == QEvent::KeyRelease && watched != this && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat() && static_cast<QWidget*>(watched)->window() == window()) arrowKeyReleased(keyCode(key->key()));
  }
  // The filter only listens: false lets the event go on to its receiver.
  return false;
}

void WorkspaceCanvasSliderControl::focusOutEvent(QFocusEvent* event) {
  // This ends a mouse drag as well: later moves are ignored until the next press.
  resetInteraction();
  QSlider::focusOutEvent(event);
}

void WorkspaceCanvasSliderControl::enterEvent(QEnterEvent* event) {
  cell_.hovered = true;
  update();
  QSlider::enterEvent(event);
}

void WorkspaceCanvasSliderControl::leaveEvent(QEvent* event) {
  cell_.hovered = false;
  update();
  QSlider::leaveEvent(event);
}

bool WorkspaceCanvasSliderControl::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::ParentChange:
    case QEvent::Hide:
      resetInteraction();
      break;
    case QEvent::EnabledChange:
      if (!isEnabled()) resetInteraction();
      break;
    default:
      break;
  }
  return QSlider::event(event);
}

void WorkspaceCanvasSliderControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  cell_.draw(painter, QRectF(rect()), fraction(), zelvoraIsDarkAppearance(this));
}
