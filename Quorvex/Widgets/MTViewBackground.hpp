#pragma once
// The background colour of any view: set, the view fills its bounds with the colour before it
// draws; read, the colour set, or the clear colour when none was.

#include <QColor>
#include <QWidget>

void MTSetBackgroundColor(QWidget& view, const QColor& color);
QColor MTBackgroundColor(const QWidget& view);
