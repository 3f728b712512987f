/*
 * Runs a one-line text field whose text and focus live with the caller, reached through the
 * bindings last given to apply(). Typing passes through textChanged() to the text binding, and
 * gaining or losing the keyboard is reported to the focus binding. In the other direction,
 * focusIfNeeded() queues focusNow() whenever the binding asks for a focus the field lacks. An
 * event filter on the whole application, in place until dismantle(), watches for presses outside
 * the field.
 */
#include "Controls/WorkspaceSettingsAngleField.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraPressPlace.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

WorkspaceSettingsAngleField::WorkspaceSettingsAngleField(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  setStyleSheet(QStringLiteral("background: transparent;"));
  setFont(ZelvoraPalette::font(15.36));
  setAlignment(Qt::AlignCenter);
  setAccessibleName(QStringLiteral("Angle intervals"));
  // textEdited fires for the user's edits but not for setText(), so the corrections made in
  // apply() and textChanged() do not come back here.
  connect(this, &QLineEdit::textEdited, this, [this] { textChanged(); });
  connect(this, &QLineEdit::returnPressed, this, [this] {
    if (description_.onSubmit) description_.onSubmit();
  });
  qApp->installEventFilter(this);
  monitoring_ = true;
}

WorkspaceSettingsAngleField::~WorkspaceSettingsAngleField() { dismantle(); }

// The destructor calls this too, so a second call must do nothing: monitoring_ guards the removal.
// active_ is not set again, which leaves a focusNow() still queued without effect.
void WorkspaceSettingsAngleField::dismantle() {
  active_ = false;
  if (monitoring_) qApp->removeEventFilter(this);
  monitoring_ = false;
}

void WorkspaceSettingsAngleField::apply(const WorkspaceSettingsAngleInput& description) {
  description_ = description;
  ZelvoraAppearanceRoles::set(*this, QPalette::Text, ZelvoraPalette::nsInk());
  const QString text = description_.text.get ? description_.text.get() : QString();
  // setText() moves the caret and drops the selection and undo history, so an unchanged text is
  // left alone.
  if (this->text() != text) setText(text);
  if (description_.focused.get && description_.focused.get()) {
    focusIfNeeded();
  } else if (hasFocus()) {
    clearFocus();
  }
}

void WorkspaceSettingsAngleField::textChanged() {
  if (!description_.text.set || !description_.text.get) return;
  description_.text.set(text());
  // The owner may have refused the keystroke.
  const QString held = description_.text.get();
  if (held != text()) setText(held);
}

void WorkspaceSettingsAngleField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // The caret after the last character, nothing selected.
  deselect();
  setCursorPosition(int(text().size()));
  if (description_.focused.set) description_.focused.set(true);
}

void WorkspaceSettingsAngleField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The window going to the background, or a menu opening over it, does not end the editing.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  if (description_.focused.set) description_.focused.set(false);
}

void WorkspaceSettingsAngleField::showEvent(QShowEvent* event) {
  QLineEdit::showEvent(event);
  focusIfNeeded();
}

void WorkspaceSettingsAngleField::focusIfNeeded() {
  if (!description_.focused.get || !description_.focused.get() || hasFocus()) return;
  // With the field as its context the timer dies with it. Several may be queued, so focusNow()
  // checks everything again.
  QTimer::singleShot(0, this, [this] { focusNow(); });
}

void WorkspaceSettingsAngleField::focusNow() {
  if (!active_ || !description_.focused.get || !description_.focused.get()) return;
  // A hidden field gives up here; showEvent() asks again.
  if (!isEnabled() || !isVisible() || hasFocus()) return;
  setFocus(Qt::OtherFocusReason);
}

bool WorkspaceSettingsAngleField::eventFilter(QObject* watched, QEvent* event) {
  // A press elsewhere in this window ends the editing; the press goes on to what it hit.
  if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || !hasFocus() || !isVisible()) return false;
  const auto* press = static_cast<QMouseEvent*>(event);
  if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton) return false;
  // Without a position in this field's coordinates the press leaves the focus as it is.
  const std::optional<QPointF> local = ZelvoraPressPlace::inView(*this, *watched, *press);
  if (local && !QRectF(rect()).contains(*local)) clearFocus();
  return false;
}
