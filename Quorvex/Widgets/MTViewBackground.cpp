#include "Widgets/MTViewBackground.hpp"

#include <QPalette>

void MTSetBackgroundColor(QWidget& view, const QColor& color) {
  QPalette palette = view.palette();
  palette.setColor(QPalette::Window, color);
  view.setPalette(palette);
  view.setAutoFillBackground(true);
}

QColor MTBackgroundColor(const QWidget& view) {
  return view.autoFillBackground() ? view.palette().color(QPalette::Window) : QColor(Qt::transparent);
}
