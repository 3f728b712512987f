#include "Widgets/MTViewBackground.hpp"

#include <QPalette>

void MTSetBackgroundColor(QWidget& view, const QColor& color) {
  QPalette palette = view.palette();
  palette.setColor(QPalette::Window, color);
  view.setPalette(palette);
  // A clear fill would not leave what lies below showing: it replaces it with clear pixels, and
  // the window's own background shows through the hole.
  view.setAutoFillBackground(color.alpha() > 0);
}

QColor MTBackgroundColor(const QWidget& view) {
  return view.autoFillBackground() ? view.palette().color(QPalette::Window) : QColor(Qt::transparent);
}
