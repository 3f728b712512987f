#pragma once
// Keeps a view's edges at fixed distances inside its parent's edges as the parent resizes: top,
// leading (left), bottom and trailing (right). Without a parent nothing happens.

#include <QWidget>

void MTPinToSuperview(QWidget& view, double top = 0, double leading = 0, double bottom = 0, double trailing = 0);
// Makes the view the front-most child, only when the receiver is its parent.
void MTBringSubviewToFront(QWidget& receiver, QWidget* view);
