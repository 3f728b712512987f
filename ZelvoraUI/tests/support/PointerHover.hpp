#pragma once
// Moves the pointer onto or off a widget by sending it the enter or leave event directly.

#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>

inline void pointer(QWidget& widget, bool inside) {
  if (inside) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&widget, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
  }
}
