/*
 * Turns the activating keys into an ordinary click(), so pointer and keyboard reach the owner
 * through the same clicked signal, and paints nothing but a ring while focused.
 */
#include "Math/ZelvoraMathExactCopyButton.hpp"

#include "Kit/ZelvoraFocusRing.hpp"

#include <QKeyEvent>
#include <QPainter>

ZelvoraMathExactCopyButton::ZelvoraMathExactCopyButton(QWidget* parent) : QAbstractButton(parent) {
  setText({});
  setFocusPolicy(Qt::StrongFocus);
  ZelvoraFocusRing::setDrawsOwnFocus(this);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName("Copy exact fraction");
}

void ZelvoraMathExactCopyButton::keyPressEvent(QKeyEvent* event) {
  // Command is Ctrl, Option is Alt and Control is Meta.
  const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
  const int key = event->key();
  // Qt::Key_Enter is the keypad's Enter.
  const bool activates = key == Qt::Key_Return || key == Qt::Key_Space || key == Qt::Key_Enter;
  if (plain && activates) {
    if (isEnabled()) click();
    // Accepted even when disabled, so the key does not travel on to the parent.
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void ZelvoraMathExactCopyButton::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  QPen ring(palette().color(QPalette::Highlight), 2);
  painter.setPen(ring);
  // The 2-wide pen straddles its path; insetting by 1 keeps the whole stroke inside the widget.
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
